// The script class "plaintext" of the plain-text editor: selection by lines, direct line edits
// (outside the undo history) and the content as text. Members reaching an editor whose element
// is gone change nothing: methods answer false, properties undefined.
#include "html/behaviors/plaintext_ctl.h"
#include "html/behaviors/script_face.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/range_writer.h"
#include "html/dom/text.h"
#include "html/view/view.h"
#include "tool/member_def.h"

namespace html::behavior {

namespace {

using script_face::control_of;
using script_face::in_of;
using script_face::out_of;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

const value* args_of(const VALUE* v) { return reinterpret_cast<const value*>(v); }

struct live_editor {
  explicit live_editor(vom_asset_t* a) : editor(control_of<plaintext_ctl>(a)) {
    element = editor ? editor->editor_element() : nullptr;
    view = element ? element->view() : nullptr;
  }
  explicit operator bool() const { return view != nullptr; }
  plaintext_ctl* editor;
  html::element* element = nullptr;
  html::view* view = nullptr;
};

int32_t int_at(uint32_t argc, const value* argv, uint32_t i, int32_t other) {
  return i < argc && (argv[i].is_int() || argv[i].is_float()) ? argv[i].get_int(other) : other;
}

// A string gives one line, an array one line per item; false for other values.
bool lines_of(value v, std::vector<tool::wstring>& out) {
  // A script array arrives as an object reference: its plain items are read.
  v.isolate();
  if (v.is_string()) {
    out.push_back(v.to_string());
    return true;
  }
  if (!v.is_array()) return false;
  for (size_t i = 0; i < v.size(); ++i) out.push_back(v.get_item(i).to_string());
  return true;
}

int32_t m_select_all(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  live_editor ed(a);
  bool done = false;
  if (ed) {
    const int last = ed.editor->line_count() - 1;
    // Everything, with the caret at the start.
    done = last >= 0 && ed.editor->select_range(ed.view, last, INT32_MAX, 0, -1);
  }
  out_of(result) = value(done);
  return 1;
}

int32_t m_select_range(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  const value* args = args_of(argv);
  out_of(result) = value(ed && ed.editor->select_range(ed.view, int_at(argc, args, 0, -1), int_at(argc, args, 1, 0),
                                                       int_at(argc, args, 2, -1), int_at(argc, args, 3, 0)));
  return 1;
}

int32_t m_insert_line(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  const value* args = args_of(argv);
  std::vector<tool::wstring> lines;
  out_of(result) = value(ed && argc >= 2 && lines_of(args[1], lines) &&
                         ed.editor->insert_lines(ed.view, int_at(argc, args, 0, -1), lines));
  return 1;
}

int32_t m_append_line(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  const value* args = args_of(argv);
  std::vector<tool::wstring> lines;
  out_of(result) = value(ed && argc >= 1 && lines_of(args[0], lines) &&
                         ed.editor->insert_lines(ed.view, ed.editor->line_count(), lines));
  return 1;
}

int32_t m_remove_line(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  const value* args = args_of(argv);
  out_of(result) = value(ed && ed.editor->remove_lines(ed.view, int_at(argc, args, 0, -1), int_at(argc, args, 1, 1)));
  return 1;
}

int32_t p_content(vom_asset_t* a, VALUE* out) {
  live_editor ed(a);
  if (!ed) return 0;
  out_of(out) = value(plaintext_ctl::content_text(ed.element));
  return 1;
}

int32_t set_content(vom_asset_t* a, const VALUE* v) {
  live_editor ed(a);
  if (!ed) return 0;
  value val = in_of(v);
  val.isolate();
  if (val.is_string()) {
    tool::wstring s = val.to_string();
    ed.editor->set_content_text(ed.view, ed.element, s.view());
    return 1;
  }
  std::vector<tool::wstring> lines;
  // Any other value leaves the content empty.
  ed.editor->set_content_text(ed.view, ed.element, tool::wchars());
  if (!val.is_array() || !lines_of(val, lines) || lines.empty()) return 1;
  // The one empty line goes in favour of the items.
  ed.editor->insert_lines(ed.view, 0, lines);
  ed.editor->remove_lines(ed.view, int(lines.size()), 1);
  return 1;
}

int32_t p_lines(vom_asset_t* a, VALUE* out) {
  live_editor ed(a);
  if (!ed) return 0;
  out_of(out) = value(ed.editor->line_count());
  return 1;
}

template <bool Caret>
int32_t p_selection_end(vom_asset_t* a, VALUE* out) {
  live_editor ed(a);
  if (!ed) return 0;
  int line = 0, offset = 0;
  value r = value::make_array();
  if (ed.editor->line_position(Caret ? ed.editor->caret() : ed.editor->anchor(), line, offset)) {
    r.push(value(line));
    r.push(value(offset));
  }
  out_of(out) = r;
  return 1;
}

int32_t p_selection_text(vom_asset_t* a, VALUE* out) {
  live_editor ed(a);
  if (!ed) return 0;
  html::bookmark s = ed.editor->anchor(), e = ed.editor->caret();
  html::ostream_w text;
  text.escape = false;
  if (s.is_live() && e.is_live() && !s.same_as(e)) {
    if (e < s) html::bookmark::swap(s, e);
    html::range_to_text(ed.view, text, s, e);
  }
  out_of(out) = value(tool::wstring(tool::wchars(text.data.begin(), text.data.size())));
  return 1;
}

passport_def plaintext_passport(
    "plaintext", {member_def("selectAll", 0, &m_select_all), member_def("selectRange", 4, &m_select_range),
                  member_def("insertLine", 2, &m_insert_line), member_def("removeLine", 2, &m_remove_line),
                  member_def("appendLine", 1, &m_append_line), member_def("content", &p_content, &set_content),
                  member_def("lines", &p_lines), member_def("selectionStart", &p_selection_end<false>),
                  member_def("selectionEnd", &p_selection_end<true>),
                  member_def("selectionText", &p_selection_text)});

// plaintext[i]: the characters of line i.
int32_t item_get(vom_asset_t* a, const VALUE* key, VALUE* out) {
  live_editor ed(a);
  const value& k = in_of(key);
  html::node* t = ed && k.is_int() ? ed.editor->line_text(k.get_int(-1)) : nullptr;
  if (!t) return 0;
  out_of(out) = value(tool::wstring(t->chars()));
  return 1;
}

// plaintext[i] = value: line i's characters replaced by the value's string form.
int32_t item_set(vom_asset_t* a, const VALUE* key, const VALUE* v) {
  live_editor ed(a);
  const value& k = in_of(key);
  html::node* t = ed && k.is_int() ? ed.editor->line_text(k.get_int(-1)) : nullptr;
  if (!t) return 0;
  tool::wstring chars = in_of(v).to_string();
  return ed.editor->replace_line_text(ed.view, t, chars.view()) ? 1 : 0;
}

// for ... in: the lines' characters, up to the first line that is no TEXT line with a text.
int32_t item_next(vom_asset_t* a, VALUE* position, VALUE* out) {
  live_editor ed(a);
  value& at = out_of(position);
  const int i = at.is_int() ? at.get_int(0) : 0;
  html::node* t = ed ? ed.editor->line_text(i) : nullptr;
  if (!t) return 0;
  out_of(out) = value(tool::wstring(t->chars()));
  at = value(i + 1);
  return 1;
}

}  // namespace

vom_passport_t* plaintext_ctl::asset_get_passport() {
  vom_passport_t* p = plaintext_passport.get();
  if (p) {
    p->item_getter = item_get;
    p->item_setter = item_set;
    p->item_next = item_next;
  }
  return p;
}

}  // namespace html::behavior
