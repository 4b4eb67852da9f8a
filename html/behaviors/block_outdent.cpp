// Outdenting blocks: the container a block leaves, where it goes and the tag it takes there are
// chosen by the first rule that fits (see outdent_block); the block then moves right after the
// container when it was its last child, right before it when it was its first, else between the
// two halves of the split container.
#include "html/behaviors/block_outdent.h"

#include "html/behaviors/position_tests.h"
#include "html/behaviors/structural_actions.h"
#include "html/behaviors/text_actions.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"

namespace html::behavior {

namespace {

namespace tag = html::tag;

// The last child of its parent when white-space texts after it are not counted.
bool is_last_in_container(html::element* e) {
  if (e->next_element_sibling()) return false;
  html::node* next = e->next_sibling();
  return !next || (next->is_text() && next->is_space());
}

// An element child of a kind that a paragraph does not hold (neither inline nor of no kind).
bool has_block_child(html::element* e) {
  for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling()) {
    const int kind = tag::type_of(c->tag_id());
    if (kind != tag::type_inline && kind != 0) return true;
  }
  return false;
}

// An item of a list nested inside an item of an outer list: E leaves its list P and P's item G
// and becomes an item of the outer list N between G and the part of G split off after it; the
// items that followed E become E's own nested list.
html::element* outdent_nested_item(html::view* v, editing_ctx& ctx, action& act, html::element* e,
                                   html::element* p, html::element* g, html::element* n) {
  tool::handle<html::element> hold(e);
  tool::handle<html::node> list = split_node::exec(v, ctx, act, p, e->node_index(), true);
  check(list && list->is_element(), "new_list");
  tool::handle<html::node> item = split_node::exec(v, ctx, act, g, list->node_index(), true);
  check(item && item->is_element(), "new_list_item");
  auto* l = static_cast<html::element*>(list.ptr());
  auto* r = static_cast<html::element*>(item.ptr());
  delete_node::exec(v, ctx, act, l);
  delete_node::exec(v, ctx, act, e);
  insert_node::exec(v, ctx, act, n, r->node_index(), e);
  insert_node::exec(v, ctx, act, e, 65535, l);
  if (is_blank_element(l)) delete_node::exec(v, ctx, act, l);
  if (is_blank_element(r)) delete_node::exec(v, ctx, act, r);
  return e;
}

// E out of K into X (K's parent): after K when E ends K, before K when it starts it, else between
// the halves of K split before E. E is K's child, or the child of K's child `via` (a term or
// description of a DL nested in a DT or DD).
void move_out(html::view* v, editing_ctx& ctx, action& act, html::element* e, html::element* k, html::element* x) {
  tool::handle<html::element> hold(e);
  html::element* via = e->parent() == k ? e : e->parent();
  const bool last = is_last_in_container(via) && is_last_in_container(e);
  const bool first = is_first_in_container(via) && is_first_in_container(e);
  if (last) {
    delete_node::exec(v, ctx, act, e);
    insert_node::exec(v, ctx, act, x, k->node_index() + 1, e);
    return;
  }
  if (first) {
    delete_node::exec(v, ctx, act, e);
    insert_node::exec(v, ctx, act, x, k->node_index(), e);
    return;
  }
  if (via == e) {
    tool::handle<html::node> w = split_node::exec(v, ctx, act, k, e->node_index(), false);
    if (!w) return;
    const int at = w->node_index();
    delete_node::exec(v, ctx, act, e);
    insert_node::exec(v, ctx, act, x, at, e);
    return;
  }
  // Two levels: cut before E up to and including K; E then starts the right-hand copy of K.
  html::bookmark before = e->position_in_parent(false);
  bool split = false;
  tool::handle<html::element> w = split_element_at(v, ctx, act, before, k, split, nullptr);
  html::element* copy_of_via = e->parent();
  delete_node::exec(v, ctx, act, e);
  insert_node::exec(v, ctx, act, x, w->node_index(), e);
  if (copy_of_via && copy_of_via != via && is_blank_element(copy_of_via)) remove_blank_ancestors(v, ctx, act, copy_of_via);
}

}  // namespace

html::element* outdent_block(html::view* v, editing_ctx& ctx, action& act, html::element* e) {
  if (!e) return nullptr;
  html::element* p = e->parent();
  html::element* g = p ? p->parent() : nullptr;
  if (!p || !g || p->is_document() || g->is_document()) return nullptr;
  const int te = e->tag_id(), tp = p->tag_id(), tg = g->tag_id();
  html::element* k = p;
  html::element* x = g;
  int t = te;
  if (te == tag::t_blockquote) {
    // A blockquote is its own container: it stays where it is.
    return e;
  } else if (tp == tag::t_blockquote) {
    t = tag::t_p;
  } else if (tp == tag::t_li) {
    t = tag::t_li;
  } else if (te == tag::t_li && is_list_tag(tg)) {
    t = tag::t_li;
  } else if (te == tag::t_li && g->parent() && !g->parent()->is_document() && is_list_tag(g->parent()->tag_id())) {
    return outdent_nested_item(v, ctx, act, e, p, g, g->parent());
  } else if (te == tag::t_li) {
    t = has_block_child(e) ? tag::t_div : tag::t_p;
  } else if (tg == tag::t_dd || tg == tag::t_dt) {
    k = g;
    x = g->parent();
    if (!x || x->is_document()) return nullptr;
    t = tg == tag::t_dd ? tag::t_dt : tag::t_dd;
  } else if (tp == tag::t_dd) {
    t = tag::t_dt;
  } else if (tp == tag::t_dt) {
    t = tag::t_dd;
  } else if (te == tag::t_dd || te == tag::t_dt) {
    t = tag::t_p;
  }
  tool::handle<html::element> hold(e), old_parent(p);
  move_out(v, ctx, act, e, k, x);
  if (t != e->tag_id()) morph_element::exec(v, ctx, act, e, t);
  remove_blank_ancestors(v, ctx, act, old_parent);
  return e;
}

html::element* outdent_empty_item(html::view* v, editing_ctx& ctx, action& act, html::element* e) {
  html::element* p = e ? e->parent() : nullptr;
  if (!p || !p->parent()) return nullptr;
  const int te = e->tag_id(), tp = p->tag_id();
  const bool item = te == tag::t_li && is_list_tag(tp);
  const bool term = (te == tag::t_dt || te == tag::t_dd) && tp == tag::t_dl;
  if (!item && !term && tp != tag::t_blockquote) return nullptr;
  return outdent_block(v, ctx, act, e);
}

void remove_blank_ancestors(html::view* v, editing_ctx& ctx, action& act, html::element* e) {
  html::element* top = ctx.root();
  tool::handle<html::element> at(e);
  while (at && at.ptr() != top && live_parent(at) && is_blank_element(at)) {
    tool::handle<html::element> up(at->parent());
    delete_node::exec(v, ctx, act, at);
    at = up;
  }
}

void drop_nested_elements(html::element_list& list) {
  for (size_t i = list.size(); i-- > 1;) {
    for (size_t j = i; j-- > 0;) {
      if (list[i].ptr() == list[j].ptr() || list[i]->is_inside(list[j].ptr(), true)) {
        list.remove(i);
        break;
      }
    }
  }
}

}  // namespace html::behavior
