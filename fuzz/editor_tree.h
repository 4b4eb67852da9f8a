// Checks shared by the editor fuzz targets: the serialised bytes of an element's children and a
// walk of its subtree that reports a broken link, a node met twice or a cycle.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/serializer.h"

namespace fuzz_editor {

// Called on a broken tree; it does not return.
using failure = void (*)(const char* what);

inline std::string bytes_of(html::element* root) {
  html::ostream_8 out;
  html::emit_children(root, out);
  return std::string(reinterpret_cast<const char*>(out.data.head()), out.data.size());
}

// Every node below the root, parents first.
inline std::vector<html::node*> checked_nodes(html::element* root, failure fail) {
  std::vector<html::node*> out;
  std::set<html::node*> seen{root};
  std::vector<html::element*> stack{root};
  while (!stack.empty()) {
    html::element* e = stack.back();
    stack.pop_back();
    for (int i = 0; i < e->child_count(); ++i) {
      html::node* c = e->child(i);
      if (!c) {
        fail("a null child");
        return out;
      }
      if (c->parent() != e || c->node_index() != i) fail("a child's parent or index disagrees");
      if (!seen.insert(c).second) fail("a node twice in the tree");
      out.push_back(c);
      if (c->is_element()) stack.push_back(static_cast<html::element*>(c));
    }
  }
  return out;
}

}  // namespace fuzz_editor
