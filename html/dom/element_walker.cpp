// The element walker and the subtree iterator: steps over element children and siblings that
// never leave the root's subtree, and the filtering loops of both walks (no recursion).
#include "html/dom/element_walker.h"

#include "html/dom/element.h"

namespace html {

namespace {

// The next (previous) element sibling of the nearest ancestor-or-self below the root; null when the
// climb reaches the root or a detached element.
html::element* climb(html::element* e, html::element* root, bool forward) {
  for (html::element* at = e; at && at != root;) {
    html::element* sibling = forward ? at->next_element_sibling() : at->previous_element_sibling();
    if (sibling) return sibling;
    if (!at->is_connected()) return nullptr;
    at = at->parent();
  }
  return nullptr;
}

}  // namespace

html::element* element_walker::next_in_order(html::element* e, html::element* root) {
  if (!e) return nullptr;
  if (html::element* c = e->first_element_child()) return c;
  return climb(e, root, true);
}

html::element* element_walker::next_skipping_children(html::element* e, html::element* root) {
  return e ? climb(e, root, true) : nullptr;
}

html::element* element_walker::prev_in_order(html::element* e, html::element* root) {
  if (!e) return nullptr;
  if (html::element* c = e->last_element_child()) return c;
  return climb(e, root, false);
}

html::element* element_walker::prev_skipping_children(html::element* e, html::element* root) {
  return e ? climb(e, root, false) : nullptr;
}

namespace {

// Whether e is root or lies below it by the layout parent links.
bool in_layout_subtree(html::element* e, html::element* root) {
  for (html::element* at = e; at; at = at->owner_or_parent())
    if (at == root) return true;
  return false;
}

html::element* next_after_subtree(html::element* e, html::element* root) {
  if (e == root) return nullptr;
  if (html::element* n = e->next_visited()) return n;
  for (;;) {
    e = e->owner_or_parent();
    if (!e || e == root) return nullptr;
    if (html::element* n = e->next_visited()) return n;
  }
}

}  // namespace

html::element* layout_next_after(tool::handle<html::element> e, tool::handle<html::element> root) {
  if (!e || !root || !in_layout_subtree(e, root)) return nullptr;
  return next_after_subtree(e, root);
}

html::element* layout_next(tool::handle<html::element> e, tool::handle<html::element> root) {
  if (!e || !root || !in_layout_subtree(e, root)) return nullptr;
  if (html::element* c = e->first_visited()) return c;
  return next_after_subtree(e, root);
}

element_child_iterator::element_child_iterator(html::element* r, html::element* c) : root(r), current(c) {}

element_child_iterator::~element_child_iterator() {
  current = nullptr;
  root = nullptr;
}

bool element_child_iterator::next(html::element*& out) {
  tool::handle<html::element> c;
  // The element answered last (or the start element) must still be one of root's children.
  bool lost = current && (!root || current->parent() != root.ptr());
  if (state == start) {
    if (current && !lost) {
      state = walking;
      out = current;
      return true;
    }
    if (!lost && root) c = root->first_element_child();
  } else if (state == walking) {
    if (current && !lost) c = current->next_element_sibling();
  } else {
    state = start;
    return false;
  }
  current = c;
  if (!c) {
    state = start;
    return false;
  }
  state = walking;
  out = c;
  return true;
}

layout_descendant_iterator::layout_descendant_iterator(html::element* r, html::element* c) : root(r), current(c) {}

layout_descendant_iterator::~layout_descendant_iterator() {
  current = nullptr;
  root = nullptr;
}

bool layout_descendant_iterator::next(html::element*& out) {
  if (state == start) {
    if (current)
      current = layout_next(current, root);
    else
      current = root ? root->first_visited() : nullptr;
  } else if (state == walking) {
    if (!current) {
      state = start;
      return false;
    }
    if (skip_children) {
      skip_children = false;
      current = layout_next_after(current, root);
    } else {
      current = layout_next(current, root);
    }
  } else {
    state = start;
    return false;
  }
  if (!current) {
    state = start;
    return false;
  }
  state = walking;
  out = current;
  return true;
}

element_walker::element_walker(html::view* v, html::element* r, predicate a, predicate s)
    : view(v), root(r), accept(std::move(a)), skip(std::move(s)) {}

element_walker::~element_walker() {
  accept = nullptr;
  skip = nullptr;
  current = nullptr;
  root = nullptr;
}

bool element_walker::next(tool::handle<html::element>& out) {
  if (!root) return false;
  tool::handle<html::element> candidate;
  if (state == not_started) {
    if (!current)
      candidate = forward ? root->first_element_child() : root->last_element_child();
    else
      candidate = forward ? next_in_order(current, root) : prev_in_order(current, root);
  } else {
    if (!current) {
      state = not_started;
      return false;
    }
    bool fwd = state == walking_forward;
    if (skip_children)
      candidate = fwd ? next_skipping_children(current, root) : prev_skipping_children(current, root);
    else
      candidate = fwd ? next_in_order(current, root) : prev_in_order(current, root);
  }
  bool fwd = state == not_started ? forward : state == walking_forward;
  while (candidate) {
    if (skip && skip(view, candidate)) {
      candidate = fwd ? next_skipping_children(candidate, root) : prev_skipping_children(candidate, root);
      continue;
    }
    if (accept && !accept(view, candidate)) {
      candidate = fwd ? next_in_order(candidate, root) : prev_in_order(candidate, root);
      continue;
    }
    current = candidate;
    state = fwd ? walking_forward : walking_backward;
    out = candidate;
    return true;
  }
  state = not_started;  // current stays: a further step finds nothing after it
  return false;
}

subtree_iterator::subtree_iterator(html::element* r, filter f, void* arg, bool skip_inside)
    : argument(arg), root(r), tests(std::move(f)), skip_inside_yielded(skip_inside) {}

subtree_iterator::~subtree_iterator() = default;

bool subtree_iterator::next(tool::handle<html::element>& out) {
  if (!root || finished) return false;
  tool::handle<html::element> candidate;
  if (state == not_started) {
    candidate = root->first_element_child();
  } else {
    candidate = skip_inside_yielded ? element_walker::next_skipping_children(current, root)
                                    : element_walker::next_in_order(current, root);
  }
  while (candidate) {
    if (tests.skip && tests.skip(argument, candidate)) {
      candidate = element_walker::next_skipping_children(candidate, root);
      continue;
    }
    if (!tests.accept || tests.accept(argument, candidate)) {
      current = candidate;
      state = suspended;
      out = candidate;
      return true;
    }
    candidate = element_walker::next_in_order(candidate, root);
  }
  state = not_started;
  current = nullptr;
  finished = true;
  return false;
}

}  // namespace html
