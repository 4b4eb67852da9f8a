// The undo model: an action is one user-level operation (typing, a deletion, a formatting
// command) made of atomic actions, each of which applied one primitive change and keeps what it
// needs to take it back and make it again on the same node objects. An action lists its atomic
// actions newest first; undo runs them newest first, redo oldest first, and both put the caret
// back from position paths relative to the editor's content root.
#pragma once

#include <cstdint>

#include "html/behaviors/editing_ctx.h"
#include "html/dom/bookmark.h"
#include "html/layout/caret_placeholders.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html {
class view;
}

namespace html::behavior {

// A position as numbers below the content root (index × 2 per level, then pos × 2 | after);
// empty for no position.
using position_path = html::index_path;
position_path path_of(editing_ctx& ctx, const html::bookmark& pos);
html::bookmark resolve_path(editing_ctx& ctx, const position_path& path);

class atomic_action : public tool::resource {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::atomic_action"); }

  virtual void undo(html::view* v, editing_ctx& ctx) = 0;
  virtual void redo(html::view* v, editing_ctx& ctx) = 0;
  virtual bool is_insert_text() const { return false; }
  virtual bool is_remove_char_forward() const { return false; }
  virtual bool is_remove_char_backward() const { return false; }
  virtual bool is_placeholder_insert() const { return false; }

  // The next older atomic action of the same action; null for the oldest.
  tool::handle<atomic_action> next;
};

// How a step over an atomic list ended: every record ran, a failing record's step was taken back
// (the tree is as before the step), or taking it back failed too (the tree is in neither state).
enum class step_outcome { done, taken_back, broken };

class action : public tool::resource {
 public:
  action(editing_ctx& ctx, tool::wchars name);
  // Unlinks the list record by record, so a long list costs no stack.
  ~action() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::action"); }

  // Undo: the atomic actions newest first, then a collapsed selection at the caret before.
  // Redo: oldest first, then the caret after. A failing record stops the step: what the step had
  // done is taken back, no selection is set, and the answer says so.
  virtual step_outcome undo(html::view* v, editing_ctx& ctx);
  virtual step_outcome redo(html::view* v, editing_ctx& ctx);
  // The caret (and anchor) after: taken when the action is pushed.
  virtual void record_after(editing_ctx& ctx);

  // Links a record as the new head (the action holds it).
  void link(atomic_action* a);
  bool is_empty() const { return atomics.is_null(); }
  size_t atomic_count() const;

  tool::handle<atomic_action> atomics;  // newest first
  tool::wstring name;
  position_path caret_before;
  position_path caret_after;
  int32_t kind = -1;
  // The number the undo stack gave the action when it was pushed (never 0, never reused); 0
  // before the push.
  uint64_t serial = 0;
};

// An action that also restores the anchor: undo and redo select the same span with caret and
// anchor exchanged.
class range_action : public action {
 public:
  range_action(editing_ctx& ctx, tool::wchars name);
  step_outcome undo(html::view* v, editing_ctx& ctx) override;
  step_outcome redo(html::view* v, editing_ctx& ctx) override;
  void record_after(editing_ctx& ctx) override;

  position_path anchor_before;
  position_path anchor_after;
};

// The two walks over a list, newest first and oldest first, each a loop; a failing record makes
// the walk take back the records it ran in this step, in reverse order. Before each record the
// layout's unrecorded caret placeholders leave the root, so the record finds the child lists it
// was made on; no placeholder made during a walk is recorded.
step_outcome undo_atomic_list(html::view* v, editing_ctx& ctx, atomic_action* head);
step_outcome redo_atomic_list(html::view* v, editing_ctx& ctx, atomic_action* head);

// The layout's caret placeholders in the child lists a step indexes: while a step records, those
// the layout makes inside the root are recorded into it as insertions, and those it made since the
// last step (no one recorded them) are recorded first, where they stand. Undoing such a record
// leaves the text where it is, unrecorded again: a later replay takes it out first.
class placeholder_capture : public html::placeholder_recorder {
 public:
  placeholder_capture(editing_ctx& ctx, action& act);
  ~placeholder_capture() override;
  placeholder_capture(const placeholder_capture&) = delete;
  placeholder_capture& operator=(const placeholder_capture&) = delete;
  bool placeholder_added(html::element* parent, int index, html::node* t) override;

 private:
  editing_ctx& ctx_;
  action& act_;
  html::placeholder_recorder* was_;
};

// Takes the unrecorded placeholders out of the context's root.
void remove_unrecorded_placeholders(html::view* v, editing_ctx& ctx);
// True when the action recorded nothing but placeholders.
bool only_placeholders(const action& act);
// An action that is not kept gives its placeholders back to the layout, unrecorded.
void return_placeholders(html::view* v, editing_ctx& ctx, action& act);

}  // namespace html::behavior
