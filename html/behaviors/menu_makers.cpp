// The makers of the four menu behaviours.
#include "html/behaviors/menu_bar_ctl.h"
#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/popup_selector_ctl.h"
#include "html/view/behavior_makers.h"

namespace html::behavior {

namespace {

template <typename T>
tool::handle<html::ctl> make(html::element*) {
  return tool::handle<html::ctl>(new T());
}

void set_maker(const char* name, html::behavior_maker maker) {
  html::set_behavior_maker(tool::chars(name), maker);
  html::ensure_maker_factory(tool::chars(name));
}

}  // namespace

void register_menu_makers() {
  set_maker("menu-bar", make<menu_bar_ctl>);
  set_maker("menu", make<menu_ctl>);
  set_maker("popup-menu", make<popup_menu_ctl>);
  set_maker("popup-selector", make<popup_selector_ctl>);
}

}  // namespace html::behavior
