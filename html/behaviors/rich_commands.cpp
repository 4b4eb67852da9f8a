// The rich-text editor's commands by name: a table of rows compared in order ("*" at a row's end
// matches any rest of the name, the empty one too), each row answering a query (the state in
// the event's result and whether it was handled) and carrying the command out. Names no row
// takes go to the HTML area. Also the editor's own caret stepping for "navigate:forward" and
// "navigate:backward".
#include <exception>

#include "html/behaviors/paragraph_breaks.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr int32_t command_available = 0, command_disabled = 2;

bool is_live(const html::bookmark& b) { return b.valid() && b.is_live() && b.node->document(); }

// One command on its way through the table.
struct command_call {
  richtext_ctl& ed;
  html::view* v;
  html::element* e;
  html::event_command& evt;
  bool query;
  bool editable;

  // The HTML area's answer.
  bool base() { return ed.htmlarea_ctl::on_command(v, e, evt); }
  // A state stored in the result; the query answers `handled`.
  bool state(bool available, bool handled) {
    evt.set_result(tool::value(available ? command_available : command_disabled));
    return handled;
  }
  html::bookmark caret() const { return ed.selection_ctx::caret(); }
  html::bookmark anchor() const {
    const html::bookmark a = ed.selection_ctx::anchor();
    return is_live(a) ? a : ed.selection_ctx::caret();
  }
};

using row_handler = bool (*)(command_call&);

struct command_row {
  const char16_t* name;
  bool wildcard;  // the name ends in "*": the rest of the command name is the row's argument
  row_handler run;
};

// ---- Caret stepping (rows 1 and 2)

bool step_command(command_call& c, bool forward) {
  if (c.query) return c.base();
  const bool extend = c.evt.data().get_bool(false);
  const html::bookmark caret = c.ed.selection_ctx::caret(), anchor = c.ed.selection_ctx::anchor();
  const bool collapsed = !is_live(anchor) || caret.same_as(anchor);
  if (!collapsed && !extend) {
    const bool caret_before = caret < anchor;
    const html::bookmark to = forward ? (caret_before ? anchor : caret) : (caret_before ? caret : anchor);
    c.ed.set_selection(c.v, to, html::bookmark());
    return true;
  }
  html::bookmark moved = caret;
  if (is_live(caret) && (forward ? c.ed.next_caret_stop(c.v, moved) : c.ed.prev_caret_stop(c.v, moved))) {
    c.ed.set_selection(c.v, moved, extend ? anchor : html::bookmark());
    return true;
  }
  return c.base();
}

// ---- Clipboard and history (rows 3 to 8)

bool copy_row(command_call& c) { return c.query ? c.state(c.ed.has_selection(), true) : c.ed.copy_selection(c.v); }
bool cut_row(command_call& c) { return c.query ? c.state(c.ed.can_cut(c.v), true) : c.ed.cut(c.v); }
bool paste_text_row(command_call& c) {
  const bool can = c.ed.can_paste(c.v);
  if (c.query) return c.state(can, true);
  return can && c.ed.paste_text(c.v);
}
bool paste_row(command_call& c) {
  const bool can = c.ed.can_paste(c.v);
  if (c.query) return c.state(can, true);
  return can && c.ed.paste(c.v);
}
bool undo_row(command_call& c) {
  return c.query ? c.state(c.ed.undo_position() > 0, c.editable) : c.ed.undo(c.v);
}
bool redo_row(command_call& c) { return c.query ? c.state(c.ed.redo_count() > 0, c.editable) : c.ed.redo(c.v); }

// ---- Deletion (rows 9 to 14): a query stores no state

bool delete_by_unit(command_call& c, int unit, bool forward) {
  if (c.query) return c.editable;
  if (!c.ed.move_caret(c.v, unit, true) || !c.editable) return false;
  return forward ? c.ed.delete_next(c.v) : c.ed.delete_prev(c.v);
}
bool delete_word_prev_row(command_call& c) { return delete_by_unit(c, nav_word_start, false); }
bool delete_line_start_row(command_call& c) { return delete_by_unit(c, nav_line_start, false); }
bool delete_prev_row(command_call& c) {
  if (c.query) return c.editable;
  return c.editable && c.ed.delete_prev(c.v);
}
bool delete_word_next_row(command_call& c) { return delete_by_unit(c, nav_word_end, true); }
bool delete_line_end_row(command_call& c) { return delete_by_unit(c, nav_line_end, true); }
// A selected cell range goes as a range of cells.
bool delete_next_row(command_call& c) {
  if (c.query) return c.editable;
  return c.editable && c.ed.delete_next(c.v);
}

