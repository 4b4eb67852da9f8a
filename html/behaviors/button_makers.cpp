// Sets the makers of the button family's seven names; each makes a new control of its class.
#include "html/behaviors/button_makers.h"

#include "html/behaviors/abutton.h"
#include "html/behaviors/checkbox_ctl.h"
#include "html/behaviors/label_ctl.h"
#include "html/behaviors/radio_ctl.h"
#include "html/view/behavior_makers.h"

namespace html::behavior {

namespace {

template <typename Control>
tool::handle<html::ctl> make(html::element*) {
  return tool::handle<html::ctl>(new Control());
}

struct maker_entry {
  const char* name;
  html::behavior_maker maker;
};

constexpr maker_entry button_family[] = {
    {"clickable", make<clickable>}, {"button", make<button>}, {"check", make<checkbox>},
    {"radio", make<radio>},         {"switch", make<Switch>}, {"label", make<label>},
    {"toggle", make<toggle>},
};

}  // namespace

void register_button_makers() {
  for (const maker_entry& m : button_family) {
    html::set_behavior_maker(tool::chars(m.name), m.maker);
    html::ensure_maker_factory(tool::chars(m.name));
  }
}

}  // namespace html::behavior
