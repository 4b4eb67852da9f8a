// The items of menus: which elements are items, walks over a menu's items that leave nested menus
// alone, sub-menus, the current item, and what the menu behaviours share for showing and closing
// popups and for telling the document about items.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/handle.h"

namespace html {
class element;
class view;
}  // namespace html

namespace html::menu {

// Popup placement codes and the show mode the menus use.
inline constexpr uint32_t placement_submenu = 25;
inline constexpr uint32_t placement_dropdown = 18;
inline constexpr int popup_mode = 2;
// Element timers (kind 1): open the current item's sub-menu, close a sub-menu left behind.
inline constexpr uint64_t timer_open = 1;
inline constexpr uint64_t timer_close = 2;
inline constexpr uint32_t timer_kind = 1;
inline constexpr uint32_t open_delay_ms = 50;
inline constexpr uint32_t close_delay_ms = 400;
// Reasons of MENU_ITEM_CLICK and MENU_ITEM_ACTIVE.
inline constexpr uint32_t by_mouse_reason = 0;
inline constexpr uint32_t by_keyboard_reason = 1;

// An element that is not disabled and is an <li>, has "-role" "menu-item", or is an <option> of a
// <menu>.
bool is_item(html::element* e);
// An item that is rendered.
bool is_visible_item(html::view* v, html::element* e);
bool is_menu_element(html::element* e);
// The first <menu> among the item's descendants, or null.
html::element* sub_menu_of(html::element* item);
// Whether the element is shown as a popup.
bool is_shown(html::element* e);

// Calls `f` on each visible item of the menu in document order, nested menus not entered, until
// it answers true; answers that item.
html::element* find_item(html::view* v, html::element* menu, const std::function<bool(html::element*)>& f);
html::element* first_item(html::view* v, html::element* menu);
html::element* last_item(html::view* v, html::element* menu);
// The visible item after (before) `from` in the menu, wrapping round the ends; with no `from` the
// first (last). Null when the menu has no visible item.
html::element* next_item(html::view* v, html::element* menu, html::element* from, bool forward);

// Clears :current on every item; an item with a sub-menu gets an empty "popup" attribute, any
// other item loses it.
void prepare_items(html::view* v, html::element* menu);
// Whether the element is one of the menu's visible items.
bool contains_item(html::view* v, html::element* menu, html::element* e);
// The nearest ancestor-or-self of the element that is a visible item of the menu, or null.
html::element* owning_item(html::view* v, html::element* menu, html::element* e);
// The first visible item of the menu with :current, or null.
html::element* current_item(html::view* v, html::element* menu);
// With `flag` false the menu's first item becomes :current; otherwise (or without items) the menu
// itself.
void set_initial_current(html::view* v, html::element* menu, bool flag);

// A menu going away: its items lose :current (keys go to the current element below the focus, so
// a closed menu must not keep one).
void forget_current(html::view* v, html::element* menu);
// Shows the element as a popup anchored to `anchor` with the placement code (mode 2, no offset).
bool show(html::view* v, html::element* popup, html::element* anchor, uint32_t placement);
// Hides the element when it is shown as a popup, after it lost :current and :focusable; with
// `restore_focus` its anchor gets the focus back.
void hide(html::view* v, html::element* popup, bool restore_focus = true);
// The element the popup chain showing `e` started from: climbing from each popup to the element
// it was opened for; `e` itself when it is in no popup.
html::element* chain_root(html::view* v, html::element* e);
// The element whose popup shows `e` (its anchor), else its parent.
html::element* owner_of(html::view* v, html::element* e);
// Queues a behaviour event.
void post(html::view* v, html::element* source, html::element* target, uint32_t code, uint32_t reason);
void kill_menu_timers(html::view* v, html::element* e);

}  // namespace html::menu
