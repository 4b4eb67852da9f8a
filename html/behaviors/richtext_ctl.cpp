// The rich-text editor's selection setter and undo stack: pushes, the redo cut, undo and redo
// with their notices, the clean mark by action number, and the repair of a step that fails.
#include "html/behaviors/richtext_ctl.h"

#include <exception>

#include "html/dom/element.h"
#include "html/dom/invariant_error.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

richtext_ctl::~richtext_ctl() {
  undo_position_ = 0;
  drop_redo_tail();
}

bool richtext_ctl::attached(html::view*, html::element* e) {
  element_ = e;
  return true;
}

void richtext_ctl::detached(html::view*, html::element*) {
  range.caret = html::bookmark();
  range.anchor = html::bookmark();
  undo_position_ = 0;
  drop_redo_tail();
  content_body.clear();
  element_ = nullptr;
}

html::element* richtext_ctl::root() { return content_body ? content_body.ptr() : element_; }

bool richtext_ctl::set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) {
  html::element* top = root();
  auto inside = [top](const html::bookmark& p) { return top && p.is_live() && p.is_within_node(top); };
  html::bookmark c = inside(caret_pos) ? caret_pos : html::bookmark();
  html::bookmark a = inside(anchor_pos) ? anchor_pos : html::bookmark();
  if (a.valid() && c.valid() && !(a == c)) {
    set_caret(v, a, false);
    set_caret(v, c, true);
  } else {
    set_caret(v, c.valid() ? c : a, false);
  }
  post(v, html::UI_STATE_CHANGED, 0);
  return true;
}

// ---- The stack

action* richtext_ctl::top_action() const {
  return undo_position_ > 0 && size_t(undo_position_) <= undo_stack_.size() ? undo_stack_[size_t(undo_position_ - 1)].ptr()
                                                                             : nullptr;
}

uint64_t richtext_ctl::top_serial() const {
  action* top = top_action();
  return top ? top->serial : 0;
}

void richtext_ctl::drop_redo_tail() {
  while (undo_position_ >= 0 && size_t(undo_position_) < undo_stack_.size()) undo_stack_.pop();
}

int richtext_ctl::kind_of_name(tool::wchars name) {
  if (name == tool::wchars(u"insert text") || name == tool::wchars(u"insert plaintext")) return 1;
  if (name == tool::wchars(u"delete character")) return 2;
  if (name == tool::wchars(u"delete range")) return 3;
  return 7;
}

void richtext_ctl::post(html::view* v, uint32_t code, uint32_t reason) {
  if (!v || !element_) return;
  html::event_behavior evt(element_, element_, code, reason);
  v->queue_event(evt, true);
}

void richtext_ctl::notify_modified(html::view* v, bool modified) {
  if (v && element_) v->refresh_area(element_, {0, 0, -1, -1});
  post(v, html::CONTENT_MODIFIED, modified ? 1 : 0);
}

void richtext_ctl::push_action(html::view* v, action* a) {
  if (!a || a->is_empty()) return;
  const bool was_clean = !is_modified();
  drop_redo_tail();
  a->serial = next_serial_++;
  undo_stack_.push(tool::handle<action>(a));
  undo_position_ = int(undo_stack_.size());
  a->record_after(*this);
  if (was_clean) notify_modified(v, true);
  post(v, html::EDIT_VALUE_CHANGED, uint32_t(a->kind != -1 ? a->kind : kind_of_name(a->name.view())));
}

void richtext_ctl::lose_history(html::view* v, bool was_modified) {
  undo_position_ = 0;
  drop_redo_tail();
  clean_mark_ = next_serial_++;
  if (!was_modified) notify_modified(v, true);
}

bool richtext_ctl::finish_step(html::view* v, step_outcome outcome, bool was_modified, int position_after) {
  if (outcome == step_outcome::taken_back) return false;
  if (outcome == step_outcome::broken) {
    lose_history(v, was_modified);
    return false;
  }
  undo_position_ = position_after;
  if (is_modified() != was_modified) notify_modified(v, is_modified());
  post(v, html::EDIT_VALUE_CHANGED, 4);
  return true;
}

bool richtext_ctl::undo(html::view* v) {
  end_composition(v);
  const bool was_modified = is_modified();
  tool::handle<action> top(top_action());
  if (!top) return false;
  return finish_step(v, top->undo(v, *this), was_modified, undo_position_ - 1);
}

bool richtext_ctl::redo(html::view* v) {
  end_composition(v);
  if (undo_position_ < 0 || size_t(undo_position_) >= undo_stack_.size()) return false;
  const bool was_modified = is_modified();
  tool::handle<action> next(undo_stack_[size_t(undo_position_)]);
  return finish_step(v, next->redo(v, *this), was_modified, undo_position_ + 1);
}

void richtext_ctl::mark_clean(html::view* v) {
  const bool was_modified = is_modified();
  clean_mark_ = top_serial();
  if (was_modified) notify_modified(v, false);
}

bool richtext_ctl::run_action(html::view* v, tool::wchars name, const std::function<void(action&)>& edit) {
  tool::handle<action> a(new range_action(*this, name));
  try {
    edit(*a);
  } catch (const std::exception&) {
    // Taken back: the tree is as before. When taking back failed but its repair held, the tree
    // holds what was recorded, which stays undoable on the stack; else no history is left.
    const step_outcome back = undo_atomic_list(v, *this, a->atomics.ptr());
    if (back == step_outcome::taken_back) push_action(v, a);
    if (back == step_outcome::broken) lose_history(v, is_modified());
    return false;
  }
  push_action(v, a);
  return true;
}

}  // namespace html::behavior
