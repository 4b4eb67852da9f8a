// html::behavior::menu_ctl: "menu", a vertical list of items, usually a <menu> shown as a popup.
// It keeps :current on the highlighted item, follows the mouse (a sub-menu opens 50 ms after the
// pointer rests on its item and closes 400 ms after it left), steps with the arrow keys, and tells
// the document of activations and clicks. A click on a leaf closes the whole chain of popup menus
// once the current event is over.
#pragma once

#include <cstdint>

#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/handle.h"

namespace html::behavior {

class menu_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::menu_ctl"); }
  tool::chars name() const override { return tool::chars("menu"); }
  int control_kind() override { return 29; }

  bool on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_exchange(html::view* v, html::element* e, html::event_exchange& evt) override;
  // Its own popup going away: no item stays current and the delays stop.
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // Posts MENU_ITEM_ACTIVE from the menu to the item.
  virtual void notify_item_active(html::view* v, html::element* menu, html::element* item, bool deferred);
  // A click on the item: a leaf posts MENU_ITEM_CLICK and then the closing of the popup chain; an
  // item with a sub-menu opens it.
  virtual bool click_item(html::view* v, html::element* menu, html::element* item, bool by_mouse);
  virtual uint32_t submenu_placement(html::view* v, html::element* sub_menu);

  // Makes the item the menu's current one (null clears it); false when it already was.
  bool set_current_item(html::view* v, html::element* menu, html::element* item, bool deferred);
  // Prepares and shows the sub-menu anchored to its item.
  void show_sub_menu(html::view* v, html::element* item, html::element* sub_menu);
  // The closing of the chain after a click: the clicked item's container when it is a popup, then
  // from the menu up through the popups' owners every popup menu.
  void close_chain(html::view* v, html::element* item, html::element* menu);

  // The posted closing of the chain: holds the behaviour, the view, the item and the menu.
  class close_delegate : public html::view_closure {
   public:
    close_delegate(menu_ctl* owner, html::view* v, html::element* item, html::element* menu);
    bool run() override;
    tool::handle<menu_ctl> owner;
    tool::handle<html::view> view;
    tool::handle<html::element> item;
    tool::handle<html::element> menu;
  };
};

// Sends a key-down to the element's behaviours; true when one handled it.
bool send_key_down(html::view* v, html::element* e, uint32_t key);
// Whether the key event is one the menus take: a key-down with no modifier but the extended-key
// bit.
bool is_plain_key_down(const html::event_key& evt);
// Offers the key first to what the current item leads to: its sub-menu when shown and
// :focusable, else the item itself when it has no sub-menu. True when that took it.
bool offer_key_to_current(html::view* v, html::element* current, html::event_key& evt);

// Sets the makers of "menu", "menu-bar", "popup-menu" and "popup-selector".
void register_menu_makers();

}  // namespace html::behavior
