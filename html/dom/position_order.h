// html::position_order: orders positions against one fixed position in document order, deciding
// each where the position's chain of ancestors meets the fixed one's, so that a walk through a
// tree of any depth compares in time proportional to its length rather than to its depth.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "html/dom/bookmark.h"

namespace html {

class position_order {
 public:
  // Orders against `ref`, taken as it is (normalize it first where the caller wants that).
  explicit position_order(const bookmark& ref);

  // -1, 0 or 1 as p's index path orders before, equal to or after the fixed position's; 1 for a
  // position that is not live or lies in another tree.
  int compare(const bookmark& p);

  // Drops what was learnt of the tree's shape (after the caller moved nodes).
  void forget();

  // Whether b follows the place {na, pos, after} in document order: decided locally for a step
  // inside a node, into a child or out to the parent, by whole paths otherwise.
  static bool follows(const html::node* na, int32_t pos, bool after, const bookmark& b);
  // Whether the place {nb, pos, after} follows a.
  static bool precedes(const bookmark& a, const html::node* nb, int32_t pos, bool after);

 private:
  struct meeting {
    html::node* met = nullptr;    // the first node of the fixed chain up from a node; null: none
    html::node* below = nullptr;  // the node's ancestor (or itself) just below it; null: on the chain
    int64_t entry = 0;            // the fixed position's path entry at the meeting node
  };
  meeting meet(html::node* n);

  bookmark ref_;
  std::unordered_map<const html::node*, int64_t> chain_;
  std::unordered_map<const html::node*, meeting> memo_;
  const html::node* met_for_ = nullptr;  // the node of the last compared position
  meeting met_;
  std::vector<html::node*> up_;  // meet's walk up, kept for its capacity
};

}  // namespace html
