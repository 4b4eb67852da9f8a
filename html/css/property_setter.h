// html::property_setter: the one entry through which declarations reach a computed style. It
// dispatches on the property id (html::apply_property); tests may install another setter.
// html::style_sink hands a declaration list's variables, custom properties and declarations to it
// for one style.
#pragma once

#include <cstdint>

#include "html/css/style_prop_bag.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

class document;
class style;
class style_bag;

// (document, style, property id, values, the bag that declared them or null) → whether the
// property took the values.
using property_setter_fn = bool (*)(html::document* d, html::style* s, int32_t id, tool::slice<tool::value> values,
                                    html::style_bag* reference);

// Installs a setter (null restores the dispatch) and answers the previous one (null for the dispatch).
property_setter_fn set_property_setter(property_setter_fn fn);
// Calls the installed setter.
bool property_setter(html::document* d, html::style* s, int32_t id, tool::slice<tool::value> values,
                     html::style_bag* reference);

// Applies declarations to one style: variables and custom properties by name atom into the
// style's lists, declarations through the property setter.
class style_sink : public declaration_sink {
 public:
  style_sink(html::document* d, html::style* s) : doc(d), target(s) {}
  bool set_property(int32_t id, tool::slice<tool::value> values, style_bag* owner) override;
  void set_variable(tool::chars name, const tool::value& v) override;
  void set_custom_property(tool::chars name, const tool::value& v) override;

 private:
  html::document* doc;
  html::style* target;
};

}  // namespace html
