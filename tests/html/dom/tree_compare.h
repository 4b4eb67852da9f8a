// Structural comparison of two trees for the reading and writing tests: node kinds, tags,
// attributes in order, characters and the synthetic state, with adjacent texts joined and empty
// ones ignored (a writer may merge or drop them). Walks with an explicit stack, so trees of any
// depth compare. Answers "" when equal, else where and how they differ.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/text.h"
#include "tool/array.h"

namespace tree_compare {

// One child as compared: an element, a comment, or a run of adjacent texts joined.
struct item {
  html::element* element = nullptr;
  bool comment = false;
  tool::array<char16_t> chars;
};

inline std::vector<item> items_of(html::element* e) {
  std::vector<item> out;
  bool in_text = false;
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* c = e->child(i);
    if (c->is_element()) {
      out.push_back({static_cast<html::element*>(c), false, {}});
      in_text = false;
    } else if (c->is_comment()) {
      out.push_back({nullptr, true, tool::array<char16_t>(c->chars())});
      in_text = false;
    } else {
      if (!in_text) out.push_back({nullptr, false, {}});
      out.back().chars.append(c->chars());
      in_text = true;
    }
  }
  std::vector<item> kept;
  for (item& it : out)
    if (it.element || it.comment || !it.chars.is_empty()) kept.push_back(std::move(it));
  return kept;
}

inline std::string differ(html::element* a, html::element* b) {
  std::vector<std::pair<html::element*, html::element*>> work{{a, b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    std::string where = "<" + std::to_string(x->tag_id()) + "> uid " + std::to_string(x->uid());
    if (x->tag_id() != y->tag_id()) return where + ": tags " + std::to_string(y->tag_id());
    if ((x->state & html::state_synthetic) != (y->state & html::state_synthetic)) return where + ": synthetic";
    if (x->attributes.size() != y->attributes.size()) return where + ": attribute count";
    for (size_t i = 0; i < x->attributes.size(); ++i) {
      const html::attribute_entry &p = x->attributes.item(ptrdiff_t(i)), &q = y->attributes.item(ptrdiff_t(i));
      if (p.name != q.name || !(p.value == q.value)) return where + ": attribute " + std::to_string(i);
    }
    std::vector<item> xs = items_of(x), ys = items_of(y);
    if (xs.size() != ys.size()) return where + ": child count " + std::to_string(xs.size()) + " vs " + std::to_string(ys.size());
    for (size_t i = 0; i < xs.size(); ++i) {
      if (bool(xs[i].element) != bool(ys[i].element) || xs[i].comment != ys[i].comment)
        return where + ": kind of child " + std::to_string(i);
      if (xs[i].element)
        work.push_back({xs[i].element, ys[i].element});
      else if (!(xs[i].chars == ys[i].chars))
        return where + ": characters of child " + std::to_string(i);
    }
  }
  return "";
}

}  // namespace tree_compare
