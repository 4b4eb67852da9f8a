// The rich-text editor's typing and deletion commands: inserting text (with the pending span
// changes), table rows from a caret on a row, deleting a range, a selection, a character or a
// word. Each runs in the command frame: one named step pushed on the undo stack, or recorded into
// an open script transaction.
#include "html/behaviors/rich_typing.h"

#include <algorithm>
#include <exception>

#include "html/behaviors/position_tests.h"
#include "html/behaviors/range_delete.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/table_classes.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr int min_rowspan = 1;
constexpr int max_rowspan = 20000;

// Navigation codes of the editing context. Delete and Backspace step in logical order: the
// on-screen steps (0 and 1) follow the text's direction and do not leave a block to the right.
constexpr int nav_step_forward = 2;
constexpr int nav_step_back = 3;
constexpr int nav_accepted_forward = 14;
constexpr int nav_accepted_back = 15;

bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

html::element* element_of(const html::bookmark& pos) {
  html::node* n = pos.node.ptr();
  if (!n) return nullptr;
  return n->is_element() ? static_cast<html::element*>(n) : n->parent();
}

bool is_table_part(const html::element* e) {
  const int kind = html::tag::type_of(e->tag_id());
  return kind == html::tag::type_table || kind == html::tag::type_row_group || kind == html::tag::type_row;
}

// The caret stops a position may rest on.
bool accepts(html::view* v, const html::bookmark& pos) { return pos.is_live() && pos.node->is_caret_stop_forward(v, pos); }

// An empty text node inserted into the parent at the index; the position goes to its start.
html::node* insert_empty_text(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int index,
                              html::bookmark& pos) {
  tool::handle<html::node> t(new html::text());
  html::behavior::insert_node::exec(v, ctx, act, parent, index, t);
  pos = t->start_position();
  return t;
}

// A child position right after a text reads as that text's end, where typing goes on.
html::bookmark into_text_before(const html::bookmark& pos) {
  if (!pos.is_live() || !pos.node->is_element()) return pos;
  auto* e = static_cast<html::element*>(pos.node.ptr());
  const int i = pos.index() + (pos.after ? 1 : 0);
  html::node* before = i > 0 && i - 1 < e->child_count() ? e->child(i - 1) : nullptr;
  return before && before->is_text() ? before->end_position() : pos;
}

struct inserted_run {
  html::bookmark start, end;
};

int read_rowspan(const html::element* cell) {
  tool::wstring text;
  if (!cell->attributes.get_to(html::attribute_name_id(tool::chars("rowspan")), text)) return 1;
  int64_t n = 0;
  bool digits = false, negative = false;
  size_t i = 0;
  tool::wchars s = text.view();
  while (i < s.length && (s[i] == u' ' || s[i] == u'\t')) ++i;
  if (i < s.length && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  for (; i < s.length && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    digits = true;
    if (n < max_rowspan) n = n * 10 + (s[i] - u'0');
  }
  if (!digits) return 1;
  return int(negative ? -n : n);
}

}  // namespace

std::vector<tool::wchars> split_lines(tool::wchars text) {
  std::vector<tool::wchars> lines;
  size_t from = 0;
  for (size_t i = 0; i < text.length; ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(tool::wchars(text.start + from, i - from));
    if (text[i] == u'\r' && i + 1 < text.length && text[i + 1] == u'\n') ++i;
    from = i + 1;
  }
  if (from < text.length || lines.empty()) lines.push_back(tool::wchars(text.start + from, text.length - from));
  return lines;
}

int count_code_points(tool::wchars text) {
  int n = 0;
  for (size_t i = 0; i < text.length; ++i, ++n)
    if (is_high(text[i]) && i + 1 < text.length && is_low(text[i + 1])) ++i;
  return n;
}

void stretch_to_block_leaves(html::bookmark& start, html::bookmark& end) {
  if (!start.node || !end.node) return;
  html::element* a = start.node->block_container(false);
  html::element* b = end.node->block_container(false);
  if (!a || !b || a == b || !a->is_text_block() || !b->is_text_block()) return;
  if (a->child_count() == 0 || b->child_count() == 0) return;
  start = a->child(a->child_count() - 1)->end_position();
  end = b->child(0)->start_position();
}

// ---- The command frame

