// Document order against a fixed position. The fixed position's chain of ancestors is kept with its
// path entry at each of them; a node's meeting with that chain is found once and remembered for
// every node passed on the way up, so that walking down a deep subtree beside the chain stays
// linear. Path entries are computed in 64 bits, as index × 2 + after.
#include "html/dom/position_order.h"

#include <optional>
#include <vector>

#include "html/dom/element.h"

namespace html {

namespace {

int64_t read_index(int32_t pos) { return pos == bookmark::unset || pos == bookmark::unset + 1 ? 0 : pos; }
int64_t place(int32_t pos, bool after) { return read_index(pos) * 2 + (after ? 1 : 0); }
int64_t entry(const bookmark& b) { return place(b.pos, b.after); }
int64_t index_entry(const html::node* n) { return int64_t(n->node_index()) * 2; }

// Whether place b (node, path entry) follows place a, when the nodes are one, or parent and child;
// nothing otherwise.
std::optional<bool> follows_locally(const html::node* na, int64_t ea, const html::node* nb, int64_t eb) {
  if (!na || !nb) return std::nullopt;
  if (na == nb) return eb > ea;
  if (nb->parent() == na) return index_entry(nb) >= ea;
  if (na->parent() == nb) return eb > index_entry(na);
  return std::nullopt;
}

}  // namespace

position_order::position_order(const bookmark& ref) : ref_(ref) {
  if (!ref_.is_live()) return;
  html::node* below = nullptr;
  for (html::node* at = ref_.node.ptr(); at; below = at, at = at->parent()) {
    chain_[at] = below ? index_entry(below) : entry(ref_);
    if (!at->parent()) break;
  }
}

void position_order::forget() {
  memo_.clear();
  met_for_ = nullptr;
}

int position_order::compare(const bookmark& p) {
  if (!p.is_live()) return 1;
  html::node* n = p.node.ptr();
  if (n != met_for_) {
    met_for_ = n;
    met_ = meet(n);
  }
  if (!met_.met) return 1;
  const int64_t here = met_.below ? index_entry(met_.below) : entry(p);
  if (here != met_.entry) return here < met_.entry ? -1 : 1;
  // Equal entries: the shorter path is the earlier one.
  if (!met_.below) return met_.met == ref_.node.ptr() ? 0 : -1;  // p's path is a prefix of the fixed one's
  return 1;                                                      // the fixed path is a prefix of p's
}

position_order::meeting position_order::meet(html::node* n) {
  if (auto c = chain_.find(n); c != chain_.end()) return meeting{n, nullptr, c->second};
  if (auto f = memo_.find(n); f != memo_.end()) return f->second;
  // The nodes passed on the way up, nearest first; reused from call to call.
  up_.clear();
  meeting m;
  for (html::node* x = n; x; x = x->parent()) {
    if (x != n) {
      if (auto c = chain_.find(x); c != chain_.end()) {
        m = meeting{x, nullptr, c->second};
        break;
      }
      if (auto f = memo_.find(x); f != memo_.end()) {
        m = f->second;
        break;
      }
    }
    up_.push_back(x);
    if (!x->parent()) break;  // another tree: no meeting
  }
  // Below the meeting node the first node passed is the one each of them meets it under. Only
  // nodes that may have children are remembered: a text is asked about by its own positions, which
  // the last meeting answers, and is nobody's parent.
  for (size_t i = up_.size(); i-- > 0;) {
    if (m.met && !m.below) m.below = up_[i];
    if (up_[i]->is_element()) memo_.emplace(up_[i], m);
  }
  return m;
}

bool position_order::follows(const html::node* na, int32_t pos, bool after, const bookmark& b) {
  if (auto r = follows_locally(na, place(pos, after), b.node.ptr(), entry(b))) return *r;
  return b > bookmark(const_cast<html::node*>(na), pos, after);
}

bool position_order::precedes(const bookmark& a, const html::node* nb, int32_t pos, bool after) {
  if (auto r = follows_locally(a.node.ptr(), entry(a), nb, place(pos, after))) return *r;
  return bookmark(const_cast<html::node*>(nb), pos, after) > a;
}

}  // namespace html
