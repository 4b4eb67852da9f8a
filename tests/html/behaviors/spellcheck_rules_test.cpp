// The "spellcheck" attribute read by the multi-line and the single-line rule.
#include "html/behaviors/spellcheck_rules.h"

#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"

namespace {

struct rule_case {
  const char* value;  // null: no attribute
  bool textarea, edit;
};

TEST(SpellcheckRules, MultiLineChecksUnlessRefusedSingleLineOnlyWhenAsked) {
  const rule_case cases[] = {
      {nullptr, true, false}, {"", true, true},        {"true", true, true},    {"yes", true, true},
      {"no", false, false},  {"false", false, false}, {"disable", false, true}, {"off", true, false},
      {"No", true, true},    {"FALSE", true, true},
  };
  const int id = html::attribute_name_to_id(tool::chars("spellcheck"));
  for (const rule_case& c : cases) {
    tool::handle<html::element> e(new html::element(uint32_t(html::tag::t_textarea)));
    if (c.value) {
      tool::wstring value;
      for (const char* p = c.value; *p; ++p) value += char16_t(*p);
      e->set_attribute(id, value);
    }
    const char* shown = c.value ? c.value : "(absent)";
    EXPECT_EQ(html::behavior::textarea_spellcheck_on(e), c.textarea) << shown;
    EXPECT_EQ(html::behavior::edit_spellcheck_on(e), c.edit) << shown;
  }
  EXPECT_FALSE(html::behavior::textarea_spellcheck_on(nullptr));
  EXPECT_FALSE(html::behavior::edit_spellcheck_on(nullptr));
}

}  // namespace
