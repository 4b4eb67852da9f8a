// The search of several subtrees at once: each node is offered to the predicate once, in document
// order within a subtree, the listed subtrees from the last to the first. An explicit stack of
// child lists stands in for a call per level, so any depth of tree is searched.
#include <utility>
#include <vector>

#include "html/dom/element.h"
#include "tool/hash_table.h"

namespace html {

namespace {

// The nodes a node offered (generated parts first, then its children) and how far they are tried.
struct offered {
  tool::array<tool::handle<html::node>> nodes;
  size_t next = 0;
};

}  // namespace

bool element::find_in_subtrees(const element_list& list, const node_predicate& pred) {
  if (!pred) return false;
  // Visited nodes are held until the end, so a node freed meanwhile cannot lend its address to
  // a new one that would then pass as visited.
  tool::hash_table<const html::node*, tool::handle<html::node>> visited(1024);
  auto search = [&](html::node* top) {
    std::vector<offered> stack(1);
    stack.back().nodes.push(tool::handle<html::node>(top));
    while (!stack.empty()) {
      offered& level = stack.back();
      if (level.next >= level.nodes.size()) {
        stack.pop_back();
        continue;
      }
      tool::handle<html::node> n = level.nodes[level.next++];
      if (!n || visited.exists(n.ptr())) continue;
      visited[n.ptr()] = n;
      if (pred(n.ptr())) return true;
      offered children;
      n->visit_children([&children](html::node* c) {
        children.nodes.push(tool::handle<html::node>(c));
        return false;
      });
      if (!children.nodes.is_empty()) stack.push_back(std::move(children));
    }
    return false;
  };
  tool::array<tool::handle<html::element>> pin(list);  // the predicate may change the caller's list
  bool found = false;
  for (size_t i = pin.size(); i-- > 0;)
    if (search(pin[i].ptr())) found = true;
  return found;
}

}  // namespace html
