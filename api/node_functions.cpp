// The node slots: any node of a document, not only elements. Reading slots work on the caller's
// thread; setting text, inserting and removing run on the UI thread of the view found through
// the node's parent (the node itself for removal), and directly when there is none.
#include "api/node_functions.h"

#include "api/dom_calls.h"
#include "html/dom/text.h"

namespace api {

namespace {

constexpr int32_t not_found = -1;

// Kinds as the table reports them; a comment is a text node too, so it is asked first.
int32_t kind_of(html::node* n) {
  if (n->is_comment()) return 2;
  if (n->is_text()) return 1;
  if (n->is_element()) return 0;
  return not_found;
}

bool is_character_node(html::node* n) { return n->is_comment() || n->is_text(); }

// The parent when the node is connected (a detached node remembers the document it left).
html::element* connected_parent(html::node* n) { return n->is_connected() ? n->parent() : nullptr; }

template <typename Step>
int32_t navigate(HNODE hn, HNODE* out, Step step) {
  if (!hn || !out) return 4;
  return guarded<int32_t>(4, [&] {
    held<html::node> hold(node_of(hn));
    html::node* found = step(hold.ptr());
    if (!found) return not_found;
    *out = node_handle(found);
    return 0;
  });
}

// Runs the work on the view's UI thread, or here when there is no view.
template <typename F>
int32_t in_view_or_here(html::view* v, F&& work) {
  if (!v) return work(static_cast<html::view*>(nullptr));
  return on_view_thread(v, [&] { return work(v); });
}

int32_t create_character_node(const VWCHAR* text, uint32_t length, HNODE* out, bool comment) {
  if (!text || !length || !out) return 4;
  return guarded<int32_t>(5, [&] {
    tool::wchars chars(text, length);
    html::node* n = comment ? static_cast<html::node*>(new html::comment(chars)) : new html::text(chars);
    n->add_ref_external();
    *out = node_handle(n);
    return 0;
  });
}

}  // namespace

int32_t node_add_ref(HNODE hn) {
  if (!hn) return 2;
  node_of(hn)->add_ref_external();
  return 0;
}

int32_t node_release(HNODE hn) {
  if (!hn) return 2;
  node_of(hn)->release_external();
  return 0;
}

int32_t node_from_element(HELEMENT he, HNODE* out) {
  if (!he || !out) return 4;
  *out = reinterpret_cast<HNODE>(he);
  return 0;
}

int32_t node_to_element(HNODE hn, HELEMENT* out) {
  if (!hn || !out) return 4;
  if (!node_of(hn)->is_element()) return not_found;
  *out = reinterpret_cast<HELEMENT>(hn);
  return 0;
}

int32_t node_first_child(HNODE hn, HNODE* out) {
  return navigate(hn, out, [](html::node* n) -> html::node* {
    if (!n->is_element()) return nullptr;
    auto* e = static_cast<html::element*>(n);
    return e->child_count() ? e->child(0) : nullptr;
  });
}

int32_t node_last_child(HNODE hn, HNODE* out) {
  return navigate(hn, out, [](html::node* n) -> html::node* {
    if (!n->is_element()) return nullptr;
    auto* e = static_cast<html::element*>(n);
    return e->child_count() ? e->child(e->child_count() - 1) : nullptr;
  });
}

int32_t node_next_sibling(HNODE hn, HNODE* out) {
  return navigate(hn, out, [](html::node* n) -> html::node* {
    html::element* p = connected_parent(n);
    return p ? p->child(n->node_index() + 1) : nullptr;
  });
}

int32_t node_prev_sibling(HNODE hn, HNODE* out) {
  return navigate(hn, out, [](html::node* n) -> html::node* {
    html::element* p = connected_parent(n);
    return p && n->node_index() > 0 ? p->child(n->node_index() - 1) : nullptr;
  });
}

int32_t node_parent(HNODE hn, HELEMENT* out) {
  if (!hn || !out) return 4;
  html::element* p = connected_parent(node_of(hn));
  if (!p) return not_found;
  *out = element_handle(p);
  return 0;
}

int32_t node_nth_child(HNODE hn, uint32_t n, HNODE* out) {
  if (!hn || !out) return 4;
  html::node* node = node_of(hn);
  if (!node->is_element()) return not_found;
  auto* e = static_cast<html::element*>(node);
  if (n >= uint32_t(e->child_count())) return 4;
  *out = node_handle(e->child(int(n)));
  return 0;
}

int32_t node_child_count(HNODE hn, uint32_t* count) {
  if (!hn || !count) return 4;
  html::node* n = node_of(hn);
  *count = n->is_element() ? uint32_t(static_cast<html::element*>(n)->child_count()) : 0;
  return 0;
}

int32_t node_type(HNODE hn, uint32_t* type) {
  if (!hn || !type) return 4;
  int32_t k = kind_of(node_of(hn));
  if (k == not_found) return not_found;
  *type = uint32_t(k);
  return 0;
}

int32_t node_get_text(HNODE hn, LPCWSTR_RECEIVER rcv, void* param) {
  if (!hn || !rcv) return 4;
  return guarded<int32_t>(4, [&] {
    held<html::node> hold(node_of(hn));
    if (!is_character_node(hold.ptr())) return not_found;
    tool::wstring chars(hold->chars());
    if (chars.length())
      rcv(chars.c_str(), uint32_t(chars.length()), param);
    else
      rcv(nullptr, 0, param);
    return 0;
  });
}

int32_t node_set_text(HNODE hn, const VWCHAR* text, uint32_t length) {
  if (!hn) return 4;
  if (!text && length) return 4;  // characters that are not there cannot be read
  return guarded<int32_t>(4, [&] {
    held<html::node> hold(node_of(hn));
    if (!is_character_node(hold.ptr())) return not_found;
    held<html::element> parent(connected_parent(hold.ptr()));
    tool::wstring chars(tool::wchars(text, text ? length : 0));
    return in_view_or_here(parent ? shown_view(parent.ptr()) : nullptr, [&](html::view* v) {
      hold->set_chars(chars.view(), v);
      if (v && parent) v->request_update(parent.ptr(), 4);
      return 0;
    });
  });
}

int32_t node_insert(HNODE hn, uint32_t where, HNODE what) {
  if (!hn || !what) return 4;
  return guarded<int32_t>(4, [&] {
    held<html::node> target(node_of(hn)), node(node_of(what));
    if (connected_parent(node.ptr())) return 2;
    held<html::element> parent(connected_parent(target.ptr()));
    return in_view_or_here(parent ? shown_view(parent.ptr()) : nullptr, [&](html::view* v) -> int32_t {
      switch (where) {
        case 0:
        case 1:
          if (!parent) return 3;
          parent->insert(target->node_index() + int(where), node.ptr(), v);
          return 0;
        case 2:
        case 3: {
          if (!target->is_element()) return 4;
          auto* e = static_cast<html::element*>(target.ptr());
          if (where == 2)
            e->append(node.ptr(), v);
          else
            e->insert(0, node.ptr(), v);
          return 0;
        }
        default:
          return 0;
      }
    });
  });
}

int32_t node_remove(HNODE hn, uint32_t finalize) {
  if (!hn) return 4;
  return guarded<int32_t>(4, [&] {
    held<html::node> hold(node_of(hn));
    // The view is not handed to the removal, so a removed element stays bound.
    return in_view_or_here(shown_view(hold.ptr()), [&](html::view*) {
      hold->detach(finalize != 0, nullptr);
      return 0;
    });
  });
}

int32_t create_text_node(const VWCHAR* text, uint32_t length, HNODE* out) {
  return create_character_node(text, length, out, false);
}

int32_t create_comment_node(const VWCHAR* text, uint32_t length, HNODE* out) {
  return create_character_node(text, length, out, true);
}

}  // namespace api
