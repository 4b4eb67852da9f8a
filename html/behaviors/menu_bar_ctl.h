// html::behavior::menu_bar_ctl: "menu-bar", a horizontal bar whose items drop their sub-menus down.
// An item is activated by a press, by moving onto it while another is current, or by TAB and the
// arrows; a drop-down opens after the current event when the bar has the focus (or during a drag),
// and a leaf posts MENU_ITEM_CLICK.
#pragma once

#include <cstdint>

#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/handle.h"

namespace html::behavior {

class menu_bar_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::menu_bar_ctl"); }
  tool::chars name() const override { return tool::chars("menu-bar"); }
  int control_kind() override { return 28; }
  // The bar takes the focus on a press, so that its keys reach it.
  bool is_focusable(html::element*) override { return true; }

  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  virtual uint32_t dropdown_placement();
  // Shows the item's drop-down unless it is shown; by keyboard its first item becomes current.
  virtual void open_dropdown(html::view* v, html::element* bar, html::element* item, bool by_mouse);
  // Makes the item current; with `open` its drop-down opens after the current event when the bar
  // has the focus or a drag goes on.
  void activate(html::view* v, html::element* bar, html::element* item, bool by_mouse, bool open, bool dragging);

  // The posted opening of a drop-down: holds the behaviour, the view, the bar and the item.
  class delayed_show_popup : public html::view_closure {
   public:
    delayed_show_popup(menu_bar_ctl* owner, html::view* v, html::element* bar, html::element* item, bool by_mouse);
    bool run() override;
    tool::handle<menu_bar_ctl> owner;
    tool::handle<html::view> view;
    tool::handle<html::element> bar;
    tool::handle<html::element> item;
    bool by_mouse;
  };
};

}  // namespace html::behavior
