// The inline span commands of the rich-text editor: wrapping the selection into spans of a tag,
// unwrapping the spans of some tags, toggling between the two by what the selection holds, and
// pulling one element out, each one undoable step. A
// selection is split into one range per text block (never wrapping across a block's edge), and a
// selection of several table cells into one range per cell. At a collapsed caret nothing is
// wrapped: the request waits in the pending lists for the text typed next.
#include "html/behaviors/range_wrap.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/range_iterator.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

// The text block a position lies in: its node when that is one, else the block laying out the
// node's line.
html::element* text_block_at(const html::bookmark& pos) {
  html::node* n = pos.node.ptr();
  if (!n) return nullptr;
  if (n->is_element() && static_cast<html::element*>(n)->is_text_block()) return static_cast<html::element*>(n);
  return n->text_block_container();
}

html::element* containing_element(html::node* n) { return n->is_element() ? static_cast<html::element*>(n) : n->parent(); }

// The text blocks from `first` to `last` in document order below their common ancestor; the
// blocks' own contents are not entered.
html::element_list text_blocks_between(html::element* first, html::element* last, const html::bookmark& start,
                                       const html::bookmark& end) {
  html::element_list out;
  html::element* top = html::node::common_parent(containing_element(start.node), containing_element(end.node));
  if (!top) return out;
  bool inside = false;
  tool::array<html::element*> stack;
  stack.push(top);
  while (!stack.is_empty()) {
    html::element* e = stack.pop();
    if (e == first) inside = true;
    if (e != top && e->is_text_block()) {
      if (inside) out.push(tool::handle<html::element>(e));
      if (e == last) break;
      continue;
    }
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c->is_element()) stack.push(static_cast<html::element*>(c));
  }
  return out;
}

tool::wstring command_name(const char16_t* head, int tag, const char16_t* tail) {
  tool::wstring name(head);
  name += tool::wstring(html::tag::name_of(tag).view());
  name += tool::wchars(tail);
  return name;
}

}  // namespace

bool richtext_ctl::selected_cells(html::view* v, html::element_list& cells) {
  cells.clear();
  if (selection_kind(v) != 4 || !html::cell_range::is_multi_cell(*this)) return false;
  for (const tool::handle<html::element>& e : selected)
    if (e && e->is_table_cell()) cells.push(e);
  return !cells.is_empty();
}

bool richtext_ctl::add_pending_span(html::view* v, int tag) {
  tag_slice one(&tag, 1);
  if (pending_spans.apply_has_any(one)) return false;
  if (!pending_spans.drop_remove_list_with_any(one)) pending_spans.apply_tags.push(tag);
  post(v, html::UI_STATE_CHANGED, 0);
  return true;
}

bool richtext_ctl::add_pending_removal(html::view* v, tag_slice tags) {
  if (pending_spans.remove_has_any(tags)) return false;
  if (!pending_spans.drop_first_apply_tag(tags)) pending_spans.remove_lists.push(tool::array<int>(tags));
  post(v, html::UI_STATE_CHANGED, 0);
  return true;
}

bool richtext_ctl::apply_span_in_range(html::view* v, action& act, html::bookmark& start, html::bookmark& end, int tag,
                                       const html::attribute_list& attrs) {
  html::element* tb_start = text_block_at(start);
  html::element* tb_end = text_block_at(end);
  check(tb_start && tb_end, "tb_start && tb_end");
  check(start.valid() && end.valid(), "start.valid() && end.valid()");
  if (tb_start == tb_end) {
    wrap_range_with_tag(v, *this, act, start, end, tag, attrs);
    return true;
  }
  // Every range is collected before the first wrap changes the tree.
  html::element_list blocks = text_blocks_between(tb_start, tb_end, start, end);
  tool::array<html::selection_range> ranges;
  for (const tool::handle<html::element>& b : blocks) {
    html::bookmark from = b.ptr() == tb_start ? start : b->start_position();
    html::bookmark to = b.ptr() == tb_end ? end : b->end_position();
    ranges.push(html::selection_range(from, to));
  }
  for (size_t i = 0; i < ranges.size(); ++i) {
    html::selection_range& r = ranges[i];
    check(r.caret.valid() && r.anchor.valid(), "first.valid() && end.valid()");
    wrap_range_with_tag(v, *this, act, r.caret, r.anchor, tag, attrs, false);
  }
  if (v) v->flush_updates_now();
  if (!ranges.is_empty()) {
    start = ranges[0].caret;
    end = ranges[ranges.size() - 1].anchor;
  }
  return true;
}

