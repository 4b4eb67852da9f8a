// The element's own answers to focus, behaviour, internal, timer, exchange and command events:
// owns-focus and the focus states, the context menu from its style, closing popups, the focus an
// internal event asks for, and the timers of its scroll bars and deferred layout.
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/scrollbar.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event_classes.h"
#include "html/css/selector_queries.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint32_t internal_focus = 2;
constexpr uint32_t deferred_layout_timer = 5, element_timer_kind = 1;

bool is_none(const tool::string& s) { return s == tool::string("none"); }

// The popup closes after the popups opened from inside it; the focus goes back to its anchor.
void close_popup_element(html::view* v, html::element* popup) { v->hide_popups_of(popup); }

}  // namespace

bool element_class::on_focus(html::element* self, html::view* v, html::event_focus& evt) const {
  if (!v) return false;
  tool::handle<html::element> hold(self);
  switch (evt.type()) {
    case FOCUS_OUT:
    case FOCUS_OUT | HANDLED:
      if (self->state & state_owns_focus) clear_state(self, v, state_owns_focus);
      break;
    case FOCUS_IN:
    case FOCUS_IN | HANDLED:
      if (!(self->state & state_owns_focus)) set_state(self, v, state_owns_focus);
      break;
    case GOT_FOCUS:
    case GOT_FOCUS | HANDLED:
      if (v->focus_element.ptr() == self) set_focus_state(self, v, evt.cause == 2 || evt.cause == 3);
      break;
    case LOST_FOCUS:
    case LOST_FOCUS | HANDLED:
      if (v->focus_element.ptr() == self) clear_focus_state(self, v);
      break;
    default: break;
  }
  return deliver_focus(v, self, evt);
}

bool element_class::on_behavior_event(html::element* self, html::view* v, html::event_behavior& evt) const {
  if (!v) return false;
  tool::handle<html::element> hold(self);
  tool::handle<html::view> hold_view(v);
  bool menu_found = false;
  if (evt.code() == CONTEXT_MENU_REQUEST && !evt.is_sinking()) {
    html::style* s = self->used_style(v, nullptr, 1);
    if (s && (is_none(s->context_menu_selector) || is_none(s->context_menu_url))) {
      evt.set_handled();
      return true;
    }
    if (s && (s->context_menu_selector.length() || s->context_menu_url.length())) {
      if (self->state & state_owns_popup) return true;
      tool::handle<html::element> menu;
      if (s->context_menu_selector.length()) {
        html::element* root = self->owner_document();
        tool::wstring selector(s->context_menu_selector.view());
        if (root) menu = select_first(v, root, selector.view(), false, false);
      } else {
        tool::wstring url(s->context_menu_url.view());
        self->load_popup(v, url.view(), menu);
      }
      if (menu && !evt.source()) {
        evt.set_source(menu);
        evt.set_handled();
        menu_found = true;
      }
    }
  }
  // A handler that marked the request handled on its way does not keep the popup open.
  if (evt.code() == CLOSE_POPUP && !evt.is_sinking() && evt.target.ptr() == self && (self->state & state_popup)) {
    close_popup_element(v, self);
    return true;
  }
  bool delivered = deliver_behavior_event(v, self, evt);
  uint32_t word = evt.type();
  if ((word == POPUP_DISMISSED || word == (POPUP_DISMISSED | HANDLED)) && evt.target.ptr() == self)
    clear_state(self, v, state_owns_popup);
  if (delivered) return true;
  if (word == CLOSE_POPUPS_INSIDE && evt.target) {
    v->close_popups_of(evt.target);
    return true;
  }
  return menu_found;
}

bool element_class::on_internal_event(html::element* self, html::view* v, html::event_behavior& evt) const {
  if (!v || evt.code() != internal_focus || !self->is_focusable(v)) return false;
  v->set_focus_element(self, 0);
  return true;
}

bool element_class::on_timer(html::element* self, html::view* v, uint32_t id, uint32_t kind) const {
  if (kind == element_timer_kind && (id == html::scrollbar::timer_show || id == html::scrollbar::timer_hide ||
                                     id == html::scrollbar::timer_fade)) {
    tool::handle<html::element> hold(self);
    tool::handle<html::scrollbar> vbar = self->ldata->vbar, hbar = self->ldata->hbar;
    bool keep = false;
    if (vbar) keep = vbar->on_timer(v, self, id) || keep;
    if (hbar) keep = hbar->on_timer(v, self, id) || keep;
    if (vbar || hbar) return keep;
  }
  if (kind == element_timer_kind && id == deferred_layout_timer) {
    self->finish_deferred_layout(v);
    return false;
  }
  return deliver_timer(v, self, id, kind);
}

bool element_class::on_exchange(html::element* self, html::view* v, html::event_exchange& evt) const {
  return deliver_exchange(v, self, evt);
}

bool element_class::on_command(html::element* self, html::view* v, html::event_command& evt) const {
  return deliver_command(v, self, evt);
}

}  // namespace html
