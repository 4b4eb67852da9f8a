// The atomic actions that insert and remove characters and nodes: typing into texts (and beside
// nodes that are not texts), runs of spaces kept visible in collapsing text, the Delete and
// Backspace removals that swallow spaces and leave a no-break space, and the removal of a text
// that would become empty together with the ancestors it leaves blank.
#pragma once

#include <cstdint>

#include "html/behaviors/undo_action.h"
#include "html/dom/dom_types.h"
#include "tool/array.h"

namespace html {
class text;
}

namespace html::behavior {

using char_units = tool::array<char16_t>;
constexpr char16_t nbsp = 0x00A0;

// ---- Helpers shared by the editing operations
// The node's parent while the node sits in its parent's child list at its index, else null.
html::element* live_parent(const html::node* n);
// Characters of a text, children of an element, 0 for other nodes.
int node_length(const html::node* n);
// Raises the check's text when the condition fails.
void check(bool condition, const char* text);
// Collapsing text: the white-space of the text's element is normal, nowrap or unset.
bool is_collapsing_text(html::view* v, const html::node* t);
// The spaces Delete and Backspace swallow: TAB to CR, SPACE, U+0085 and NBSP, and above U+00FF
// the Unicode white space.
bool is_swallowed_space(char16_t c);
// Asks the view to update the element at the relayout level (nothing without one).
void update_element(html::view* v, html::element* e);
// A text's element drops its layout and is queued; `now` runs the view's pending updates.
void text_update(html::view* v, html::node* t, bool now);

class insert_text : public atomic_action {
 public:
  // Types the characters at the position (see the file's opening comment); the position ends
  // after them.
  static bool exec(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos, tool::wchars chars);
  // Appends the characters when the position continues this record; false otherwise.
  bool extend(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos, tool::wchars chars);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;
  bool is_insert_text() const override { return true; }

  uint32_t index = 0;
  tool::handle<html::node> node;
  char_units chars;
};

class replace_text : public atomic_action {
 public:
  static bool exec(html::view* v, editing_ctx& ctx, action& act, html::node* t, tool::wchars chars);
  void undo(html::view* v, editing_ctx&) override { exchange(v); }
  void redo(html::view* v, editing_ctx&) override { exchange(v); }

  tool::handle<html::node> node;
  char_units chars;  // the other version of the node's characters

 private:
  void exchange(html::view* v);
};

// Keeps runs of blank spaces visible: alternating space and NBSP, NBSP at an outer edge of the
// text block; recorded as a replace_text when anything changed.
bool normalize_spaces(html::view* v, editing_ctx& ctx, action& act, html::node* t);
// The spacing pass on characters alone (first and last: the text is the first or last child of
// its text block); true when it changed anything.
bool normalize_space_chars(char_units& s, bool first, bool last);

class insert_node : public atomic_action {
 public:
  static bool exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int index, html::node* n);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  tool::handle<html::element> parent;
  uint32_t index = 0;
  tool::handle<html::node> node;
};

class insert_nodes : public atomic_action {
 public:
  static insert_nodes* exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int index,
                            const html::node_list& nodes);
  // Records nodes already in place at the index without touching the tree.
  static insert_nodes* record(editing_ctx& ctx, action& act, html::element* parent, int index,
                              const html::node_list& nodes);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  tool::handle<html::element> parent;
  uint32_t index = 0;
  html::node_list nodes;
};

class delete_text_range : public atomic_action {
 public:
  // A negative end means the text's length.
  static html::bookmark exec(html::view* v, editing_ctx& ctx, action& act, html::node* t, int start, int end);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  tool::handle<html::node> node;
  char_units chars;
  uint32_t start = 0;
  uint32_t end = 0;
};

class delete_nodes_range : public atomic_action {
 public:
  static html::bookmark exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int start, int end);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  tool::handle<html::element> parent;
  html::node_list nodes;
  uint32_t start = 0;
  uint32_t end = 0;
};

class delete_node : public atomic_action {
 public:
  static constexpr int32_t no_join = int32_t(0x80000000u);
  static html::bookmark exec(html::view* v, editing_ctx& ctx, action& act, html::node* n);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  tool::handle<html::node> node;
  tool::handle<html::element> parent;
  uint32_t index = 0;
  int32_t join_index = no_join;
  // The right-hand text merged into its left neighbour; undo gives it back its characters, so
  // the same text object returns.
  tool::handle<html::node> joined;
};

// The Delete (forward) and Backspace (backward) removals of characters of one text.
class remove_char : public atomic_action {
 public:
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;
  virtual bool can_extend(html::node* t, int start, int end) const = 0;

  int32_t index = 0;
  tool::handle<html::node> node;
  char_units chars;
  uint8_t nbsp_injected = 0;
};

class remove_char_forward : public remove_char {
 public:
  static html::bookmark exec(html::view* v, editing_ctx& ctx, action& act, html::node* t, int start, int end);
  bool extend(html::view* v, editing_ctx& ctx, html::node* t, int start, int end, html::bookmark& pos);
  bool can_extend(html::node* t, int start, int end) const override;
  bool is_remove_char_forward() const override { return true; }
};

class remove_char_backward : public remove_char {
 public:
  static html::bookmark exec(html::view* v, editing_ctx& ctx, action& act, html::node* t, int start, int end);
  bool extend(html::view* v, editing_ctx& ctx, html::node* t, int start, int end, html::bookmark& pos);
  bool can_extend(html::node* t, int start, int end) const override;
  bool is_remove_char_backward() const override { return true; }
};

// Removes a text whose characters would all go, and the ancestors it leaves blank; answers the
// caret position.
html::bookmark remove_emptied_node(html::view* v, editing_ctx& ctx, action& act, html::node* t, bool backward);
// No content worth keeping: only comments, white-space texts and BR elements (or no children).
bool is_blank_element(html::element* e);

}  // namespace html::behavior