bool richtext_ctl::remove_spans_in_blocks(html::view* v, action& act, html::bookmark& start, html::bookmark& end,
                                          tag_slice tags, const html::attribute_list& attrs) {
  html::element* tb_start = text_block_at(start);
  html::element* tb_end = text_block_at(end);
  check(tb_start && tb_end, "tb_start && tb_end");
  if (tb_start == tb_end) {
    remove_spans_in_range(v, *this, act, tb_start, start, end, tags, attrs);
    return true;
  }
  html::element_list blocks = text_blocks_between(tb_start, tb_end, start, end);
  for (const tool::handle<html::element>& b : blocks) {
    const bool has_start = b.ptr() == tb_start, has_end = b.ptr() == tb_end;
    html::bookmark from = has_start ? start : b->start_position();
    html::bookmark to = has_end ? end : b->end_position();
    remove_spans_in_range(v, *this, act, b, from, to, tags, attrs, false);
    if (has_start) start = from;
    if (has_end) end = to;
  }
  if (v) v->flush_updates_now();
  return true;
}

// Runs a span change over the selection, or over each selected cell, as one named step (or into
// an open script transaction) that leaves the changed range selected with the caret at its start.
bool richtext_ctl::run_span_change(html::view* v, const tool::wstring& name,
                                   const std::function<void(action&, html::bookmark&, html::bookmark&)>& change) {
  html::selection_range sel = ordered_range();
  html::element_list cells;
  selected_cells(v, cells);
  return run_command(v, new range_action(*this, name.view()), [&](action& act) {
    html::bookmark start = sel.caret, end = sel.anchor;
    if (!cells.is_empty()) {
      for (size_t i = 0; i < cells.size(); ++i) {
        html::bookmark from = cells[i]->start_position(), to = cells[i]->end_position();
        change(act, from, to);
        if (i == 0) start = from;
        if (i + 1 == cells.size()) end = to;
      }
    } else {
      change(act, start, end);
    }
    set_selection(v, start, end);
    return true;
  });
}

bool richtext_ctl::apply_span(html::view* v, int tag, const html::attribute_list& attrs) {
  end_composition(v);
  const html::bookmark c = selection_ctx::caret();
  if (c.valid() && c == selection_ctx::anchor()) return add_pending_span(v, tag);
  return run_span_change(v, command_name(u"apply <", tag, u"> span"),
                         [&](action& act, html::bookmark& from, html::bookmark& to) {
                           apply_span_in_range(v, act, from, to, tag, attrs);
                         });
}

bool richtext_ctl::remove_spans(html::view* v, tag_slice tags, const html::attribute_list& attrs) {
  end_composition(v);
  if (tags.length == 0) return false;
  const html::bookmark c = selection_ctx::caret();
  if (c.valid() && c == selection_ctx::anchor()) return add_pending_removal(v, tags);
  return run_span_change(v, command_name(u"remove <", tags[0], u"> spans"),
                         [&](action& act, html::bookmark& from, html::bookmark& to) {
                           remove_spans_in_blocks(v, act, from, to, tags, attrs);
                         });
}

html::element* richtext_ctl::find_span(html::view* v, tag_slice tags, const html::attribute_list& attrs) {
  span_filter filter;
  filter.tags = tags;
  filter.attrs = &attrs;
  html::element* editor = element_;
  html::element* found = nullptr;
  // From the element holding the node up to, not including, the node's text block.
  each_selected_element(v, [&](html::node* n, bool&) {
    html::element* block = n->is_element() && static_cast<html::element*>(n)->is_text_block()
                               ? static_cast<html::element*>(n)
                               : n->text_block_container();
    for (html::element* e = containing_element(n); e && e != block && e != editor && !e->is_document(); e = e->parent())
      if (filter.matches(e)) {
        found = e;
        return true;
      }
    return false;
  });
  return found;
}

bool richtext_ctl::toggle_span(html::view* v, tag_slice tags, const html::attribute_list& attrs) {
  // A list of no tags names no span to build or take off.
  if (tags.length == 0) return false;
  const html::bookmark c = selection_ctx::caret();
  const bool collapsed = c.is_live() && c == selection_ctx::anchor();
  if (collapsed && pending_spans.apply_has_any(tags)) return remove_spans(v, tags, attrs);
  if (!(collapsed && pending_spans.remove_has_any(tags)) && find_span(v, tags, attrs)) return remove_spans(v, tags, attrs);
  return apply_span(v, tags[0], attrs);
}

bool richtext_ctl::pull_element(html::view* v, html::element* e) {
  end_composition(v);
  if (!e) return false;
  tool::handle<html::element> hold(e);
  const html::bookmark caret_before = selection_ctx::caret(), anchor_before = selection_ctx::anchor();
  const bool ran = run_action(v, command_name(u"pull <", e->tag_id(), u"> element").view(), [&](action& act) {
    html::selection_range content = unwrap_element::exec(v, *this, act, e);
    set_selection(v, content.caret, content.anchor);
  });
  if (!ran) set_selection(v, caret_before, anchor_before);
  return ran;
}

}  // namespace html::behavior