// ---- Insertions (rows 15, 16, 24, 25); a read-only editor takes none

bool insert_break_row(command_call& c) {
  if (c.query) return c.editable;
  return c.editable && c.ed.insert_break(c.v, c.anchor(), c.caret());
}
bool insert_text_row(command_call& c) {
  if (c.query) return c.editable;
  const tool::wstring text = c.evt.data().to_string();
  return c.ed.insert_chars(c.v, text.view(), html::bookmark());
}
bool insert_soft_break_row(command_call& c) {
  if (c.query) return c.editable;
  return c.editable && c.ed.insert_soft_break(c.v, c.anchor(), c.caret());
}
bool insert_block_break_row(command_call& c) {
  if (c.query) return c.editable;
  return c.editable && c.ed.split_paragraph(c.v, c.anchor(), c.caret());
}

// ---- HTML and span formats (rows 17 to 21)

bool format_row(command_call& c) {
  bool matched = false;
  const bool answer = c.ed.on_format_command(c.v, c.e, c.evt, matched);
  return matched ? answer : c.base();
}

bool insert_html_row(command_call& c) {
  if (c.query) return c.editable;
  return c.editable && format_row(c);
}

// Lists, PRE, indentation, block tags and tables (rows 22, 23 and 26 to 35).
bool block_row(command_call& c) {
  bool matched = false;
  const bool answer = c.ed.on_block_command(c.v, c.e, c.evt, matched);
  return matched ? answer : c.base();
}

// The plain-text editor stops after "edit:insert-text": every later row goes to the HTML area.
bool plaintext_stop(command_call& c) { return c.base(); }

// In table order.
const command_row command_rows[] = {
    {u"navigate:backward", false, [](command_call& c) { return step_command(c, false); }},
    {u"navigate:forward", false, [](command_call& c) { return step_command(c, true); }},
    {u"edit:copy", false, copy_row},
    {u"edit:cut", false, cut_row},
    {u"edit:paste-text", false, paste_text_row},
    {u"edit:paste", false, paste_row},
    {u"edit:undo", false, undo_row},
    {u"edit:redo", false, redo_row},
    {u"edit:delete-word-prev", false, delete_word_prev_row},
    {u"edit:delete-line-start", false, delete_line_start_row},
    {u"edit:delete-prev", false, delete_prev_row},
    {u"edit:delete-word-next", false, delete_word_next_row},
    {u"edit:delete-line-end", false, delete_line_end_row},
    {u"edit:delete-next", false, delete_next_row},
    {u"edit:insert-break", false, insert_break_row},
    {u"edit:insert-text", false, insert_text_row},
    {nullptr, true, plaintext_stop},  // any further name, for the plain-text editor
    {u"edit:insert-html", false, insert_html_row},
    {u"format:apply-span:", true, format_row},
    {u"format:pull-element:", true, format_row},
    {u"format:toggle-span:", true, format_row},
    {u"format:remove-span:", true, format_row},
    {u"format:toggle-list:", true, block_row},
    {u"format:toggle-pre", false, block_row},
    {u"edit:insert-soft-break", false, insert_soft_break_row},
    {u"edit:insert-block-break", false, insert_block_break_row},
    {u"format:indent", false, block_row},
    {u"format:unindent", false, block_row},
    {u"format:morph-block:", true, block_row},
    {u"format:toggle-block:", true, block_row},
    {u"edit:merge-table-cells", false, block_row},
    {u"edit:delete-table-rows", false, block_row},
    {u"edit:delete-table-columns", false, block_row},
    {u"edit:insert-table-column:", true, block_row},
    {u"edit:insert-table-row:", true, block_row},
    {u"edit:split-table-cells", false, block_row},
};

// The names as wide strings, made once.
const tool::array<tool::wstring>& row_names() {
  static const tool::array<tool::wstring> names = [] {
    tool::array<tool::wstring> out;
    for (const command_row& r : command_rows) out.push(r.name ? tool::wstring(r.name) : tool::wstring());
    return out;
  }();
  return names;
}

