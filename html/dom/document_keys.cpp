// The keys nobody else wanted: in a root document the navigation keys become scroll events for the
// focus element, else the document, after the view's transient child views close.
#include "html/dom/document.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr int32_t scroll_source_keyboard = 1;

struct key_scroll {
  uint32_t command;
  bool vertical;
};

// Page up, page down, end, home, left, up, right, down (virtual-key codes 33-40).
bool scroll_for_key(uint32_t key, key_scroll& out) {
  static const key_scroll table[] = {
      {SCROLL_PAGE_MINUS, true}, {SCROLL_PAGE_PLUS, true},  {SCROLL_END, true},        {SCROLL_HOME, true},
      {SCROLL_STEP_MINUS, false}, {SCROLL_STEP_MINUS, true}, {SCROLL_STEP_PLUS, false}, {SCROLL_STEP_PLUS, true},
  };
  if (key < 33 || key > 40) return false;
  out = table[key - 33];
  return true;
}

}  // namespace

bool document_class::on_key(html::element* self, html::view* v, html::event_key& evt) const {
  if (block_vertical_class::on_key(self, v, evt)) return true;
  // A key-down nobody handled (the word compared whole), in a root document: a child document
  // leaves its keys to the outer one.
  if (!v || evt.type() != KEY_DOWN || self->parent()) return false;
  tool::handle<html::element> hold(self);
  tool::handle<html::view> hold_view(v);
  v->sweep_child_views();
  key_scroll scroll;
  if (!scroll_for_key(evt.key, scroll)) return false;
  tool::handle<html::element> target = v->focus_element;
  if (!target || !v->shows(target)) target = self;
  html::event_scroll request(target, scroll.command, 0, scroll.vertical, scroll_source_keyboard, evt.key);
  return html::event_dispatcher(v).send_scroll_event(target, request);
}

}  // namespace html
