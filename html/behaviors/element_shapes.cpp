// Element descriptions and their comparisons.
#include "html/behaviors/element_shapes.h"

#include "html/dom/element.h"

namespace html::behavior {

namespace {

uint32_t read_id(uint32_t id) { return id >= 0xFFFFFFFEu ? 0 : id; }

// The same string block, or equal length and characters.
bool same_value(const tool::wstring& a, const tool::wstring& b) { return a == b; }

}  // namespace

element_shape element_shape::of(const html::element* e) {
  element_shape s;
  if (!e) return s;
  s.tag = e->tag_id();
  for (size_t i = 0; i < e->attributes.size(); ++i) s.attributes.push(e->attributes.item(ptrdiff_t(i)));
  return s;
}

bool same_shape(const element_shape& a, const element_shape& b) {
  if (a.tag && b.tag && a.tag != b.tag) return false;
  if (a.attributes.size() != b.attributes.size()) return false;
  for (size_t i = a.attributes.size(); i-- > 0;) {
    const html::attribute_entry &x = a.attributes[i], &y = b.attributes[i];
    if (read_id(x.name) != read_id(y.name) || !same_value(x.value, y.value)) return false;
  }
  return true;
}

bool has_attributes_of(const element_shape& a, const element_shape& b) {
  for (const html::attribute_entry& want : b.attributes) {
    bool found = false;
    for (const html::attribute_entry& have : a.attributes)
      if (read_id(have.name) == read_id(want.name)) {
        found = want.value.is_empty() || same_value(have.value, want.value);
        if (found) break;
      }
    if (!found) return false;
  }
  return true;
}

}  // namespace html::behavior
