// Input-method text of the view: the composition in progress (code 3) and the committed text
// (code 4) go to the focus element, else the root, through the key path. The event points at the
// caller's text, which it does not copy.
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html {

bool view::on_ime_text(int kind, tool::wchars text, int32_t clause_start, int32_t clause_end, int32_t caret) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> root(root_element.ptr());
  if (!root) return false;
  tool::handle<html::element> target(focus_element ? focus_element.ptr() : root.ptr());
  html::event_key evt(target, kind == 0 ? KEY_COMPOSITION : KEY_COMPOSITION_END, 0, 0);
  evt.composition = text;
  evt.clause_start = clause_start;
  evt.clause_end = clause_end;
  evt.caret = caret;
  html::event_dispatcher d(this);
  return d.send_key_event(target, evt);
}

}  // namespace html
