// The "spellcheck" attribute rules of the plain-text editors.
#include "html/behaviors/spellcheck_rules.h"

#include <initializer_list>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"

namespace html::behavior {

namespace {

// Whether the element has the attribute with one of the values, compared exactly.
bool spellcheck_is_one_of(html::element* e, std::initializer_list<const char16_t*> values, bool& present) {
  static const int id = html::attribute_name_to_id(tool::chars("spellcheck"));
  tool::wstring value;
  present = e && e->attributes.get_to(id, value);
  if (!present) return false;
  for (const char16_t* v : values)
    if (value.view() == tool::wchars(v)) return true;
  return false;
}

}  // namespace

bool textarea_spellcheck_on(html::element* e) {
  bool present = false;
  return e && !spellcheck_is_one_of(e, {u"disable", u"no", u"false"}, present);
}

bool edit_spellcheck_on(html::element* e) {
  bool present = false;
  return !spellcheck_is_one_of(e, {u"false", u"no", u"off"}, present) && present;
}

}  // namespace html::behavior
