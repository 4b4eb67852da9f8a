// The rich-text editor's block format commands: retagging the selected text blocks (P to H2),
// wrapping the selection or its blocks into an element of a tag (a BLOCKQUOTE), and turning the
// elements of a tag around the selection back into paragraphs.
#include "html/behaviors/block_outdent.h"
#include "html/behaviors/range_wrap.h"
#include "html/behaviors/rich_block_commands.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

bool contains(const html::element_list& list, const html::element* e) {
  for (const tool::handle<html::element>& have : list)
    if (have.ptr() == e) return true;
  return false;
}

// A TEXT element the layout made around a run of inline children.
bool is_anonymous_text(const html::element* e) {
  return e->tag_id() == html::tag::t_text && (e->flags & html::flag_generated);
}

html::node_list children_of(html::element* e) {
  html::node_list out;
  for (int i = 0; i < e->child_count(); ++i) out.push(tool::handle<html::node>(e->child(i)));
  return out;
}

}  // namespace

// ---- Morph

bool richtext_ctl::morph_block(html::view* v, const html::bookmark& end_a, const html::bookmark& end_b, int tag,
                               bool apply) {
  end_composition(v);
  html::element_list blocks;
  each_block_in_range(
      v, end_a, end_b,
      [&](html::element* e, bool& skip) {
        html::element* b = e->block_container(false);
        if (!b || !b->is_text_block()) return false;
        skip = true;
        if (b->tag_id() != tag && !contains(blocks, b)) blocks.push(tool::handle<html::element>(b));
        return false;
      },
      false);
  if (!apply) return !blocks.is_empty();
  if (blocks.is_empty()) return true;
  return run_command(v, new range_action(*this, u"morph block"), [&](action& act) {
    for (size_t i = blocks.size(); i-- > 0;) {
      html::element* b = blocks[i];
      if (block_of(v, b) == b) {
        // A cell (or the root) keeps its tag: its content goes into a new element of the tag.
        tool::handle<html::element> inner(new html::element(uint32_t(tag)));
        html::node_list kids = children_of(b);
        if (!kids.is_empty()) delete_nodes_range::exec(v, *this, act, b, 0, b->child_count());
        insert_node::exec(v, *this, act, b, 0, inner);
        if (!kids.is_empty()) insert_nodes::exec(v, *this, act, inner, 0, kids);
      } else if (is_anonymous_text(b)) {
        tool::handle<html::element> inner(new html::element(uint32_t(tag)));
        html::node_list kids = children_of(b);
        for (int k = b->child_count(); k-- > 0;) delete_node::exec(v, *this, act, b->child(k));
        insert_node::exec(v, *this, act, b, 0, inner);
        if (!kids.is_empty()) insert_nodes::exec(v, *this, act, inner, 0, kids);
      } else {
        morph_element::exec(v, *this, act, b, tag);
      }
    }
    if (v) v->update_layout_now(false);
    return true;
  });
}

// ---- Wrap

bool apply_block_tag(html::view* v, editing_ctx& ctx, action& act, html::element* block, int tag, bool single) {
  tool::handle<html::element> b(block);
  if (html::element* before = b->previous_element_sibling(); before && before->tag_id() == tag) {
    delete_node::exec(v, ctx, act, b);
    insert_node::exec(v, ctx, act, before, before->child_count(), b);
  } else if (single && b->is_text_block() && b->tag_id() != tag) {
    morph_element::exec(v, ctx, act, b, tag);
  } else {
    html::element* parent = b->parent();
    check(parent != nullptr, "block->parent");
    const int index = b->node_index();
    tool::handle<html::element> wrapper(new html::element(uint32_t(tag)));
    delete_node::exec(v, ctx, act, b);
    insert_node::exec(v, ctx, act, parent, index, wrapper);
    insert_node::exec(v, ctx, act, wrapper, 0, b);
  }
  return true;
}

bool richtext_ctl::wrap_block(html::view* v, html::bookmark start, html::bookmark end, int tag) {
  end_composition(v);
  if (!start.is_live() || !end.is_live()) return false;
  html::element* holder = block_at(v, start);
  if (!holder || holder != block_at(v, end)) return false;
  if (start > end) html::bookmark::swap(start, end);
  if (start.node->block_container(false) == holder) {
    // Inline content directly in the root or a cell: exactly the range is wrapped.
    tool::handle<html::element> wrapper(new html::element(uint32_t(tag)));
    html::bookmark from = start, to = end;
    const bool ran = run_command(v, new range_action(*this, u"wrap block"), [&](action& act) {
      if (!wrap_range(v, *this, act, from, to, wrapper)) return false;
      if (v) v->update_layout_now(false);
      set_selection(v, to, from);
      return true;
    });
    return ran;
  }
  html::element_list blocks;
  each_block_in_range(
      v, start, end,
      [&](html::element* e, bool& skip) {
        html::element* b = e->block_container(false);
        if (b && b != holder && b->is_inside(holder, false)) {
          blocks.push(tool::handle<html::element>(b));
          skip = true;
        }
        return false;
      },
      false);
  drop_nested_elements(blocks);
  if (blocks.is_empty()) return false;
  return run_command(v, new range_action(*this, u"apply block"), [&](action& act) {
    for (const tool::handle<html::element>& b : blocks) apply_block_tag(v, *this, act, b, tag, blocks.size() == 1);
    if (v) v->update_layout_now(false);
    return true;
  });
}

// ---- Reset

html::element* reset_to_paragraph(html::view* v, editing_ctx& ctx, action& act, html::element* e) {
  tool::handle<html::element> hold(e);
  tool::handle<html::element> parent(e->parent());
  check(parent != nullptr, "e->parent");
  const int index = e->node_index();
  delete_node::exec(v, ctx, act, e);
  insert_node::exec(v, ctx, act, parent, index, e);
  if (e->tag_id() != html::tag::t_p) morph_element::exec(v, ctx, act, e, html::tag::t_p);
  remove_blank_ancestors(v, ctx, act, parent);
  return e;
}

bool richtext_ctl::reset_block(html::view* v, html::bookmark start, html::bookmark end, int tag) {
  end_composition(v);
  if (!start.is_live() || !end.is_live()) return false;
  if (start > end) html::bookmark::swap(start, end);
  html::element_list found;
  each_block_in_range(
      v, start, end,
      [&](html::element* e, bool&) {
        html::element* limit = block_of(v, e);
        for (html::element* at = e; at && at != limit && !at->is_document(); at = at->parent())
          if (at->tag_id() == tag) {
            found.push(tool::handle<html::element>(at));
            break;
          }
        return false;
      },
      false);
  drop_nested_elements(found);
  if (found.is_empty()) return false;
  return run_command(v, new range_action(*this, u"reset block"), [&](action& act) {
    for (size_t i = found.size(); i-- > 0;) reset_to_paragraph(v, *this, act, found[i]);
    if (v) v->update_layout_now(false);
    return true;
  });
}

}  // namespace html::behavior
