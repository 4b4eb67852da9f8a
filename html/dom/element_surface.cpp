// The drawing surface of a view was dropped (a device error): every element of a subtree hears it
// once, children before their parent. The walk keeps its own stack, so a deeply nested tree does
// not exhaust the thread's.
#include <unordered_set>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/tree_walk.h"

namespace html {

bool element_class::on_surface_changed(html::element*, html::view*) const { return false; }

namespace {

// One element of the walk: its children, deduplicated (a list for a few, a hash set beyond
// seven), and the next one to visit.
struct visit_frame {
  tool::handle<html::element> element;
  std::vector<tool::handle<html::element>> children;  // held: a hook may remove elements
  size_t next = 0;
};

void gather_children(html::element* e, std::vector<tool::handle<html::element>>& out) {
  const bool many = e->children.size() > 7;
  std::unordered_set<html::element*> seen;
  auto add = [&](html::element* c) {
    if (!c) return;
    if (many) {
      if (!seen.insert(c).second) return;
    } else {
      for (const tool::handle<html::element>& x : out)
        if (x.ptr() == c) return;
    }
    out.emplace_back(c);
  };
  // The rendered children: the generated parts and the element children the layout shows.
  if (const html::css_content* g = e->rare().generated.ptr()) {
    add(g->before.ptr());
    add(g->marker.ptr());
    add(g->shade.ptr());
  }
  for (size_t i = 0; i < e->children.size(); ++i) add(as_element(e->children[i].ptr()));
  if (const html::css_content* g = e->rare().generated.ptr()) add(g->after.ptr());
  // Then the document children (those not rendered are still told).
  for (size_t i = 0; i < e->children.size(); ++i) add(as_element(e->children[i].ptr()));
}

}  // namespace

bool element::notify_subtree_post_order(html::view* v) {
  tool::handle<html::element> hold(this);
  std::vector<visit_frame> stack;
  stack.push_back(visit_frame{hold, {}, 0});
  gather_children(this, stack.back().children);
  bool answer = false;
  while (!stack.empty()) {
    visit_frame& top = stack.back();
    if (top.next < top.children.size()) {
      visit_frame f{std::move(top.children[top.next++]), {}, 0};
      gather_children(f.element.ptr(), f.children);
      stack.push_back(std::move(f));
      continue;
    }
    tool::handle<html::element> done = std::move(top.element);
    stack.pop_back();
    answer = done->on_surface_changed(v);
  }
  return answer;
}

}  // namespace html
