// The applied-rules collection as one array value of the sources' value forms.
#include "html/css/applied_rules.h"

namespace html {

tool::value applied_rules::to_value() const {
  tool::array<tool::value> items;
  for (const tool::handle<html::style_prop_bag>& s : sources)
    if (s) items.push(s->describe());
  return tool::value::make_array(items.as_slice());
}

}  // namespace html