bool richtext_ctl::run_command(html::view* v, action* own, const std::function<bool(action&)>& body) {
  tool::handle<action> a(own);
  if (open_transaction) {
    placeholder_capture capture(*this, *open_transaction);
    return body(*open_transaction);
  }
  const html::bookmark caret_was = selection_ctx::caret(), anchor_was = selection_ctx::anchor();
  bool ok = false;
  try {
    placeholder_capture capture(*this, *a);
    ok = body(*a);
  } catch (const std::exception&) {
    // Taken back and the selection as it was; when taking back failed but its repair held, the
    // tree holds what was recorded, which stays undoable on the stack.
    const step_outcome back = undo_atomic_list(v, *this, a->atomics.ptr());
    if (back == step_outcome::taken_back) push_action(v, a);
    if (back == step_outcome::broken) lose_history(v, is_modified());
    if (back == step_outcome::done) set_selection(v, caret_was, anchor_was);
    return false;
  }
  if (ok) {
    push_action(v, a);
    return true;
  }
  // A body that gave up after recording changes (a wrap that split a text, then found nothing to
  // wrap) has its changes taken back, as a failure's are: no change stays without its step.
  if (a->atomic_count() > 0) {
    const step_outcome back = undo_atomic_list(v, *this, a->atomics.ptr());
    if (back == step_outcome::taken_back) push_action(v, a);
    if (back == step_outcome::broken) lose_history(v, is_modified());
    if (back == step_outcome::done) set_selection(v, caret_was, anchor_was);
    return false;
  }
  return_placeholders(v, *this, *a);
  return false;
}

// ---- Insert text

bool richtext_ctl::insert_text(html::view* v, html::bookmark end_a, html::bookmark end_b, tool::wchars text) {
  end_composition(v);
  html::element* el = element_;
  if (!el || !end_a.is_live() || !end_b.is_live() || !end_a.is_within_node(el) || !end_b.is_within_node(el))
    return false;
  const bool collapsed = end_a.same_as(end_b);

  // Keystrokes right after the previous ones extend its record.
  if (collapsed && !open_transaction && end_a.node->is_text() && accepts(v, end_a) && pending_spans.is_empty()) {
    action* top = top_action();
    atomic_action* newest = top ? top->atomics.ptr() : nullptr;
    if (newest && newest->is_insert_text()) {
      html::bookmark pos = end_a;
      if (static_cast<html::behavior::insert_text*>(newest)->extend(v, *this, *top, pos, text)) {
        post(v, html::EDIT_VALUE_CHANGED, 5);
        set_selection(v, html::bookmark(), html::bookmark());
        if (v) v->update_layout_now(true);
        set_selection(v, pos, html::bookmark());
        // The step now ends at this keystroke: redo puts the caret here.
        top->record_after(*this);
        return true;
      }
    }
  }

  // A caret beside a row, between cells, makes a row.
  if (collapsed && end_a.node->is_element() && static_cast<html::element*>(end_a.node.ptr())->is_table_row() &&
      (end_a.node->is_at_start(end_a) || end_a.node->is_at_end(end_a)))
    return insert_row(v, end_a);

  // A selection from one cell (or formatting root) into another is not typed over, as it is not
  // deleted.
  if (!collapsed && block_at(v, end_a) != block_at(v, end_b)) {
    html::warning_beep();
    return false;
  }
  html::behavior::pending_spans formats = pending_spans;
  auto* own = new action(*this, tool::wchars(u"insert text"));
  own->kind = count_code_points(text) == 1 ? 0 : 1;
  return run_command(v, own, [&](action& act) {
    set_selection(v, html::bookmark(), html::bookmark());
    pending_spans.clear();
    return insert_text_in(v, act, end_a, end_b, collapsed, text, formats);
  });
}

