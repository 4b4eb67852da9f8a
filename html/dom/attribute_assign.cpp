// Setting an element's attributes from a script value: a bare name, a [name, value] pair, or the
// key/value pairs of a map or object in their order.
#include "html/dom/attribute_list.h"
#include "tool/object_proxy.h"
#include "tool/utf8.h"
#include "tool/value.h"
#include "tool/value_walk.h"

namespace html {

namespace {

// Sets the attribute named by the key's text to the value's text; false for an empty name.
bool set_named(attribute_list& attrs, const tool::value& key, const tool::value& val) {
  tool::wstring name = key.is_string() ? key.get_string() : key.to_string();
  if (name.is_empty()) return false;
  tool::string narrow = tool::to_utf8(name.view());
  int32_t id = attribute_name_id(narrow.view());
  attrs.set(id, val.is_undefined() ? tool::wstring() : val.to_string());
  return true;
}

// Every key/value pair of the value, in its order.
bool set_pairs(attribute_list& attrs, const tool::value& v) {
  bool any = false;
  tool::value_for_each(v, [&](const tool::value& key, const tool::value& item) {
    any |= set_named(attrs, key, item);
    return true;
  });
  return any;
}

}  // namespace

bool attribute_list::assign_value(const tool::value& v) {
  switch (v.type()) {
    case tool::value::t_string:
      return set_named(*this, v, tool::value());
    case tool::value::t_array:
      return v.size() == 2 && set_named(*this, v.get_item(size_t(0)), v.get_item(size_t(1)));
    case tool::value::t_map:
    case tool::value::t_dom_node:
      return set_pairs(*this, v);
    case tool::value::t_object: {
      // An array object of two items is a pair; any other object gives its own pairs.
      if (v.size() == 2) {
        tool::value first = v.get_item(size_t(0));
        if (!first.is_undefined()) return set_named(*this, first, v.get_item(size_t(1)));
      }
      return set_pairs(*this, v);
    }
    default:
      return false;
  }
}

}  // namespace html
