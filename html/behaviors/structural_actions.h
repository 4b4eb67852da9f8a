// The atomic actions that change the shape of the tree without touching characters: splitting a
// node in two, cutting from a position up to an ancestor, wrapping a run of siblings into an
// element, taking an element out while keeping its children, retagging and attribute changes.
// Undo and redo replay each change on the same node objects.
#pragma once

#include <cstdint>

#include "html/behaviors/text_actions.h"
#include "html/dom/attribute_list.h"
#include "html/layout/selection_range.h"

namespace html::behavior {

class split_node : public atomic_action {
 public:
  // Splits the node at the index; without force a split at the start or the end is refused
  // (null, nothing recorded). Answers the new right-hand node.
  static tool::handle<html::node> exec(html::view* v, editing_ctx& ctx, action& act, html::node* n, int index,
                                       bool force);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  uint32_t index = 0;
  tool::handle<html::node> node;   // the left part, which kept its identity
  tool::handle<html::node> right;  // the right part; redo gives it back its content
};

// Cuts the tree from the position up to the limit (an ancestor of the position's node), one level
// per step, forcing only at the deepest level. The position ends in the limit between the two
// halves; `second` (a later position, may be null) follows the splits. Answers the right-hand node
// directly under the limit, or null.
tool::handle<html::node> split_node_path(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos,
                                         html::element* limit, bool after, bool& split_happened,
                                         html::bookmark* second, bool force);
// Cuts from the position up to and including the element; raises unless an element came back.
tool::handle<html::element> split_element_at(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos,
                                             html::element* e, bool& split_happened, html::bookmark* second);

class wrap_nodes : public atomic_action {
 public:
  static html::element* exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int first, int end,
                             html::element* wrapper);
  static html::element* exec_tag(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int first,
                                 int end, int tag, const html::attribute_list& attrs);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  uint32_t first = 0;
  int32_t end = 0;
  tool::handle<html::element> parent;
  tool::handle<html::element> wrapper;

 private:
  void apply(html::view* v);
};

class unwrap_element : public atomic_action {
 public:
  // Takes the element out, its children going to its place; answers the span of the former
  // children (both ends at the element's former place when it had none).
  static html::selection_range exec(html::view* v, editing_ctx& ctx, action& act, html::element* e);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  uint32_t index = 0;
  tool::handle<html::element> parent;
  tool::handle<html::element> element;
  html::node_list children;

 private:
  void apply(html::view* v);
};

class morph_element : public atomic_action {
 public:
  // Retags the element; into P, children that are not replaced, inline or hidden move out after it.
  static bool exec(html::view* v, editing_ctx& ctx, action& act, html::element* e, int tag);
  void undo(html::view* v, editing_ctx&) override { set_tag(v, old_tag); }
  void redo(html::view* v, editing_ctx&) override { set_tag(v, new_tag); }

  tool::handle<html::element> element;
  int32_t old_tag = -1;
  int32_t new_tag = -1;

 private:
  void set_tag(html::view* v, int32_t tag);
};

class change_attr : public atomic_action {
 public:
  static bool exec(html::view* v, editing_ctx& ctx, action& act, html::element* e, tool::chars name,
                   const tool::wstring& value);
  static bool exec_remove(html::view* v, editing_ctx& ctx, action& act, html::element* e, tool::chars name);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  tool::handle<html::element> element;
  tool::string attr_name;
  tool::wstring new_value;
  tool::wstring old_value;
  uint8_t has_new = 0;
  uint8_t had_old = 0;

 private:
  static change_attr* begin(action& act, html::element* e, tool::chars name);
};

class attributes_changed : public atomic_action {
 public:
  // Gives the element the new list, keeping the old one for undo.
  static bool exec(html::view* v, editing_ctx& ctx, action& act, html::element* e, const html::attribute_list& now);
  void undo(html::view* v, editing_ctx& ctx) override;
  void redo(html::view* v, editing_ctx& ctx) override;

  tool::handle<html::element> element;
  html::attribute_list attrs_before;
  html::attribute_list attrs_after;
};

}  // namespace html::behavior
