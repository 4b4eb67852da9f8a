// The script face of the plain-text editors: the passports "textarea" (textarea) and "edit" (edit
// and password) with their members, and the older by-name calls. Members reaching an editor whose
// element is gone change nothing: methods answer false, properties undefined.
#include <algorithm>

#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/password_ctl.h"
#include "html/behaviors/script_face.h"
#include "html/dom/element.h"
#include "html/view/desktop_services.h"
#include "html/view/view.h"
#include "tool/member_def.h"

namespace html::behavior {

namespace {

using script_face::control_of;
using script_face::out_of;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

const value* args_of(const VALUE* v) { return reinterpret_cast<const value*>(v); }

// The editor behind an asset, with its element and view; null when the element is gone.
struct live_editor {
  explicit live_editor(vom_asset_t* a)
      : editor(control_of<textarea_ctl>(a)) {
    element = editor ? editor->editor_element() : nullptr;
    view = element ? element->view() : nullptr;
  }
  explicit operator bool() const { return view != nullptr; }
  textarea_ctl* editor;
  html::element* element = nullptr;
  html::view* view = nullptr;
};

// An index argument: int, float (truncated) or currency; anything else is `other`.
int32_t index_arg(const value& v, int32_t other) {
  if (v.is_int() || v.is_float()) return v.get_int(other);
  if (v.is_currency()) {
    int64_t units = int64_t(v.payload()) / 10000;
    return int32_t(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX));
  }
  return other;
}
int32_t index_at(uint32_t argc, const value* argv, uint32_t i, int32_t other) {
  return i < argc ? index_arg(argv[i], other) : other;
}

tool::wstring text_arg(uint32_t argc, const value* argv) {
  return argc ? argv[0].to_string() : tool::wstring();
}

// The characters between the two selection indices: of the real text in a password editor, whose
// positions count code points.
tool::wstring selected_text(textarea_ctl* ed) {
  int32_t lo, hi;
  ed->selection_indices(lo, hi);
  if (auto* p = dynamic_cast<password_ctl*>(ed)) {
    tool::wchars real = p->real_text();
    int32_t from = unit_index_of_code_point(real, lo), to = unit_index_of_code_point(real, hi);
    tool::wstring s(tool::wchars(real.start + from, size_t(to - from)));
    s.mark_secure();
    return s;
  }
  tool::wchars all = ed->text();
  return tool::wstring(tool::wchars(all.start + lo, size_t(hi - lo)));
}

int32_t text_length(textarea_ctl* ed) { return int32_t(ed->text().length); }

// Removes `length` characters from `start` (one when length is 0) as a deleted selection.
bool remove_range(textarea_ctl* ed, html::view* v, int32_t start, int32_t length) {
  if (length == 0) length = 1;
  int64_t end = int64_t(start) + length;
  ed->select_range(v, std::max(start, 0), int32_t(std::clamp<int64_t>(end, 0, INT32_MAX)));
  ed->delete_chars(v, 0);
  return true;
}

bool append_text(textarea_ctl* ed, html::view* v, tool::wchars text) {
  int32_t n = text_length(ed);
  ed->select_range(v, n, n);
  return ed->paste_text(v, text);
}

// ---- Members

int32_t m_select_all(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  live_editor ed(a);
  out_of(result) = value(ed && ed.editor->select_all(ed.view));
  return 1;
}

int32_t m_select_range(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  const value* args = args_of(argv);
  out_of(result) = value(ed && ed.editor->select_range(ed.view, index_at(argc, args, 0, -1), index_at(argc, args, 1, -1)));
  return 1;
}

int32_t m_remove_text(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  const value* args = args_of(argv);
  out_of(result) = value(ed && remove_range(ed.editor, ed.view, index_at(argc, args, 0, 0), index_at(argc, args, 1, 0)));
  return 1;
}

int32_t m_insert_text(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  tool::wstring text = text_arg(argc, args_of(argv));
  out_of(result) = value(ed && ed.editor->paste_text(ed.view, text.view()));
  return 1;
}

int32_t m_append_text(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  tool::wstring text = text_arg(argc, args_of(argv));
  out_of(result) = value(ed && (append_text(ed.editor, ed.view, text.view()), true));
  return 1;
}

// One end of the selection: its start or its end, whichever way it was made.
int32_t selection_edge(textarea_ctl* editor, bool end) {
  int32_t lo, hi;
  editor->selection_indices(lo, hi);
  return end ? hi : lo;
}

// The selected text, marked secure when it comes from a secure store.
value selection_text_value(textarea_ctl* editor) {
  tool::wstring s = selected_text(editor);
  return value(s, s.is_secure() ? value::string_secure : value::string_plain);
}

template <bool End>
int32_t p_selection_edge(vom_asset_t* a, VALUE* out) {
  live_editor ed(a);
  if (!ed) return 0;
  out_of(out) = value(selection_edge(ed.editor, End));
  return 1;
}

int32_t p_selection_text(vom_asset_t* a, VALUE* out) {
  live_editor ed(a);
  if (!ed) return 0;
  out_of(out) = selection_text_value(ed.editor);
  return 1;
}

// The members of both classes, in one list: the classes differ only by name.
#define EDITOR_MEMBERS                                                                         \
  member_def("selectAll", 0, &m_select_all), member_def("selectRange", 2, &m_select_range),  \
      member_def("removeText", 2, &m_remove_text), member_def("insertText", 1, &m_insert_text), \
      member_def("appendText", 1, &m_append_text), member_def("selectionStart", &p_selection_edge<false>), \
      member_def("selectionEnd", &p_selection_edge<true>), member_def("selectionText", &p_selection_text)

passport_def textarea_passport("textarea", {EDITOR_MEMBERS});
passport_def edit_passport("edit", {EDITOR_MEMBERS});

#undef EDITOR_MEMBERS

}  // namespace

