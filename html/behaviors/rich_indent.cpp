// The rich-text editor's indentation: list items nest one level deeper (into a list of the
// previous item) or move one level out; other blocks go into a BLOCKQUOTE or out of their
// container. A selection of table cells indents nothing.
#include "html/behaviors/block_outdent.h"
#include "html/behaviors/position_tests.h"
#include "html/behaviors/rich_block_commands.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

bool is_attached(const html::bookmark& b) { return b.valid() && b.is_live() && b.node->document(); }

// The blocks to indent (each visited block's own block container) or to unindent (each visited
// block itself), the outermost only.
html::element_list collect_blocks(html::view* v, richtext_ctl& ed, const html::bookmark& anchor,
                                  const html::bookmark& caret, bool for_indent) {
  html::element_list out;
  ed.each_block_in_range(
      v, anchor, caret,
      [&](html::element* e, bool& skip) {
        html::element* b = for_indent ? e->block_container(false) : e;
        if (b && b != ed.root()) out.push(tool::handle<html::element>(b));
        skip = true;
        return false;
      },
      false);
  drop_nested_elements(out);
  return out;
}

bool usable(html::view* v, richtext_ctl& ed, const html::bookmark& anchor, const html::bookmark& caret) {
  if (!is_attached(anchor) || !is_attached(caret)) return false;
  ed.selection_kind(v);
  return !html::cell_range::is_multi_cell(ed);
}

}  // namespace

html::element* outdent_tidily(html::view* v, editing_ctx& ctx, action& act, html::element* e) {
  tool::handle<html::element> left(e->parent());
  html::element* out = outdent_block(v, ctx, act, e);
  if (left && live_parent(left) && left.ptr() != ctx.root() && is_blank_element(left))
    remove_blank_ancestors(v, ctx, act, left);
  return out;
}

void indent_block(html::view* v, editing_ctx& ctx, action& act, html::element* block, bool single) {
  tool::handle<html::element> b(block);
  if (b->tag_id() == html::tag::t_li) {
    html::element* before = b->previous_element_sibling();
    if (!before || before->tag_id() != html::tag::t_li) return;
    html::element* list = b->parent();
    check(list != nullptr, "li->parent");
    const int list_tag = list->tag_id();
    delete_node::exec(v, ctx, act, b);
    html::element* inner = before->last_element_child();
    if (inner && is_list_tag(inner->tag_id())) {
      insert_node::exec(v, ctx, act, inner, inner->child_count(), b);
    } else {
      tool::handle<html::element> nested(new html::element(uint32_t(list_tag)));
      insert_node::exec(v, ctx, act, before, before->child_count(), nested);
      insert_node::exec(v, ctx, act, nested, 0, b);
    }
    return;
  }
  if (single && b->is_text_block() && b->tag_id() != html::tag::t_blockquote) {
    morph_element::exec(v, ctx, act, b, html::tag::t_blockquote);
    return;
  }
  html::element* parent = b->parent();
  check(parent != nullptr, "block->parent");
  const int index = b->node_index();
  tool::handle<html::element> quote(new html::element(uint32_t(html::tag::t_blockquote)));
  insert_node::exec(v, ctx, act, parent, index, quote);
  delete_node::exec(v, ctx, act, b);
  insert_node::exec(v, ctx, act, quote, 0, b);
}

bool richtext_ctl::query_indent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret) {
  if (!usable(v, *this, anchor, caret)) return false;
  html::element_list blocks = collect_blocks(v, *this, anchor, caret, true);
  if (blocks.is_empty()) return false;
  for (const tool::handle<html::element>& b : blocks)
    if (b->tag_id() != html::tag::t_li || !b->previous_element_sibling()) return false;
  return true;
}

bool richtext_ctl::query_unindent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret) {
  if (!usable(v, *this, anchor, caret)) return false;
  html::element_list blocks = collect_blocks(v, *this, anchor, caret, false);
  if (blocks.is_empty()) return false;
  html::element* container = block_of(v, blocks[0]);
  for (const tool::handle<html::element>& b : blocks)
    if (b.ptr() == container || b->parent() == container || block_of(v, b) != container) return false;
  return true;
}

bool richtext_ctl::indent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret) {
  end_composition(v);
  if (!is_attached(anchor) || !is_attached(caret)) return false;
  html::element_list blocks = collect_blocks(v, *this, anchor, caret, true);
  if (blocks.is_empty()) return false;
  const size_t recorded = open_transaction ? open_transaction->atomic_count() : 0;
  bool changed = false;
  const bool ran = run_command(v, new range_action(*this, u"indent"), [&](action& act) {
    for (const tool::handle<html::element>& b : blocks) {
      const int tag = b->tag_id();
      if (tag == html::tag::t_dd) continue;
      if (tag == html::tag::t_dt)
        morph_element::exec(v, *this, act, b, html::tag::t_dd);
      else
        indent_block(v, *this, act, b, blocks.size() == 1);
    }
    changed = act.atomic_count() > (open_transaction ? recorded : 0);
    if (v) v->update_layout_now(false);
    return changed;
  });
  return ran && changed;
}

bool richtext_ctl::unindent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret) {
  end_composition(v);
  if (!is_attached(anchor) || !is_attached(caret)) return false;
  html::element_list blocks = collect_blocks(v, *this, anchor, caret, false);
  if (blocks.is_empty()) return false;
  if (blocks[0]->parent() == block_of(v, blocks[0])) return false;
  return run_command(v, new range_action(*this, u"unindent"), [&](action& act) {
    for (size_t i = blocks.size(); i-- > 0;) outdent_tidily(v, *this, act, blocks[i]);
    if (v) v->update_layout_now(false);
    return true;
  });
}

bool richtext_ctl::can_indent(html::view* v) { return query_indent(v, selection_ctx::anchor(), selection_ctx::caret()); }
bool richtext_ctl::can_unindent(html::view* v) {
  return query_unindent(v, selection_ctx::anchor(), selection_ctx::caret());
}
bool richtext_ctl::indent_selection(html::view* v) {
  const html::bookmark anchor = selection_ctx::anchor(), caret = selection_ctx::caret();
  return indent(v, anchor, caret);
}
bool richtext_ctl::unindent_selection(html::view* v) {
  const html::bookmark anchor = selection_ctx::anchor(), caret = selection_ctx::caret();
  return unindent(v, anchor, caret);
}

}  // namespace html::behavior
