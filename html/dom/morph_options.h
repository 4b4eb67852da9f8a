// html::morph_options: what a tree morph asks before each change it makes. Each operation
// answers true to let the morph make the change itself, false when the options object refused
// it or made it on its own; the base answers true everywhere. Merges with a script callback and
// the rich-text editor's recorded merges derive from it.
#pragma once

#include "tool/slice.h"

namespace html {

class attribute_list;
class element;
class node;

class morph_options {
 public:
  morph_options() = default;
  explicit morph_options(bool children_only) : only_children(children_only) {}
  virtual ~morph_options() = default;
  morph_options(const morph_options&) = delete;
  morph_options& operator=(const morph_options&) = delete;

  // The text node is about to get the new characters.
  virtual bool change_text(html::node* /*text*/, tool::wchars /*chars*/) { return true; }
  // The node is about to be removed from its parent.
  virtual bool remove_node(html::node* /*n*/) { return true; }
  // The node is about to be inserted into the parent at the index.
  virtual bool insert_node(html::element* /*parent*/, int /*index*/, html::node* /*n*/) { return true; }
  // The first node is about to be replaced by the second.
  virtual bool replace_node(html::node* /*replaced*/, html::node* /*by*/) { return true; }
  // The node, a child of the parent, is about to move to the index.
  virtual bool reposition_node(html::element* /*parent*/, int /*index*/, html::node* /*n*/) { return true; }
  // The element's attributes are about to become the list.
  virtual bool update_attributes(html::element* /*e*/, const html::attribute_list& /*list*/) { return true; }

  // Only the element's children are reconciled, not the element itself.
  bool only_children = false;
};

}  // namespace html
