// Menu items and the walks over them, the current item, and the popup and event helpers the menu
// behaviours share.
#include "html/behaviors/menu_items.h"

#include "html/behaviors/element_param.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/popup.h"
#include "html/view/view.h"

namespace html::menu {

namespace {

// The element after `e` in document order below `root`, not entering `e`'s children when `enter`
// is false.
html::element* step(html::element* root, html::element* e, bool enter) {
  if (enter)
    if (html::element* c = e->first_element_child()) return c;
  for (html::element* x = e; x && x != root; x = x->parent())
    if (html::element* s = x->next_element_sibling()) return s;
  return nullptr;
}

}  // namespace

html::element* find_item(html::view* v, html::element* menu, const std::function<bool(html::element*)>& f) {
  if (!menu) return nullptr;
  for (html::element* e = menu->first_element_child(); e;) {
    bool nested = is_menu_element(e);
    if (!nested && is_visible_item(v, e) && f(e)) return e;
    e = step(menu, e, !nested);
  }
  return nullptr;
}

bool is_item(html::element* e) {
  if (!e || html::ctl::element_disabled(e)) return false;
  int tag = e->tag_id();
  if (tag == html::tag::t_li) return true;
  if (get_element_param(e, tool::chars("-role")) == tool::wstring(u"menu-item")) return true;
  html::element* parent = e->parent();
  return tag == html::tag::t_option && parent && is_menu_element(parent);
}

bool is_visible_item(html::view* v, html::element* e) {
  return is_item(e) && e->is_displayed(v) && e->is_visible(v);
}

bool is_menu_element(html::element* e) { return e && e->tag_id() == html::tag::t_menu; }

html::element* sub_menu_of(html::element* item) {
  if (!item) return nullptr;
  for (html::element* e = item->first_element_child(); e; e = step(item, e, true))
    if (is_menu_element(e)) return e;
  return nullptr;
}

bool is_shown(html::element* e) { return e && (e->state & html::state_popup); }

html::element* first_item(html::view* v, html::element* menu) {
  return find_item(v, menu, [](html::element*) { return true; });
}

html::element* last_item(html::view* v, html::element* menu) {
  html::element* last = nullptr;
  find_item(v, menu, [&](html::element* e) {
    last = e;
    return false;
  });
  return last;
}

html::element* next_item(html::view* v, html::element* menu, html::element* from, bool forward) {
  if (!from) return forward ? first_item(v, menu) : last_item(v, menu);
  html::element* before = nullptr;  // the item met last before `from`
  bool seen = false;
  html::element* after = find_item(v, menu, [&](html::element* e) {
    if (seen) return true;
    if (e == from)
      seen = true;
    else
      before = e;
    return false;
  });
  if (forward) return after ? after : first_item(v, menu);
  return before ? before : last_item(v, menu);
}

void prepare_items(html::view* v, html::element* menu) {
  find_item(v, menu, [v](html::element* e) {
    if (e->state & html::state_current) html::clear_state(e, v, html::state_current);
    if (sub_menu_of(e))
      e->set_attribute(html::attribute_names::a_popup, tool::wstring(), v);
    else if (e->attributes.has(html::attribute_names::a_popup))
      e->remove_attribute(html::attribute_names::a_popup, v);
    return false;
  });
}

bool contains_item(html::view* v, html::element* menu, html::element* e) {
  return e && find_item(v, menu, [e](html::element* x) { return x == e; }) != nullptr;
}

html::element* owning_item(html::view* v, html::element* menu, html::element* e) {
  for (html::element* x = e; x && x != menu; x = x->parent())
    if (contains_item(v, menu, x)) return x;
  return nullptr;
}

html::element* current_item(html::view* v, html::element* menu) {
  return find_item(v, menu, [](html::element* e) { return (e->state & html::state_current) != 0; });
}

void set_initial_current(html::view* v, html::element* menu, bool flag) {
  html::element* first = flag ? nullptr : first_item(v, menu);
  html::set_state(first ? first : menu, v, html::state_current);
}

void forget_current(html::view* v, html::element* menu) {
  if (!menu) return;
  find_item(v, menu, [v](html::element* e) {
    if (e->state & html::state_current) html::clear_state(e, v, html::state_current);
    return false;
  });
}

bool show(html::view* v, html::element* popup, html::element* anchor, uint32_t placement) {
  return v && popup && v->show_popup(popup, anchor, popup_mode, placement, {0, 0}, 1);
}

void hide(html::view* v, html::element* popup, bool restore_focus) {
  if (!v || !is_shown(popup) || !v->popup_window_of(popup)) return;
  // Its own states go while it is still shown: a restyle once the view has begun closing it would
  // keep the shown style on the element.
  if (popup->state & (html::state_current | html::state_focusable))
    html::clear_state(popup, v, html::state_current | html::state_focusable);
  v->close_popup(popup, restore_focus);
}

html::element* owner_of(html::view* v, html::element* e) {
  if (!e) return nullptr;
  if (html::element* anchor = is_shown(e) && v ? v->popup_root_for(e) : nullptr) return anchor;
  return e->parent();
}

html::element* chain_root(html::view* v, html::element* e) {
  html::element* root = e;
  // A chain is at most as long as the popups the view shows; the bound keeps a cycle finite.
  for (size_t hops = v ? v->child_popups.size() : 0; root && hops > 0; --hops) {
    html::element* popup = root;
    while (popup && !is_shown(popup)) popup = popup->parent();
    html::element* anchor = popup ? v->popup_root_for(popup) : nullptr;
    if (!anchor) break;
    root = anchor;
  }
  return root;
}

void post(html::view* v, html::element* source, html::element* target, uint32_t code, uint32_t reason) {
  if (!v) return;
  html::event_behavior evt(source, target, code, reason);
  v->queue_event(evt, false);
}

void kill_menu_timers(html::view* v, html::element* e) {
  if (!v || !e) return;
  v->kill_timer(e, timer_open, timer_kind);
  v->kill_timer(e, timer_close, timer_kind);
}

}  // namespace html::menu
