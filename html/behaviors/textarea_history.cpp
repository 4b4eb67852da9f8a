// html::behavior::textarea_ctl: the undo history (reverting and re-applying records), cut, copy
// and paste through the system clipboard, and the "edit:" commands.
#include <algorithm>

#include "html/behaviors/textarea_ctl.h"
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/desktop_services.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr int32_t command_enabled = 0, command_disabled = 2;

}  // namespace

// ---- Undo and redo

bool textarea_ctl::revert_state(html::view* v, e_state* record) {
  if (!record || !element_) return false;
  int32_t count = position_count(tool::wchars(record->text.begin(), record->text.size()));
  if (record->kind == e_state::removal) {
    int32_t at = char_index(record->after.valid() ? record->after : record->before);
    put_caret(v, position_at(at), false);
    html::bookmark pos = position_at(at);
    if (count) insert_text_at(v, pos, tool::wchars(record->text.begin(), record->text.size()), false);
    notify_changed(v, reason_undo);
    put_caret(v, position_at(at + count), true);
  } else {
    int32_t from = char_index(record->before);
    remove_text_range(v, position_at(from), position_at(from + count), false);
    notify_changed(v, reason_undo);
    put_caret(v, position_at(from), false);
  }
  return true;
}

// Applies a record again as it was first made: its text goes back in, or out again.
bool textarea_ctl::reapply_state(html::view* v, e_state* record) {
  if (!record || !element_) return false;
  int32_t from = char_index(record->before);
  int32_t count = position_count(tool::wchars(record->text.begin(), record->text.size()));
  if (record->kind == e_state::insertion) {
    html::bookmark pos = position_at(from);
    if (count) insert_text_at(v, pos, tool::wchars(record->text.begin(), record->text.size()), false);
    notify_changed(v, reason_undo);
    put_caret(v, position_at(from + count), false);
  } else {
    remove_text_range(v, position_at(from), position_at(from + count), false);
    notify_changed(v, reason_undo);
    put_caret(v, position_at(from), false);
  }
  return true;
}

bool textarea_ctl::undo(html::view* v) {
  tool::handle<e_state> top = current_state;
  if (!top) return false;
  // The records' positions do not count a provisional string: it goes first.
  end_composition(v);
  revert_state(v, top);
  if (top->companion) revert_state(v, top->companion);
  current_state = top->previous;
  // The undone record heads the redo chain, linked through its previous field.
  top->previous = redo_state;
  redo_state = top;
  ensure_caret_visible(v);
  return true;
}

bool textarea_ctl::can_undo() { return current_state != nullptr; }

bool textarea_ctl::redo(html::view* v) {
  tool::handle<e_state> top = redo_state;
  if (!top) return false;
  end_composition(v);
  if (top->companion) reapply_state(v, top->companion);
  reapply_state(v, top);
  redo_state = top->previous;
  top->previous = current_state;
  current_state = top;
  ensure_caret_visible(v);
  return true;
}

bool textarea_ctl::can_redo() { return redo_state != nullptr; }

// ---- Clipboard

bool textarea_ctl::can_cut(html::view*) { return element_ && is_editable(element_) && has_selection(); }

bool textarea_ctl::can_copy(html::view*) { return has_selection(); }

bool textarea_ctl::can_paste(html::view*) { return element_ && is_editable(element_); }

bool textarea_ctl::copy(html::view* v) {
  if (!caret().is_live() || !has_selection() || !can_copy(v)) return false;
  int32_t lo, hi;
  selection_indices(lo, hi);
  tool::wchars all = text();
  return html::replace_clipboard_text(tool::wchars(all.start + lo, size_t(hi - lo)));
}

bool textarea_ctl::cut(html::view* v) {
  if (!element_ || is_readonly(element_)) return false;
  if (!copy(v)) return false;
  if (!can_cut(v)) return false;
  delete_chars(v, 0);
  return true;
}

bool textarea_ctl::paste_text(html::view* v, tool::wchars chars) {
  if (!insert_text(v, chars, caret(), true)) return false;
  schedule_spellcheck(v);
  return true;
}

bool textarea_ctl::paste(html::view* v) {
  tool::wstring s;
  if (!html::read_clipboard_text(s) || !can_paste(v)) return false;
  return paste_text(v, s.view());
}

// ---- Commands

bool textarea_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  if (!evt.is_query() && !evt.is_exec()) return false;
  bool query = evt.is_query();
  const tool::wstring name = evt.command();
  auto answer = [&evt](bool enabled) {
    evt.set_result(tool::value(enabled ? command_enabled : command_disabled));
    return true;
  };
  bool editable = is_editable(e);
  if (name == html::commands::edit_cut()) return query ? answer(can_cut(v)) : cut(v);
  if (name == html::commands::edit_copy()) return query ? answer(can_copy(v)) : copy(v);
  if (name == html::commands::edit_paste()) {
    if (query) return answer(can_paste(v) && html::clipboard_has_text());
    tool::value data = evt.data();
    if (data.is_string()) {
      tool::wstring s = data.get_string();
      return paste_text(v, s.view());
    }
    return paste(v);
  }
  if (name == html::commands::edit_selectall()) return query ? answer(!text().empty()) : select_all(v);
  if (name == html::commands::edit_undo()) return query ? answer(editable && can_undo()) : undo(v);
  if (name == html::commands::edit_redo()) return query ? answer(editable && can_redo()) : redo(v);
  bool word_prev = name == html::commands::edit_delete_word_prev();
  if (word_prev || name == html::commands::edit_delete_word_next()) {
    if (query) return true;
    if (move_caret(v, word_prev ? move_word_start : move_word_end, true) && editable) delete_chars(v, 0);
    return true;
  }
  bool prev = name == html::commands::edit_delete_prev();
  if (prev || name == html::commands::edit_delete_next()) {
    if (query) return true;
    if (editable) delete_chars(v, prev ? -1 : 1);
    return true;
  }
  return false;
}

}  // namespace html::behavior