bool richtext_ctl::insert_text_in(html::view* v, action& act, html::bookmark start, html::bookmark end, bool collapsed,
                                  tool::wchars text, const html::behavior::pending_spans& formats) {
  html::bookmark pos = start;
  if (!collapsed) {
    if (start > end) html::bookmark::swap(start, end);
    pos = delete_content_range(v, *this, act, start, end, false);
  }
  const std::vector<tool::wchars> lines = split_lines(text);

  if (is_in_pre(v, pos)) {
    // One text: every line followed by more text gets one LF.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 < lines.size()) {
        tool::wstring line(lines[i]);
        line += u"\n";
        html::behavior::insert_text::exec(v, *this, act, pos, line.view());
      } else {
        html::behavior::insert_text::exec(v, *this, act, pos, lines[i]);
      }
    }
  } else {
    // On a BR: a new text in front of it.
    if (html::element* br = pos.node->is_element() ? static_cast<html::element*>(pos.node.ptr()) : nullptr;
        br && br->tag_id() == html::tag::t_br) {
      html::element* parent = br->parent();
      check(parent != nullptr, "br->parent");
      insert_empty_text(v, *this, act, parent, br->node_index(), pos);
    }
    html::element* block = block_at(v, pos);
    // A position on a table, row group or row moves to just after the table: text never goes
    // between rows.
    for (html::element* at = element_of(pos); at && at != block && is_table_part(at) && at->parent();
         at = element_of(pos))
      pos = at->position_in_parent(true);
    html::bookmark probe = pos;
    html::element* run = inline_run_container(v, probe, block);

    html::bookmark moved = pos;
    // Out of a node at a container's edge, but never out of the editor's element.
    if (step_out_to_container(moved) && moved.node->is_inside(root(), true)) {
      pos = moved;
      check(pos.node->is_element(), "bm.node->is_element()");
      auto* container = static_cast<html::element*>(pos.node.ptr());
      const int i = pos.index() + (pos.after ? 1 : 0);
      html::node* before = i > 0 && i - 1 < container->child_count() ? container->child(i - 1) : nullptr;
      html::node* at = i >= 0 && i < container->child_count() ? container->child(i) : nullptr;
      if (before && before->is_text())
        pos = before->end_position();
      else if (at && at->is_text())
        pos = at->start_position();
      else
        insert_empty_text(v, *this, act, container, i, pos);
    } else if (pos.node.ptr() == root() && needs_block_for_text(v, pos)) {
      // Between the root's children: a new paragraph there, never beside the root.
      auto* top = static_cast<html::element*>(pos.node.ptr());
      tool::handle<html::node> t(new html::text());
      tool::handle<html::element> nb(new html::element(uint32_t(html::tag::t_p)));
      nb->append(t, nullptr);
      const int at = std::clamp(pos.index() + (pos.after ? 1 : 0), 0, top->child_count());
      html::behavior::insert_node::exec(v, *this, act, top, at, nb);
      pos = t->start_position();
    } else if (needs_block_for_text(v, pos)) {
      auto* e = static_cast<html::element*>(pos.node.ptr());
      html::element* parent = e->parent();
      check(parent != nullptr, "el->parent");
      tool::handle<html::node> t(new html::text());
      if (e->is_at_start(pos) || e->is_at_end(pos)) {
        tool::handle<html::element> nb = new_sibling_block(e);
        nb->append(t, nullptr);
        html::behavior::insert_node::exec(v, *this, act, parent, e->node_index() + (e->is_at_start(pos) ? 0 : 1), nb);
      } else {
        html::behavior::insert_node::exec(v, *this, act, parent, e->node_index(), t);
      }
      pos = t->start_position();
    } else if (lines.size() > 1 && run == block) {
      check(pos.node->is_text(), "bm.node->is_text()");
      tool::handle<html::element> wrapper = new_sibling_block(pos.node->parent());
      wrap_nodes::exec(v, *this, act, block, 0, block->child_count(), wrapper);
    }

    std::vector<inserted_run> runs;
    for (size_t i = 0; i < lines.size(); ++i) {
      html::bookmark line_start = pos;
      html::behavior::insert_text::exec(v, *this, act, pos, lines[i]);
      runs.push_back({line_start, pos});
      if (i + 1 == lines.size()) break;
      html::element* split = enclosing_split_block(element_of(pos), block);
      // The same text goes on without a block below the editor's element to split: the element
      // itself (or what holds it) is never split.
      if (!split || !split->parent() || split->parent()->is_document() || !split->is_inside(root(), false)) continue;
      html::bookmark second = pos;
      bool split_happened = false;
      split_node_path(v, *this, act, pos, split->parent(), true, split_happened, &second, false);
      if (split_happened) {
        pos = second;
      } else {
        tool::handle<html::element> copy(new html::element(uint32_t(split->tag_id())));
        copy->attributes = split->attributes;
        tool::handle<html::node> t(new html::text());
        copy->append(t, nullptr);
        html::behavior::insert_node::exec(v, *this, act, split->parent(), split->node_index() + 1, copy);
        pos = t->start_position();
      }
    }

    // The pending span changes over each inserted line, the latest first, so earlier runs keep
    // their places: the removal lists, the latest first, then the tags, the latest first.
    if (!formats.is_empty()) {
      const html::attribute_list no_attributes;
      for (size_t k = runs.size(); k-- > 0;) {
        html::bookmark a = runs[k].start, b = runs[k].end;
        if (a.same_as(b)) continue;
        html::element* scope = block_at(v, a);
        formats.each_remove_list([&](tag_slice tags) {
          remove_spans_in_range(v, *this, act, scope, a, b, tags, no_attributes);
        });
        for (size_t t = formats.apply_tags.size(); t-- > 0;)
          wrap_range_with_tag(v, *this, act, a, b, formats.apply_tags[t], no_attributes);
        if (k + 1 == runs.size()) pos = into_text_before(b);
      }
    }
  }

  if (v) v->update_layout_now(true);
  set_selection(v, pos, html::bookmark());
  return true;
}

