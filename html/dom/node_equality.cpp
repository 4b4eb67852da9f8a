// html::node_deep_equal: structural equality of two subtrees, compared pair by pair with a work
// list so that deep trees cost no stack.
#include <utility>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/text.h"

namespace html {

bool node_deep_equal(const node* a, const node* b) {
  std::vector<std::pair<node*, node*>> work{{const_cast<node*>(a), const_cast<node*>(b)}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (!x || !y || x->node_type() != y->node_type()) return false;
    if (x->is_text() && y->is_text()) {
      if (!static_cast<text*>(x)->same_text(y)) return false;
      continue;
    }
    if (!x->is_element() || !y->is_element()) return false;
    auto* ex = static_cast<element*>(x);
    auto* ey = static_cast<element*>(y);
    if (ex->tag_id() != ey->tag_id() || !(ex->identity_name() == ey->identity_name())) return false;
    int n = ex->child_count();
    if (n != ey->child_count()) return false;
    for (int i = n; i-- > 0;) work.push_back({ex->child(i), ey->child(i)});
  }
  return true;
}

}  // namespace html
