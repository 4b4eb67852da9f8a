// The rich-text editor's content as a whole: replacing it with markup, a value or lines of text
// (each replacement empties the undo stack and leaves the editor clean), and reading it back as
// markup or as the text of its children.
#include "html/behaviors/richtext_ctl.h"

#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

constexpr uint32_t update_relayout = 4;
constexpr int markup_replace_content = 0;

bool focus_at_or_inside(html::view* v, html::element* e) {
  html::element* f = v ? v->focus_element.ptr() : nullptr;
  return f && e && (f == e || f->is_inside(e, false));
}

// The lines of a text: each ends at CR, LF or CR LF; a last terminator adds no empty line and an
// empty text is one empty line.
tool::array<tool::wstring> split_lines(tool::wchars text) {
  tool::array<tool::wstring> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.length; ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push(tool::wstring(text.sub(start, i - start)));
    if (text[i] == u'\r' && i + 1 < text.length && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.length || lines.is_empty()) lines.push(tool::wstring(text.sub(start, text.length - start)));
  return lines;
}

}  // namespace

bool richtext_ctl::begin_replacing(html::view* v, html::element* e) {
  const bool had_focus = focus_at_or_inside(v, e);
  replaced_modified_ = is_modified();
  clear_composition(v);
  selection_ctx::caret() = html::bookmark();
  selection_ctx::anchor() = html::bookmark();
  kind_cache = not_computed;
  // Content set on the element itself: a nested document's body is no longer the root.
  content_body.clear();
  content_request.clear();
  e->clear_children(v);
  undo_position_ = 0;
  drop_redo_tail();
  return had_focus;
}

void richtext_ctl::end_replacing(html::view* v, html::element* e, bool had_focus) {
  // The stack is empty: no action is applied, and that state is the clean one now. The notice
  // goes out whenever the content read modified before, whichever state the mark named.
  clean_mark_ = 0;
  if (replaced_modified_) notify_modified(v, false);
  replaced_modified_ = false;
  html::bookmark start;
  initial_caret(v, start);
  set_selection(v, start, html::bookmark());
  if (had_focus && v) v->set_focus_element(e, 0);
}

bool richtext_ctl::set_html(html::view* v, html::element* e, tool::bytes markup) {
  if (!e || e != element_) return false;
  tool::handle<html::element> hold(e);
  const bool had_focus = begin_replacing(v, e);
  if (markup.length) {
    tool::handle<html::element> target(e);
    html::set_element_html(v, target, markup, markup_replace_content, tool::chars());
    schedule_spell_check(v);
  }
  end_replacing(v, e, had_focus);
  return true;
}

bool richtext_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  tool::wstring text = val.is_undefined() ? tool::wstring() : val.to_string();
  tool::string utf8 = tool::to_utf8(text.view());
  return set_html(v, e, tool::bytes(reinterpret_cast<const tool::byte*>(utf8.c_str()), utf8.length()));
}

bool richtext_ctl::get_value(html::view*, html::element* e, tool::value& out) {
  html::ostream_w markup;
  if (e) html::emit_children(e, markup);
  out = tool::value::make_string(tool::wstring(tool::wchars(markup.data.head(), markup.data.size())));
  return true;
}

bool richtext_ctl::set_text(html::view* v, html::element* e, tool::wchars text) {
  if (!e || e != element_) return false;
  tool::handle<html::element> hold(e);
  const bool had_focus = begin_replacing(v, e);
  for (const tool::wstring& line : split_lines(text)) {
    tool::handle<html::element> row(new html::element(uint32_t(html::tag::t_text)));
    row->append(tool::handle<html::node>(new html::text(line.view())), nullptr);
    e->append(row, v);
  }
  if (v) v->request_update(e, update_relayout);
  end_replacing(v, e, had_focus);
  return true;
}

bool richtext_ctl::get_text(html::view* v, html::element* e, tool::wstring& out) {
  html::text_buffer all;
  if (e)
    for (int i = 0; i < e->child_count(); ++i) e->child(i)->append_text(all, v);
  out = tool::wstring(tool::wchars(all.head(), all.size()));
  return true;
}

}  // namespace html::behavior
