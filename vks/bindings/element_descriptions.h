// Element descriptions (a tag, attributes, children and runtime properties in one Tuple) and the
// context that builds an element with its subtree from one, with the operations that compare
// descriptions with existing nodes when a tree is brought up to date.
#pragma once

#include <cstdint>
#include <vector>

#include "html/dom/context.h"
#include "html/dom/dom_types.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace html {
class attribute_list;
class element;
class node;
class view;
}  // namespace html

namespace vks {

class VM;
class xvm;

// Existing nodes a build moved out of their places, in the order they moved.
struct moved_node {
  tool::handle<html::node> node;
  tool::handle<html::element> from;
  int index;
};
using move_journal = std::vector<moved_node>;

// Puts every node its journal names back where it was, last move first, when the scope is left
// by an error: a failed build takes no existing node out of its tree.
class move_guard {
 public:
  move_guard();
  ~move_guard();
  move_guard(const move_guard&) = delete;
  move_guard& operator=(const move_guard&) = delete;
  move_journal journal;

 private:
  int exceptions;
};

// The words one build keeps rooted: the description, and the value a component rendered.
struct creator_values {
  value description = UNDEFINED_VALUE;
  value rendered = UNDEFINED_VALUE;
};

// Builds one element (with its subtree) from one description.
class ElementCreatorCtx : private creator_values, public protector_t, public html::context {
 public:
  // The view may be null; the parent is the element the new one is meant for (may be empty).
  ElementCreatorCtx(xvm* vm, html::view* v, value description, tool::handle<html::element> parent);

  html::view* view() const override { return in_view; }

  // The new element, or none when the (rendered) value is no description.
  tool::handle<html::element> create_element();
  // Appends the nodes the child gives to the list, or applies an object to the element being
  // built (position 0: attributes, other positions: runtime properties).
  void add_child(value child, html::node_list& list, int position);
  void apply_attributes(value obj);
  void apply_runtime_props(value obj);

  // The description after component resolution.
  value current() const { return description; }

  xvm* machine;
  html::view* in_view;
  tool::handle<html::element> built;
  tool::handle<html::element> parent;
  // The element the whole build is for (the parent, unless a nested build inherits its outer
  // one's): no existing element listed as a child may hold it.
  html::element* target = nullptr;
  // Levels of nested descriptions and arrays above this build.
  int depth = 0;
  // Where the moves of existing nodes are recorded (nested builds share their outer one's).
  move_journal* journal = nullptr;
  // Plain objects among the children are skipped instead of applied (children without an
  // element of their own to apply them to).
  bool objects_ignored = false;

 private:
  void take_node(html::node* n, html::node_list& list);
  // Adds each item of an array with its index as position.
  void add_items(value arr, html::node_list& list);
  void enter_level();
};

// Error 31 "Recursive DOM inclusion" unless every node of the list may go under `into`; then
// moves the listed nodes out of their old places and inserts them at the index (no view when
// null), recording the nodes that leave a parent in the journal when one is given.
void insert_built_nodes(xvm* vm, html::element* into, int index, html::node_list& list, html::view* v,
                        move_journal* journal = nullptr);

// The strict attribute form: every key a string or symbol, every value convertible to a string.
void attributes_from_object(VM* vm, value obj, html::attribute_list& out);

// Applies the description's item 0 (attributes) and item 2 (runtime properties) to an element.
void apply_description_props(xvm* vm, html::element* e, value description);
// The attributes the description's item 0 gives, in its order, by the creator's rules.
void description_attribute_list(xvm* vm, value description, html::attribute_list& out);
// Applies only the description's item 2 (runtime properties and states) to an element.
void apply_description_runtime_props(xvm* vm, html::element* e, value description);

// ---- Matching descriptions with existing nodes

// The tag id of a Tuple's tag text (names added); 0 for anything else.
int32_t description_tag_id(value v);
// The "id", else "key", else (button, option) "value" of a Tuple's attributes; else empty.
tool::wstring description_key(VM* vm, value v);
// A string's characters, otherwise the printed form.
tool::wstring description_text(VM* vm, value v);
// The child at the index of the description's children array; false when there is none.
bool description_child(VM* vm, value description, int index, value* out);
// Whether the existing node can stand for the description.
bool can_reuse_node(xvm* vm, value description, html::node* n);
// A new element for a Tuple, else a new text node holding the description's text.
tool::handle<html::node> node_from_description(xvm* vm, html::view* v, value description, html::element* parent);
// The node for child `index` of the description in `*description` (rooted by the caller). A
// child Tuple that builds nothing but renders to an array is spliced into the children in its
// place; true then, and the caller reads the child again.
bool child_node_from_description(xvm* vm, html::view* v, value* description, int index, html::element* parent,
                                 tool::handle<html::node>& out);
// Puts the items of `items` in place of item `index` of the array `kids` (both rooted by the
// caller); an empty array removes the item.
void splice_items(VM* vm, value kids, uint32_t index, value items);
// Makes the element's attributes equal to the source's when they differ ("id" only when the
// flag is clear).
void sync_attributes(html::element* e, html::element* source, bool keep_id);
// The class of the element's live script object; 0 for other nodes and without one.
value element_script_class(xvm* vm, html::node* n);
// Removes the child node at the index of an element (no view); nothing otherwise.
void remove_child_at(html::node* n, int index);

// The flag-word bits of a component element; bit 31 alone tells that its script class was set
// by the component renderer.
inline constexpr uint32_t component_element_flags = 0xC0000000u;
inline constexpr uint32_t component_class_flag = 0x80000000u;

// The description rendered when its tag is a component (a function or a class), with the node
// in `out` as the component's element (it may come back there); unchanged when `out` holds a
// node that is no element, or the value is no description or has a tag name.
value expand_component(xvm* vm, value description, tool::handle<html::node>& out, html::element* parent);

}  // namespace vks
