// html::node: the base of every object of a document tree (elements, text runs, comments). A node
// is counted twice, by the engine's handles and by outside holders, and dies when both counts are
// zero; it knows its parent only weakly. Its operations dispatch through the class object it
// points to (html::node_class), which the layout can swap to re-type an element in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"
#include "html/dom/node_pool.h"
#include "html/dom/node_slots.h"
#include "html/dom/slot_macros.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/weak.h"

namespace html {

// The operation table of a node class: one virtual per slot, each taking the node. Class objects
// are process-wide constants; a node points to the one of its current class.
class node_class {
 public:
  constexpr node_class() = default;
  virtual ~node_class() = default;

#define LX_DECLARE_NODE_SLOT(R, N, P, A) virtual R N(html::node* self LX_SLOT_ARGS P) const;
  LX_NODE_SLOTS(LX_DECLARE_NODE_SLOT)
#undef LX_DECLARE_NODE_SLOT

  // The class object of plain nodes.
  static const node_class& instance();
};

class node : public tool::dual_resource {
 public:
  // A node with both counts 0, no parent or owner, index -1 and a fresh uid.
  explicit node(const node_class& cls);
  ~node() override;
  node(const node&) = delete;
  node& operator=(const node&) = delete;

  // Nodes live in the node pool (the deleting destructor passes the most derived size).
  static void* operator new(size_t bytes) { return node_pool::allocate(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept;

  // Releasing the last engine reference runs final_release first; the node dies when both counts
  // are zero.
  int32_t release() override;
  // The internal count reached zero: nothing for plain nodes (an element lets go of its children).
  void final_release() override {}

#define LX_FORWARD_NODE_SLOT(R, N, P, A) \
  R N(LX_SLOT_TAIL P) { return cls_->N(this LX_SLOT_ARGS A); }
  LX_NODE_SLOTS(LX_FORWARD_NODE_SLOT)
#undef LX_FORWARD_NODE_SLOT

  // The resource interface answers through the class object as well.
  const void* type_tag() const override { return cls_->type_tag(const_cast<node*>(this)); }
  tool::chars type_name() const override { return cls_->type_name(const_cast<node*>(this)); }
  bool type_name_is(tool::chars name) const override { return cls_->is_type_name(const_cast<node*>(this), name); }

  const node_class& node_class_of() const { return *cls_; }

  int32_t uid() const { return uid_; }
  // The position among the parent's children, -1 when it has none. The parent may hold a pending
  // shift of its later children's indexes (element::children_moved_down), read through here.
  int32_t node_index() const;
  void set_node_index(int32_t i);
  // The parent element while it lives (for a detached node: the document it left), else null.
  html::element* parent() const;
  // The owner claim (set on attach, kept by keep_owner, cleared on detach).
  html::element* owner() const;
  void set_parent(html::element* p);
  void set_owner(html::element* p);

  // Appends the index entries of the chain from the top of the tree (or from below `root`) down
  // to this node, each index times 2, top first; a node without parent gives its own index only.
  void append_ancestor_indexes(index_path& out, const html::element* root) const;

  // The node after (before) n's subtree, looking no further than the inside of `stop`: n's own
  // children are never entered and `stop` is never left. Null when there is none.
  static html::node* next_after(tool::handle<html::node> n, tool::handle<html::node> stop);
  static html::node* previous_before(tool::handle<html::node> n, tool::handle<html::node> stop);

  // The script wrapper's value word, cached for the script bindings; never read here.
  uint64_t script_object = 0;

  // The process-wide uid counter's next value, advancing it.
  static int32_t next_uid();

  // The deepest node holding both (tree_relations.cpp); null for a null node or two trees. A node
  // with itself: common_parent and common_owner answer its parent (owner_or_parent) and map a
  // non-element answer to its document; common_ancestor answers the node itself.
  static html::element* common_parent(html::node* a, html::node* b);
  static html::element* common_owner(html::node* a, html::node* b);
  static html::node* common_ancestor(html::node* a, html::node* b);

 protected:
  const node_class* cls_;

 private:
  tool::weak_handle<html::element> parent_;
  tool::weak_handle<html::element> owner_;
  int32_t index_ = -1;
  int32_t uid_;

  friend class element;
};

}  // namespace html
