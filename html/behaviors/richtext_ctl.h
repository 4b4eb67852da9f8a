// html::behavior::richtext_ctl: the rich-text editor's selection, editing context and undo stack.
// Finished actions go onto the stack, which keeps the position between the actions in effect and
// those that can be redone, and a clean mark: the number of the action that was on top when the
// content was last loaded or saved (0: no action applied). Every pushed action gets a number no
// other action had, so a mark outlives the action it names.
#pragma once

#include <cstdint>
#include <functional>

#include "html/behaviors/pending_spans.h"
#include "html/behaviors/undo_action.h"
#include "html/layout/selection_ctx.h"
#include "html/view/ctl.h"
#include "tool/array.h"

namespace html::behavior {

class richtext_ctl : public html::ctl, public html::selection_ctx, public editing_ctx {
 public:
  richtext_ctl() = default;
  ~richtext_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::richtext_ctl"); }
  tool::chars name() const override { return tool::chars("richtext"); }

  bool attached(html::view* v, html::element* e) override;
  // Leaving the element ends the history too: its actions hold the content's nodes.
  void detached(html::view* v, html::element* e) override;
  html::view_selection* get_selection() override { return this; }

  // ---- The editing context
  html::element* root() override;
  bool set_selection(html::view* v, const html::bookmark& caret, const html::bookmark& anchor) override;
  html::bookmark caret() override { return selection_ctx::caret(); }
  html::bookmark anchor() override { return selection_ctx::anchor(); }
  html::element* root_element() override { return element_; }

  // ---- The undo stack
  // Pushes a finished action; one that recorded nothing is dropped without a notice.
  void push_action(html::view* v, action* a);
  void drop_redo_tail();
  action* top_action() const;
  // Undo (redo) one step: true when it was taken. A step whose records fail midway is taken back
  // (the position stays, nothing is posted, false); when even that fails the stack is emptied and
  // the clean mark names no action, so the content reads modified.
  bool undo(html::view* v);
  bool redo(html::view* v);
  int redo_count() const { return int(undo_stack_.size()) - undo_position_; }
  void mark_clean(html::view* v);
  bool is_modified() const { return top_serial() != clean_mark_; }
  // Posts CONTENT_MODIFIED with the flag as reason and asks for a repaint of the element.
  void notify_modified(html::view* v, bool modified);
  // Runs an edit as one range action named `name`: pushed when it recorded anything; an
  // invariant failure takes back what it recorded and pushes nothing (false). Should taking back
  // fail and its repair hold, the recorded part is pushed, so the tree and the stack agree.
  bool run_action(html::view* v, tool::wchars name, const std::function<void(action&)>& edit);

  int undo_position() const { return undo_position_; }
  size_t stack_size() const { return undo_stack_.size(); }
  uint64_t clean_mark() const { return clean_mark_; }
  html::element* element() const { return element_; }
  // The content root when it is not the element itself (a nested document's body).
  tool::handle<html::element> content_body;

  // The kind an action's name reports with EDIT_VALUE_CHANGED.
  static int kind_of_name(tool::wchars name);

  // ---- typing and deletion
  // Span changes waiting at a collapsed caret for the text typed next.
  html::behavior::pending_spans pending_spans;

 private:
  uint64_t top_serial() const;
  void post(html::view* v, uint32_t code, uint32_t reason);
  // After a step that could not be taken back: no action is kept and none is clean.
  void lose_history(html::view* v, bool was_modified);
  bool finish_step(html::view* v, step_outcome outcome, bool was_modified, int position_after);

  html::element* element_ = nullptr;  // not counted; set while attached
  tool::array<tool::handle<action>> undo_stack_;
  int undo_position_ = 0;
  uint64_t clean_mark_ = 0;
  uint64_t next_serial_ = 1;
};

}  // namespace html::behavior
