// The view's side of data dragged over its window: the window's five drag calls become exchange
// events. Elements under the pointer are asked which of them accepts the drop; the accepting
// element is kept as the drop target, gets leave and enter pairs when it changes, and receives the
// drag, drop or cancel itself.
#include "html/dom/element.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using element_handle = tool::handle<html::element>;

// Whether the element is shown in the view: its own link and every link above it still in the
// tree (an element inside a removed subtree keeps its links below the removed element).
bool shown(html::view* v, html::element* e) {
  if (!e || !v->owns(e)) return false;
  for (html::element* at = e; at && !at->is_document(); at = at->parent())
    if (!at->is_connected()) return false;
  return true;
}

// Whether `e` is `a` or lies below it through event parents.
bool within(html::view* v, html::element* e, html::element* a) {
  for (; e; e = html::view::event_parent(e, v))
    if (e == a) return true;
  return false;
}

// The nearest common ancestor of two elements shown in the view, an element counting as its own.
html::element* common_ancestor(html::view* v, html::element* a, html::element* b) {
  if (!shown(v, a) || !shown(v, b)) return nullptr;
  for (html::element* at = a; at; at = html::view::event_parent(at, v))
    if (within(v, b, at)) return at;
  return nullptr;
}

}  // namespace

element_handle view::drop_target_for(html::element* e, html::event_exchange& query) {
  if (!shown(this, e)) return nullptr;
  element_handle first;
  query.target = e;
  query.code_word = SINKING | X_WILL_ACCEPT_DROP;
  send_exchange_sinking(e, nullptr, query, &first);
  query.code_word = (query.code_word & EVENT_REFUSED) | X_WILL_ACCEPT_DROP;
  send_exchange_bubbling(e, nullptr, query, &first);
  if (query.code_word & EVENT_REFUSED) return nullptr;
  if (first && !shown(this, first)) return nullptr;
  return first;
}

bool view::on_exchange_input(uint32_t code, uint32_t* effect, html::clipboard::data* data, html::element* under,
                             point pt, html::element* source) {
  tool::handle<html::view> hold(this);
  current_view_scope current(this);
  tool::handle<html::clipboard::data> held_data(data);
  element_handle held_under(under), held_source(source);
  uint32_t mode = effect ? *effect : 0;
  auto query_target = [&]() -> element_handle {
    html::event_exchange query(under, SINKING | X_WILL_ACCEPT_DROP, mode, data, pt, source);
    return drop_target_for(under, query);
  };

  if (code == X_DRAG_ENTER) {
    element_handle t = query_target();
    if (t) {
      html::event_exchange evt(t, SINKING | X_DRAG_ENTER, mode, data, pt, source);
      send_exchange_sinking(t, nullptr, evt);
      evt.code_word &= ~SINKING;
      send_exchange_bubbling(t, nullptr, evt);
    }
    drop_target = t.ptr();
    return false;
  }
  if (code == X_DRAG_LEAVE) {
    element_handle old(drop_target.ptr());
    drop_target = nullptr;
    if (shown(this, old)) {
      html::event_exchange evt(old, SINKING | X_DRAG_LEAVE, mode, data, pt, source);
      send_exchange_sinking(old, nullptr, evt);
      evt.code_word &= ~SINKING;
      send_exchange_bubbling(old, nullptr, evt);
    }
    return false;
  }

  element_handle t = query_target();
  element_handle old(drop_target.ptr());
  if (t != old) {
    element_handle common(common_ancestor(this, under, hover_element));
    html::event_exchange evt(t, X_DRAG, mode, data, pt, source);
    if (shown(this, old)) {
      evt.code_word = SINKING | X_DRAG_LEAVE;
      send_exchange_sinking(old, common, evt);
      evt.code_word = X_DRAG_LEAVE;
      send_exchange_bubbling(old, common, evt);
    }
    if (t) {
      evt.code_word = SINKING | X_DRAG_ENTER;
      send_exchange_sinking(t, common, evt);
      evt.code_word = X_DRAG_ENTER;
      send_exchange_bubbling(t, common, evt);
    }
    drop_target = t.ptr();
  }
  element_handle target(drop_target.ptr());
  if (!shown(this, target)) {
    drop_target = nullptr;
    return false;
  }
  html::event_exchange evt(target, code, mode, data, pt, source);
  bool handled = send_exchange_phases(target, evt);
  // What the drop target's handlers chose is the effect the window reports back.
  if (effect) *effect = evt.drag_mode;
  return handled;
}

bool view::on_drag_enter(uint32_t* effect, html::clipboard::data* data, point pt, html::element* source) {
  tool::handle<html::view> hold(this);
  element_handle under(element_at(pt));
  return on_exchange_input(X_DRAG_ENTER, effect, data, under, pt, source);
}

bool view::on_drag_over(uint32_t* effect, html::clipboard::data* data, point pt, html::element* source) {
  tool::handle<html::view> hold(this);
  element_handle under(element_at(pt));
  return on_exchange_input(X_DRAG, effect, data, under, pt, source);
}

bool view::on_drop(uint32_t* effect, html::clipboard::data* data, point pt, html::element* source) {
  tool::handle<html::view> hold(this);
  element_handle under(element_at(pt));
  if (!under) return false;
  return on_exchange_input(X_DROP, effect, data, under, pt, source);
}

bool view::on_drag_leave(html::element* source) {
  return on_exchange_input(X_DRAG_LEAVE, nullptr, nullptr, nullptr, {0, 0}, source);
}

bool view::on_drag_cancel(html::element* source) {
  return on_exchange_input(X_DRAG_CANCEL, nullptr, nullptr, nullptr, {0, 0}, source);
}

}  // namespace html