// ---- Insert row

bool richtext_ctl::insert_row(html::view* v, html::bookmark pos) {
  end_composition(v);
  if (!pos.is_live() || !pos.node->is_element()) return false;
  auto* row = static_cast<html::element*>(pos.node.ptr());
  html::element* body = row->parent();
  auto* grid_data = row->is_table_row() && body ? block_table_body_class::data_of(body) : nullptr;
  if (!grid_data) return false;
  int r = -1;
  for (size_t i = 0; i < grid_data->list.size(); ++i)
    if (grid_data->list[i].ptr() == row) r = int(i);
  if (r < 0) return false;
  const bool at_end = row->is_at_end(pos);
  const int m = at_end ? r + 1 : r;
  const int child_index = row->node_index() + (at_end ? 1 : 0);

  return run_command(v, new action(*this, tool::wchars(u"insert row")), [&](action& act) {
    tool::handle<html::element> tr(new html::element(uint32_t(html::tag::t_tr)));
    int rows = 0, columns = 0;
    block_table_class::dimensions(body, rows, columns);
    const int32_t rowspan_id = html::attribute_name_id(tool::chars("rowspan"));
    html::element* first_copy = nullptr;
    for (int gr = 0; gr < rows; ++gr)
      for (int gc = 0; gc < columns; ++gc) {
        html::element* cell = grid_data->grid.cell_at(gr, gc);
        if (!cell) continue;
        int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        if (!block_table_class::cell_position(body, cell, r0, r1, c0, c1)) continue;
        if (r0 < m && r1 >= m) {
          const int old = std::clamp(read_rowspan(cell), min_rowspan, max_rowspan);
          change_attr::exec(v, *this, act, cell, tool::chars("rowspan"), tool::wstring::format(u"%d", old + 1));
        } else if (r0 == r) {
          tool::handle<html::element> copy(new html::element(uint32_t(cell->tag_id())));
          copy->attributes = cell->attributes;
          copy->attributes.remove(rowspan_id);
          tr->append(copy, nullptr);
          if (!first_copy) first_copy = copy;
        }
      }
    html::behavior::insert_node::exec(v, *this, act, body, child_index, tr);
    if (v) v->update_layout_now(false);
    html::bookmark caret_pos = first_copy ? first_copy->first_caret_position() : pos;
    set_selection(v, caret_pos, html::bookmark());
    return true;
  });
}

// ---- Deleting

html::bookmark richtext_ctl::delete_range(html::view* v, html::bookmark start, html::bookmark end, bool forward) {
  if (open_transaction) return delete_range_in(v, *open_transaction, start, end, forward);
  html::bookmark out;
  if (!run_command(v, new range_action(*this, tool::wchars(u"delete range")), [&](action& act) {
        out = delete_range_in(v, act, start, end, forward);
        if (v) v->update_layout_now(false);
        return true;
      }))
    return html::bookmark();
  return out;
}

