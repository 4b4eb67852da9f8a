// html::behavior::edit_ctl: what the single-line editor changes in the pointer and focus handling
// of the textarea: the clearing icon and the caret dropped when the focus leaves (also the focus
// of the input whose caption the editor is).
#include "html/behaviors/edit_ctl.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t main_button = 1;

// Sends the edit command to the element: whether a handler took it.
bool send_edit_command(html::view* v, html::element* e, const tool::wstring& name) {
  html::event_command command(e, e->owner_document());
  command.command_name = name;
  command.set_source(e);
  html::event_dispatcher dispatcher(v);
  return dispatcher.send_command_event(e, command);
}

// A synthetic caption shows its parent's focus instead of taking its own.
bool is_shown_focus(html::element* e) {
  return e->tag_id() == html::tag::t_caption && (e->state & html::state_synthetic) && e->parent();
}

}  // namespace

bool edit_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (v && e && e == element_ && evt.code_word == MOUSE_DOWN && evt.button_word == main_button && evt.is_on_icon()) {
    tool::handle<html::element> hold(e);
    if (!send_edit_command(v, e, commands::edit_selectall())) return false;
    return send_edit_command(v, e, commands::edit_delete_next());
  }
  return textarea_ctl::on_mouse(v, e, evt);
}

bool edit_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  // FOCUS_OUT names the element taking the focus; the one leaving still holds it.
  html::element* leaving = v ? v->focus_element.ptr() : nullptr;
  if (e && e == element_ && evt.code_word == FOCUS_OUT && leaving && leaving->is_inside(e, true))
    select_range(v, -1, -1);
  // The caption of a composite input never holds the focus: it hears of its input's leaving.
  if (e && e == element_ && evt.code_word == LOST_FOCUS && evt.target.ptr() == e && is_shown_focus(e))
    select_range(v, -1, -1);
  return textarea_ctl::on_focus(v, e, evt);
}

}  // namespace html::behavior