vom_passport_t* textarea_ctl::asset_get_passport() { return textarea_passport.get(); }
vom_passport_t* edit_ctl::asset_get_passport() { return edit_passport.get(); }

// ---- By-name calls

bool textarea_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                                  tool::value& result) {
  if (!v || !e || e != element_) return false;
  auto is = [&](const char* n, int count) { return argc == count && name == tool::chars(n); };
  auto focus = [&] { v->set_focus_element(e, 0); };
  auto answer = [&](bool b) {
    result = value(b);
    return true;
  };
  bool editable = is_editable(e);
  bool selected = has_selection();
  bool clipboard_text = html::clipboard_has_text();

  if (is("canUndo", 0)) return answer(editable && can_undo());
  if (is("canRedo", 0)) return answer(editable && can_redo());
  if (is("canCopy", 0)) return answer(selected && allows_copy_out());
  if (is("canCut", 0)) return answer(editable && selected && can_copy(v));
  if (is("canPaste", 0)) return answer(editable && clipboard_text);
  if (is("canSelectAll", 0)) return answer(!text().empty());
  if (is("doUndo", 0)) {
    bool done = undo(v);
    focus();
    return answer(done);
  }
  if (is("doRedo", 0)) return answer(redo(v));
  if (is("doCut", 0)) return answer(cut(v));
  if (is("doCopy", 0)) return answer(copy(v));
  if (is("doPaste", 0)) return answer(paste(v));
  if (is("doSelectAll", 0)) return answer(select_all(v));
  if (is("clearSelection", 0)) return set_selection(v, html::bookmark(), html::bookmark());
  if (is("selectionStart", 0) || is("selectionEnd", 0)) {
    result = value(selection_edge(this, name == tool::chars("selectionEnd")));
    return true;
  }
  if (is("selectionText", 0)) {
    result = selection_text_value(this);
    return true;
  }
  if (argc == 1) {
    bool run = argv[0].get_bool(false);
    if (name == tool::chars("undo")) return run ? (answer(undo(v)), focus(), true) : answer(editable && can_undo());
    if (name == tool::chars("redo")) return run ? (answer(redo(v)), focus(), true) : answer(editable && can_redo());
    if (name == tool::chars("cut")) return run ? (answer(cut(v)), focus(), true) : answer(editable && selected && can_cut(v));
    if (name == tool::chars("copy")) return run ? (answer(copy(v)), focus(), true) : answer(selected && allows_copy_out());
    if (name == tool::chars("paste")) return run ? (answer(paste(v)), focus(), true) : answer(editable && clipboard_text);
    if (name == tool::chars("selectAll")) return run ? select_all(v) : answer(!text().empty());
  }
  if (is("insertText", 1)) {
    tool::wstring s = argv[0].to_string();
    paste_text(v, s.view());
    return true;
  }
  if (is("appendText", 1)) {
    tool::wstring s = argv[0].to_string();
    append_text(this, v, s.view());
    return true;
  }
  if (is("setSelection", 2)) return select_range(v, argv[0].get_int(0), argv[1].get_int(0));
  return false;
}

}  // namespace html::behavior