html::bookmark richtext_ctl::delete_range_in(html::view* v, action& act, html::bookmark start, html::bookmark end,
                                             bool forward) {
  end_composition(v);
  if (v && element_) v->refresh_area(element_, {0, 0, -1, -1});
  if (block_at(v, start) != block_at(v, end)) {
    html::warning_beep();
    return html::bookmark();
  }
  set_selection(v, html::bookmark(), html::bookmark());
  return delete_content_range(v, *this, act, start, end, forward);
}

bool richtext_ctl::delete_selection(html::view* v) {
  const html::bookmark a = selection_ctx::anchor(), c = selection_ctx::caret();
  if (a.same_as(c)) return false;
  return caret_at(v, delete_range(v, a, c, true)).is_live();
}

html::bookmark richtext_ctl::caret_at(html::view* v, const html::bookmark& pos) {
  if (pos.is_live()) set_selection(v, pos, html::bookmark());
  return pos;
}

html::bookmark richtext_ctl::delete_character(html::view* v, html::bookmark pos, bool forward) {
  end_composition(v);
  // A caret left on an element before its content (as a click beside the text leaves it) first
  // settles on the caret stop inside that element, so the key takes the character there.
  if (pos.is_live() && pos.node->is_element() && !accepts(v, pos)) {
    html::bookmark settled = pos;
    if (navigate(v, settled, nav_accepted_forward) && settled.node.ptr() != pos.node.ptr() &&
        settled.is_within_node(pos.node) && !(settled > pos.node->end_position()))
      pos = settled;
  }
  html::bookmark here = pos, there = pos;
  const bool stepped = forward ? navigate(v, there, nav_step_forward) : navigate(v, here, nav_step_back);
  if (!stepped || !here.is_live() || !there.is_live()) {
    html::bookmark other = pos;
    if (navigate(v, other, forward ? nav_accepted_back : nav_accepted_forward)) return html::bookmark();
    // No usable position on either side: the content is broken and goes as a whole.
    html::element* top = root();
    if (!top) return html::bookmark();
    return caret_at(v, delete_range(v, top->first_caret_position(), top->last_caret_position(), forward));
  }
  html::bookmark first = here, second = there;
  if (first > second) html::bookmark::swap(first, second);
  if (first.node != second.node || !first.node->is_text()) {
    stretch_to_block_leaves(first, second);
    return caret_at(v, delete_range(v, first, second, forward));
  }
  html::node* t = first.node.ptr();
  const int s = first.index() + (first.after ? 1 : 0);
  const int e = second.index() + (second.after ? 1 : 0);
  const html::bookmark in_front = t->position_in_parent(false), behind = t->position_in_parent(true);

  if (!open_transaction) {
    action* top = top_action();
    atomic_action* newest = top ? top->atomics.ptr() : nullptr;
    if (newest && (forward ? newest->is_remove_char_forward() : newest->is_remove_char_backward()) &&
        static_cast<remove_char*>(newest)->can_extend(t, s, e)) {
      html::bookmark at = pos;
      const bool extended = forward ? static_cast<remove_char_forward*>(newest)->extend(v, *this, t, s, e, at)
                                    : static_cast<remove_char_backward*>(newest)->extend(v, *this, t, s, e, at);
      if (extended) {
        post(v, html::EDIT_VALUE_CHANGED, 6);
        set_selection(v, at, html::bookmark());
        top->record_after(*this);
        return at;
      }
    }
  }

  html::bookmark out;
  const bool ran = run_command(v, new action(*this, tool::wchars(u"delete character")), [&](action& act) {
    html::bookmark at = forward ? remove_char_forward::exec(v, *this, act, t, s, e)
                                : remove_char_backward::exec(v, *this, act, t, s, e);
    if (!at.is_live()) at = forward ? behind : in_front;
    at = normalize_caret_after_delete(v, *this, act, at, !forward);
    // A position that does not hold still leaves the recorded change undoable: the caret goes in
    // front of the text's old place.
    out = at.is_live() ? at : in_front;
    set_selection(v, out, html::bookmark());
    return true;
  });
  return ran ? out : html::bookmark();
}

html::bookmark richtext_ctl::delete_word(html::view* v, html::bookmark pos, bool forward) {
  end_composition(v);
  html::bookmark to = pos;
  if (!navigate(v, to, forward ? nav_word_end : nav_word_start) || to.same_as(pos)) return delete_character(v, pos, forward);
  return caret_at(v, delete_range(v, pos, to, forward));
}

}  // namespace html::behavior
