// The position tests of typing and breaks; every walk up the tree is a loop.
#include "html/behaviors/position_tests.h"

#include "html/behaviors/text_actions.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"

namespace html::behavior {

namespace {

using namespace html::tag;

constexpr int flow_container_tags[] = {t_div, t_td, t_th, t_blockquote, t_caption, t_address,
                                       t_fieldset, t_legend, t_dd, t_dt, t_li};

int tag_of(const html::element* e) { return e ? e->tag_id() : 0; }

bool is_block_kind(int kind) { return kind == type_replaced || kind == type_block || kind == type_cell; }

// The element holding the position: its node when that is an element, else the node's parent.
html::element* containing_element(const html::bookmark& pos) {
  html::node* n = pos.node.ptr();
  if (!n) return nullptr;
  if (n->is_element()) return static_cast<html::element*>(n);
  html::element* p = n->parent();
  return p && !p->is_document() ? p : nullptr;
}

bool is_live(const html::bookmark& pos) { return pos.is_live() && pos.node->is_connected(); }

}  // namespace

bool is_flow_container_tag(int tag) {
  for (int t : flow_container_tags)
    if (t == tag) return true;
  return false;
}

bool is_list_tag(int tag) { return tag == t_ul || tag == t_ol || tag == t_menu || tag == t_dir; }

bool is_in_pre(html::view*, const html::bookmark& pos) {
  if (!is_live(pos)) return false;
  html::element* tb = pos.node->text_block_container();
  return tb && tb->tag_id() == t_pre;
}

bool is_first_in_container(html::element* e) {
  if (e->previous_element_sibling()) return false;
  html::node* prev = e->previous_sibling();
  return !prev || (prev->is_text() && prev->is_space());
}

bool needs_block_for_text(html::view* v, const html::bookmark& pos) {
  if (is_live(pos) && pos.node->is_caret_stop_forward(v, pos)) return false;
  if (!pos.node || !pos.node->is_element()) return false;
  html::element* e = containing_element(pos);
  if (!e || e->is_inline(v)) return false;
  if (is_first_in_container(e)) {
    html::element* p = e->parent();
    return !(p && is_flow_container_tag(p->tag_id()));
  }
  return true;
}

html::element* inline_run_container(html::view*, html::bookmark& pos, html::element* scope) {
  for (;;) {
    if (!is_live(pos)) return nullptr;
    html::element* e = containing_element(pos);
    if (!e) return nullptr;
    if (e == scope) {
      if (!pos.node->is_text()) pos = scope->end_position();
      return scope;
    }
    const int kind = type_of(e->tag_id());
    html::element* parent = live_parent(e);
    if (kind == type_table || kind == type_row_group || kind == type_row) {
      if (!parent) return nullptr;
      pos = html::bookmark(parent, e->node_index(), true);
      continue;
    }
    if (is_block_kind(kind)) {
      if (is_list_tag(e->tag_id())) {
        if (!parent) return nullptr;
        const int at = pos.node.ptr() == e ? pos.index() + (pos.after ? 1 : 0) : -1;
        if (at == 0)
          pos = html::bookmark(parent, e->node_index(), false);
        else if (at >= e->child_count())
          pos = html::bookmark(parent, e->node_index(), true);
        else
          return nullptr;
        continue;
      }
      if (parse_flags_of(e->tag_id()) < 2) return e;
    }
    if (kind == type_replaced || kind == type_inline) return pos.node->text_block_container();
    if (!parent) return nullptr;
    pos = html::bookmark(parent, e->node_index(), true);
  }
}

bool step_out_to_container(html::bookmark& pos) {
  if (!is_live(pos)) return false;
  html::node* n = pos.node.ptr();
  html::element* p = live_parent(n);
  if (!p) return false;
  const int at = pos.index() + (pos.after ? 1 : 0);
  html::bookmark moved;
  if (at <= 0)
    moved = html::bookmark(p, n->node_index(), false);
  else if (at >= node_length(n))
    moved = html::bookmark(p, n->node_index(), true);
  else
    return false;
  if (!is_flow_container_tag(p->tag_id())) return false;
  pos = moved;
  return true;
}

tool::handle<html::element> new_sibling_block(html::element* e) {
  int t = tag_of(e);
  int next = t == t_dd ? t_dt : t == t_dt ? t_dd : t == t_li ? t_li : t_p;
  return tool::handle<html::element>(new html::element(uint32_t(next)));
}

html::element* enclosing_split_block(html::element* e, html::element* scope) {
  for (; e; e = e->parent()) {
    if (e == scope) return scope;
    if (e->is_document()) return nullptr;
    const int kind = type_of(e->tag_id());
    if (is_block_kind(kind)) {
      if (is_list_tag(e->tag_id())) return nullptr;
      const int model = content_model_of(e->tag_id());
      if (model == model_block_inside || model == model_inline_inside) return e;
    }
  }
  return nullptr;
}

}  // namespace html::behavior
