// The document order of positions against a model: random small trees under a document, every
// live position listed from the definition (before child i, the child's own places, after child i;
// two places for an empty element and for each character), then the order, the comparisons, range
// membership, path round trips, the same-place pairs and range iterator slices checked against
// the list's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dom_fixture.h"
#include "html/dom/range_iterator.h"

using namespace dom_test;
using html::bookmark;

namespace {

// A random tree under a document and its positions in document order.
struct model {
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/order.htm"), html::tag::t_html)};
  std::vector<bookmark> places;
  // Each node's start and end as indexes into `places`.
  std::map<html::node*, std::pair<size_t, size_t>> ends;
  std::vector<html::element*> elements;
  std::mt19937 rng;

  explicit model(uint32_t seed) : rng(seed) {
    // One root element, as in every document: places on the document itself are never live, so
    // no walk goes from one top-level subtree into another.
    html::element* root = add(doc, make("div"));
    grow(root, 1);
    list(root);
  }

  int pick(int n) { return int(rng() % uint32_t(n)); }

  void grow(html::element* e, int depth) {
    elements.push_back(e);
    if (depth >= 6) return;
    static const char* const tags[] = {"div", "span", "p", "b", "i"};
    static const char16_t units[] = {u'a', u'b', u' ', u'\u00e9', u'\u4e2d', u'\u0416'};
    const int n = pick(5);  // 0 to 4 children
    for (int i = 0; i < n; ++i) {
      if (pick(2)) {
        std::u16string s;
        for (int k = 0, len = 1 + pick(3); k < len; ++k) s += units[pick(6)];
        e->append(text(s.c_str()), nullptr);
      } else {
        grow(add(e, make(tags[pick(5)])), depth + 1);
      }
    }
  }

  // The places of the node, by the definition.
  void list(html::node* n) {
    const size_t first = places.size();
    if (n->is_element()) {
      auto* e = static_cast<html::element*>(n);
      if (e->child_count() == 0) {
        places.emplace_back(e, 0, false);
        places.emplace_back(e, 0, true);
      }
      for (int i = 0; i < e->child_count(); ++i) {
        places.emplace_back(e, i, false);
        list(e->child(i));
        places.emplace_back(e, i, true);
      }
    } else {
      for (int32_t i = 0; i < int32_t(n->chars().length); ++i) {
        places.emplace_back(n, i, false);
        places.emplace_back(n, i, true);
      }
    }
    ends[n] = {first, places.size() - 1};
  }

  std::string name(size_t i) const {
    const bookmark& b = places[i];
    return std::string(b.node->is_element() ? "e" : "t") + std::to_string(b.node->uid()) + "." +
           std::to_string(b.pos) + (b.after ? "+" : "") + " #" + std::to_string(i);
  }
};

constexpr uint32_t seeds = 40;

TEST(PositionOrderModel, ComparisonsFollowTheListedOrder) {
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    model m(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(m.places.size()) + " places");
    const std::vector<bookmark>& p = m.places;
    for (size_t i = 0; i < p.size(); ++i) {
      ASSERT_TRUE(p[i].is_live()) << m.name(i);
      for (size_t j = 0; j < p.size(); ++j) {
        ASSERT_EQ(p[i] < p[j], i < j) << m.name(i) << " < " << m.name(j);
        ASSERT_EQ(p[i] > p[j], i > j) << m.name(i) << " > " << m.name(j);
        ASSERT_EQ(p[i] <= p[j], i <= j) << m.name(i) << " <= " << m.name(j);
        ASSERT_EQ(p[i] >= p[j], i >= j) << m.name(i) << " >= " << m.name(j);
      }
    }
    // Range membership on sampled triples, with the ends given either way round.
    for (int k = 0; k < 400; ++k) {
      const size_t a = m.pick(int(p.size())), b = m.pick(int(p.size())), x = m.pick(int(p.size()));
      const bool inside = std::min(a, b) <= x && x < std::max(a, b);
      ASSERT_EQ(p[x].is_in_range(p[a], p[b]), inside) << m.name(x) << " in " << m.name(a) << ", " << m.name(b);
    }
  }
}