bool row_matches(const command_row& row, const tool::wstring& pattern, tool::wchars name) {
  const tool::wchars p = pattern.view();
  if (!row.wildcard) return name == p;
  return name.length >= p.length && tool::wchars(name.start, p.length) == p;
}

// The element the command is addressed to: its target, or for a command aimed at the document
// (a script's query) its source.
html::element* addressed(html::event_command& evt) {
  html::element* t = evt.target.ptr();
  if (!t || t->is_document()) t = evt.source();
  return t;
}

}  // namespace

bool richtext_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  if (!evt.is_query() && !evt.is_exec()) return false;
  if (!e || e != element_) return false;
  html::element* to = addressed(evt);
  if (!to || !to->is_inside(element_, true)) return false;
  tool::handle<html::element> hold(e);
  // A selection left in content that has since left the editor (a script's DOM call) is no
  // place to edit: it goes before any row reads it.
  auto outside = [&](const html::bookmark& b) { return b.valid() && !(b.is_live() && b.node->is_inside(element_, true)); };
  if (outside(selection_ctx::caret()) || outside(selection_ctx::anchor())) set_selection(v, html::bookmark(), html::bookmark());
  command_call call{*this, v, e, evt, evt.is_query(), is_editable(e)};
  const tool::wstring name = evt.command();
  const tool::array<tool::wstring>& names = row_names();
  try {
    for (size_t i = 0; i < names.size(); ++i) {
      const command_row& row = command_rows[i];
      if (!row.name) {
        if (is_plaintext()) return row.run(call);
        continue;
      }
      if (row_matches(row, names[i], name.view())) return row.run(call);
    }
    return call.base();
  } catch (const std::exception&) {
    // A failure that left the command's own step (a table's target not found): nothing was
    // recorded outside a script transaction; inside one the script's transaction decides.
    if (open_transaction) throw;
    return false;
  }
}

// ---- Caret stops

bool richtext_ctl::step_caret(html::view* v, html::bookmark& pos, bool forward,
                              const std::function<bool(const html::bookmark&)>& accept) {
  if (!element_) return false;
  if (v && !element_->is_laid_out(v)) v->flush_updates_now();
  html::element* top = root();
  if (!top) return false;
  const html::bookmark start = pos;
  // A text's place has two forms (after one character, before the next): the other form of the
  // starting place is no move.
  const html::bookmark start_place = pos.normalized();
  html::bookmark p = pos;
  while (p.valid() && p.node->is_connected()) {
    if (!p.node->is_inside(top, true)) break;
    const html::bookmark s = p;
    tool::handle<html::node> n = p.node;
    char16_t c = 0;
    if (!(forward ? n->next_char(p, c) : n->previous_char(p, c))) break;
    if (!p.valid() || !p.node->is_inside(top, true)) break;
    if (p.same_as(start)) break;
    const bool stop = forward ? p.node->is_caret_stop_forward(v, p) : p.node->is_caret_stop_backward(v, p);
    if (stop && !p.normalized().same_as(start_place) && accept(p)) {
      pos = p;
      return true;
    }
    if (p.same_as(s)) break;
  }
  return false;
}

namespace {

// A caret stop counts unless it is the edge of a block whose neighbour is a text block (the
// caret would rest twice at one visual place).
bool accept_stop(html::view* v, html::element* top, const html::bookmark& p, bool forward) {
  if (!p.node->is_inside(top, false)) return false;
  if (forward ? !p.at_end() : !p.at_start()) return true;
  html::node* n = p.node.ptr();
  html::element* holder = n->is_element() ? static_cast<html::element*>(n) : n->parent();
  if (!holder || !holder->is_block_level(v)) return true;
  html::node* beside = forward ? n->next_sibling() : n->previous_sibling();
  if (!beside) beside = n;
  return !(beside->is_element() && static_cast<html::element*>(beside)->is_text_block());
}

}  // namespace

bool richtext_ctl::next_caret_stop(html::view* v, html::bookmark& pos) {
  html::element* top = root();
  return top && step_caret(v, pos, true, [&](const html::bookmark& p) { return accept_stop(v, top, p, true); });
}

bool richtext_ctl::prev_caret_stop(html::view* v, html::bookmark& pos) {
  html::element* top = root();
  return top && step_caret(v, pos, false, [&](const html::bookmark& p) { return accept_stop(v, top, p, false); });
}

}  // namespace html::behavior