TEST(PositionOrderModel, PathsRoundTripBelowEveryAncestor) {
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    model m(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (size_t i = 0; i < m.places.size(); ++i) {
      const bookmark& b = m.places[i];
      html::index_path top;
      b.path_from(top, nullptr);
      ASSERT_EQ(top[0], -2) << m.name(i);  // the document is in no child list
      // Below the document and below each element that holds the position.
      std::vector<html::element*> roots = {m.doc.ptr()};
      for (html::element* e : m.elements)
        if (b.node.ptr() != e && b.node->is_inside(e, false)) roots.push_back(e);
      for (html::element* root : roots) {
        html::index_path below;
        b.path_from(below, root);
        // The top path without the entries down to the root and the root's own.
        html::index_path to_root;
        bookmark(root, 0, false).path_from(to_root, nullptr);
        const size_t skip = root == m.doc.ptr() ? 1 : to_root.size() - 1;
        ASSERT_EQ(std::vector<int32_t>(below.head(), below.head() + below.size()),
                  std::vector<int32_t>(top.head() + skip, top.head() + top.size()))
            << m.name(i);
        ASSERT_TRUE(bookmark::from_path(below, root) == b) << m.name(i);
      }
      // A position on an element root itself: its path below that root is its last entry alone.
      if (b.node->is_element()) {
        html::index_path own;
        b.path_from(own, static_cast<html::element*>(b.node.ptr()));
        ASSERT_EQ(own.size(), 1u);
        ASSERT_TRUE(bookmark::from_path(own, static_cast<html::element*>(b.node.ptr())) == b);
      }
    }
  }
}

TEST(PositionOrderModel, SamePlaceExactlyForTheStatedPairs) {
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    model m(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::set<std::pair<size_t, size_t>> same;
    for (size_t i = 0; i < m.places.size(); ++i) same.insert({i, i});
    // The end of each node against the start of its next sibling, both ways.
    for (const auto& [n, e] : m.ends) {
      html::node* next = n->next_sibling();
      if (!next) continue;
      const size_t a = e.second, b = m.ends.at(next).first;
      same.insert({a, b});
      same.insert({b, a});
    }
    for (size_t i = 0; i < m.places.size(); ++i)
      for (size_t j = 0; j < m.places.size(); ++j)
        ASSERT_EQ(m.places[i].is_same_place(m.places[j]), same.count({i, j}) == 1) << m.name(i) << " ~ " << m.name(j);
  }
}

TEST(PositionOrderModel, RangeIteratorsAnswerTheSliceBothWays) {
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    model m(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<size_t> clear;  // the places with the after flag clear
    for (size_t i = 0; i < m.places.size(); ++i)
      if (!m.places[i].after) clear.push_back(i);
    for (int k = 0; k < 60; ++k) {
      size_t a = clear[size_t(m.pick(int(clear.size())))], b = clear[size_t(m.pick(int(clear.size())))];
      if (a > b) std::swap(a, b);
      std::vector<size_t> forward, backward;
      for (bool fwd : {true, false}) {
        html::range_iterator it(m.places[fwd ? a : b], m.places[fwd ? b : a], fwd);  // given either way
        std::vector<size_t>& got = fwd ? forward : backward;
        bookmark at;
        while (it.next(at) && got.size() <= m.places.size()) {
          size_t found = m.places.size();
          for (size_t i = 0; i < m.places.size(); ++i)
            if (m.places[i] == at) found = i;
          got.push_back(found);
        }
      }
      std::vector<size_t> slice;
      for (size_t i = a; i < b; ++i) slice.push_back(i);
      ASSERT_EQ(forward, slice) << m.name(a) << " to " << m.name(b);
      std::reverse(slice.begin(), slice.end());
      ASSERT_EQ(backward, slice) << m.name(a) << " to " << m.name(b);
    }
  }
}

}  // namespace
