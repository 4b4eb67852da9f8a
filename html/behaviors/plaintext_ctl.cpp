// The plain-text editor (see plaintext_ctl.h): its lines, text form and offsets, attaching,
// values, loading and saving, copying, and its two transactions, typing and Enter.
#include "html/behaviors/plaintext_ctl.h"

#include <algorithm>
#include <exception>

#include "gool/graphics.h"
#include "html/behaviors/range_delete.h"
#include "html/behaviors/structural_actions.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/range_writer.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/layout_factory.h"
#include "html/view/behavior_makers.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/whole_file_write.h"

namespace html::behavior {

namespace {

// The caret-hook step to the next caret place (forward in document order).
constexpr int nav_step_forward = 2;

using namespace html::attribute_names;

// The script machine's feature bit for reading and writing files.
constexpr uint32_t feature_file_io = 1;

bool is_attached_position(const html::bookmark& pos) { return pos.is_live() && pos.node->is_connected(); }

// INT_MIN and INT_MIN + 1 both read as 0.
int32_t index_of(const html::bookmark& b) { return b.pos == INT_MIN || b.pos == INT_MIN + 1 ? 0 : b.pos; }

html::text* first_text_of(html::element* line) {
  html::node* first = line && line->child_count() ? line->child(0) : nullptr;
  return first && first->is_text() ? static_cast<html::text*>(first) : nullptr;
}

// The line element holding the position: the ancestor (or the node) whose parent is the root.
html::element* line_of(html::element* root, html::node* n) {
  for (; n; n = n->parent()) {
    html::element* p = n->parent();
    if (p == root) return n->is_element() ? static_cast<html::element*>(n) : nullptr;
  }
  return nullptr;
}

// The start of a line: in its text when it has one.
html::bookmark line_start(html::element* line) {
  if (html::text* t = first_text_of(line)) return html::bookmark(t, 0, false);
  return html::bookmark(line, 0, false);
}

// A line like `line` (same tag and attributes) holding one empty text.
tool::handle<html::element> empty_copy(html::element* line) {
  tool::handle<html::element> copy(new html::element(uint32_t(line->tag_id())));
  copy->attributes = line->attributes;
  copy->append(new html::text(), nullptr);
  return copy;
}

// Where a position stands in its line: -1 at the start, 1 at the end, 0 inside.
int place_in_line(html::element* line, const html::bookmark& pos) {
  html::text* t = first_text_of(line);
  int offset = -1, length = 0;
  if (t && pos.node.ptr() == t) {
    offset = index_of(pos) + (pos.after ? 1 : 0);
    length = t->length();
  } else if (pos.node.ptr() == line) {
    offset = index_of(pos) + (pos.after ? 1 : 0);
    length = line->child_count();
    if (t && offset > 0) offset = t->length() + 1, length = t->length();
  } else {
    return 0;
  }
  if (length == 0 || offset >= length) return offset <= 0 && length > 0 ? -1 : 1;
  return offset <= 0 ? -1 : 0;
}

int count_code_points(tool::wchars s) {
  int n = 0;
  for (size_t i = 0; i < s.length; ++i)
    if (!(s[i] >= 0xDC00 && s[i] <= 0xDFFF && i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF)) ++n;
  return n;
}

}  // namespace

std::vector<tool::wchars> split_text_lines(tool::wchars text) {
  std::vector<tool::wchars> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.length; ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.push_back(tool::wchars(text.start + start, i - start));
    if (c == u'\r' && i + 1 < text.length && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.push_back(tool::wchars(text.start + start, text.length - start));
  return lines;
}

// ---- Attaching and values

bool plaintext_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  tool::wstring initial = e->attributes.get(a_value);
  if (!initial.is_empty()) {
    e->clear_children(v);
    for (tool::wchars line : split_text_lines(initial.view())) append_line(v, e, line);
  } else if (is_blank(e)) {
    e->clear_children(v);
    append_line(v, e, tool::wchars());
  }
  return richtext_ctl::attached(v, e);
}

html::element* plaintext_ctl::append_line(html::view* v, html::element* e, tool::wchars chars) {
  tool::handle<html::element> line(new html::element(uint32_t(html::tag::t_text)));
  line->append(new html::text(chars), nullptr);
  e->append(line, v);
  return line;
}

bool plaintext_ctl::is_blank(html::element* e) {
  if (!e) return true;
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* n = e->child(i);
    if (n->is_element()) {
      bool empty = false;
      auto* c = static_cast<html::element*>(n);
      bool answered = false;
      for (html::ctl* b = c->first_behavior(); b && !answered; b = b->next.ptr()) answered = b->is_empty(c, empty);
      if (!answered) empty = c->is_empty();
      if (!empty) return false;
    } else if (n->is_text()) {
      for (char16_t ch : n->chars())
        if (!(ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == 0xA0)) return false;
    }
  }
  return true;
}

void plaintext_ctl::set_content_text(html::view* v, html::element* e, tool::wchars text, int32_t anchor_offset,
                                     int32_t caret_offset) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  const bool had_focus = e == element_ ? begin_replacing(v, e) : false;
  // The content is replaced, never appended to.
  e->clear_children(v);
  for (tool::wchars line : split_text_lines(text)) append_line(v, e, line);
  if (v) v->request_update(e, update_relayout);
  if (e != element_) return;
  end_replacing(v, e, had_focus);
  html::bookmark anchor = offset_position(anchor_offset), caret = offset_position(caret_offset);
  if (anchor.valid() && caret.valid()) set_selection(v, caret, anchor);
}

// The position of an offset in the text form: in the line whose range holds it.
html::bookmark plaintext_ctl::offset_position(int32_t offset) const {
  if (offset == INT_MIN || !element_) return html::bookmark();
  if (offset == INT_MIN + 1) offset = 0;
  int64_t start = 0;
  for (html::element* line = element_->first_element_child(); line; line = line->next_element_sibling()) {
    html::text* t = first_text_of(line);
    const int length = t ? t->length() : 0;
    if (t && offset >= start && offset <= start + length) {
      // An empty line has one place: before nothing.
      if (length == 0) return html::bookmark(t, 0, false);
      const int at = int(offset - start);
      return html::bookmark(t, std::clamp(at, 0, length - 1), at == length);
    }
    if (t) start += length + 2;
  }
  return html::bookmark();
}

tool::wstring plaintext_ctl::content_text(html::element* e) {
  tool::array<char16_t> out;
  if (!e) return tool::wstring();
  for (html::element* line = e->first_element_child(); line; line = line->next_element_sibling()) {
    html::text* t = first_text_of(line);
    if (!t) continue;
    out.append(t->chars());
    out.append(tool::wchars(u"\r\n"));
  }
  const size_t cut = std::min<size_t>(out.size(), 2);
  out.size(ptrdiff_t(out.size() - cut));
  return tool::wstring(tool::wchars(out.begin(), out.size()));
}

tool::wstring plaintext_ctl::content_text_with_offsets(html::element* e, int32_t& anchor_offset,
                                                      int32_t& caret_offset) {
  anchor_offset = caret_offset = no_offset;
  const html::bookmark a = selection_ctx::anchor(), c = selection_ctx::caret();
  int32_t start = 0;
  if (e)
    for (html::element* line = e->first_element_child(); line; line = line->next_element_sibling()) {
      html::text* t = first_text_of(line);
      if (!t) continue;
      if (a.node.ptr() == t) anchor_offset = start + index_of(a) + (a.after ? 1 : 0);
      if (c.node.ptr() == t) caret_offset = start + index_of(c) + (c.after ? 1 : 0);
      start += t->length() + 2;
    }
  return content_text(e);
}

tool::array<tool::byte> plaintext_ctl::content_bytes(html::element* e) {
  tool::array<tool::byte> out;
  tool::wstring text = content_text(e);
  tool::wchars(text.view()).to_utf8(out);
  return out;
}

bool plaintext_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!e || e != element_) return false;
  tool::wstring text = val.is_undefined() || val.is_null() ? tool::wstring() : val.to_string();
  set_content_text(v, e, text.view());
  return true;
}

bool plaintext_ctl::get_value(html::view*, html::element* e, tool::value& out) {
  out = tool::value(content_text(e));
  return true;
}

bool plaintext_ctl::is_empty(html::element* e, bool& out) {
  int text_lines = 0;
  bool chars = false;
  if (e)
    for (html::element* line = e->first_element_child(); line; line = line->next_element_sibling())
      if (html::text* t = first_text_of(line)) {
        ++text_lines;
        chars = chars || t->length() > 0;
      }
  out = !chars && text_lines <= 1;
  return true;
}

bool plaintext_ctl::spellcheck_enabled() {
  return element_ && element_->attributes.has(a_spellcheck) && element_->attributes.get_bool(a_spellcheck, false);
}

bool plaintext_ctl::initial_caret(html::view* v, html::bookmark& pos) {
  if (!element_) return false;
  html::bookmark first = element_->first_caret_position();
  if (is_attached_position(first) && element_->child_count() > 0) {
    if (!is_attached_position(pos) || !pos.is_within_node(element_)) pos = line_start(element_->first_element_child() ? element_->first_element_child() : element_);
    return false;
  }
  html::element* line = append_line(v, element_, tool::wchars());
  if (v) {
    html::ensure_styled(element_, v);
    html::ensure_styled(line, v);
  }
  pos = line_start(line);
  return true;
}

// ---- Copying

bool plaintext_ctl::copy_selection(html::view* v) {
  html::bookmark a = selection_ctx::anchor(), c = selection_ctx::caret();
  if (!is_attached_position(a) || !is_attached_position(c)) return false;
  if (a.node.ptr() == c.node.ptr() && index_of(a) == index_of(c) && a.after == c.after) return false;
  if (c < a) html::bookmark::swap(a, c);
  html::ostream_w out;
  out.escape = false;
  html::range_to_text(v, out, a, c);
  return html::replace_clipboard_text(tool::wchars(out.data.begin(), out.data.size()));
}

// ---- Lines

int plaintext_ctl::line_count() const { return element_ ? element_->element_child_count() : 0; }

html::node* plaintext_ctl::line_text(int i) const {
  if (!element_ || i < 0 || i >= line_count()) return nullptr;
  html::element* line = element_->nth_element_child(i);
  if (!line || line->tag_id() != html::tag::t_text) return nullptr;
  return first_text_of(line);
}

bool plaintext_ctl::insert_lines(html::view* v, int index, const std::vector<tool::wstring>& lines) {
  if (!element_ || !v) return false;
  const int count = line_count();
  if (index < 0 || index > count) return false;
  // The child index of the line now at `index` (after the last child for the end).
  html::element* at = index < count ? element_->nth_element_child(index) : nullptr;
  int child = at ? at->node_index() : element_->child_count();
  for (const tool::wstring& s : lines) {
    tool::handle<html::element> line(new html::element(uint32_t(html::tag::t_text)));
    line->append(new html::text(s.view()), nullptr);
    element_->insert(child++, line, v);
  }
  v->request_update(element_, update_relayout);
  // The steps index the child lists this changed.
  forget_history(v);
  return true;
}

bool plaintext_ctl::remove_lines(html::view* v, int index, int count) {
  if (!element_ || !v) return false;
  const int lines = line_count();
  if (index < 0 || index >= lines) return false;
  const int last = std::min(lines, index + std::max(count, 1));
  html::element* first = element_->nth_element_child(index);
  html::element* end = last < lines ? element_->nth_element_child(last) : nullptr;
  const int from = first->node_index();
  const int to = end ? end->node_index() : element_->child_count();
  // The selection must not keep removed nodes.
  const html::bookmark a = selection_ctx::anchor(), c = selection_ctx::caret();
  element_->remove_range(from, to, v);
  if ((a.valid() && !a.node->is_connected()) || (c.valid() && !c.node->is_connected())) {
    if (element_->element_child_count() == 0) append_line(v, element_, tool::wchars());
    html::bookmark start = line_start(element_->first_element_child());
    set_selection(v, start, html::bookmark());
  }
  v->request_update(element_, update_relayout);
  forget_history(v);
  return true;
}

bool plaintext_ctl::line_position(const html::bookmark& pos, int& line, int& offset) const {
  if (!element_ || !is_attached_position(pos)) return false;
  html::element* l = line_of(element_, pos.node.ptr());
  if (!l) return false;
  line = l->element_index();
  offset = pos.node->is_text() ? index_of(pos) + (pos.after ? 1 : 0) : 0;
  return true;
}

bool plaintext_ctl::select_range(html::view* v, int start_line, int start_pos, int end_line, int end_pos) {
  html::node* a = line_text(start_line);
  html::node* b = line_text(end_line);
  if (!v || !a || !b) return false;
  auto place = [](html::node* t, int p) {
    const int length = static_cast<html::text*>(t)->length();
    if (p < 0 || length == 0) return html::bookmark(t, 0, false);
    if (p >= length) return html::bookmark(t, length - 1, true);
    return html::bookmark(t, p, false);
  };
  return set_selection(v, place(b, end_pos), place(a, start_pos));
}

bool plaintext_ctl::replace_line_text(html::view* v, html::node* t, tool::wchars chars) {
  if (!v || !t || !t->is_text() || !element_ || !t->is_inside(element_, false)) return false;
  // The caret must not point past the new characters.
  const html::bookmark a = selection_ctx::anchor(), c = selection_ctx::caret();
  if (a.node.ptr() == t || c.node.ptr() == t) set_selection(v, html::bookmark(t, 0, false), html::bookmark());
  t->set_chars(chars, v);
  if (html::element* line = t->parent()) v->request_update(line, update_relayout);
  forget_history(v);
  return true;
}

void plaintext_ctl::empty_document(html::view* v) {
  if (!element_) return;
  selection_ctx::caret() = html::bookmark();
  selection_ctx::anchor() = html::bookmark();
  element_->clear_children(v);
  html::element* line = append_line(v, element_, tool::wchars());
  if (v) v->request_update(element_, update_relayout);
  set_selection(v, line_start(line), html::bookmark());
  forget_history(v);
}

// ---- Typing and Enter

bool plaintext_ctl::insert_text(html::view* v, html::bookmark anchor, html::bookmark caret, tool::wchars text) {
  clear_composition(v);
  html::element* el = element_;
  if (!el || !is_attached_position(anchor) || !is_attached_position(caret) || !anchor.is_within_node(el) ||
      !caret.is_within_node(el))
    return false;
  const std::vector<tool::wchars> lines = split_text_lines(text);
  const bool collapsed = anchor.same_as(caret);

  // A line typed right after the previous insertion joins its step.
  if (collapsed && lines.size() == 1 && caret.node->is_text()) {
    action* top = top_action();
    atomic_action* newest = top ? top->atomics.ptr() : nullptr;
    html::bookmark pos = caret;
    if (newest && newest->is_insert_text() &&
        static_cast<html::behavior::insert_text*>(newest)->extend(v, *this, *top, pos, lines[0])) {
      post(v, html::EDIT_VALUE_CHANGED, 5);
      set_selection(v, html::bookmark(), html::bookmark());
      if (v) v->update_layout_now(true);
      set_selection(v, pos, html::bookmark());
      // The step now ends at this keystroke: redo puts the caret here.
      top->record_after(*this);
      return true;
    }
  }

  tool::handle<action> act(new action(*this, tool::wchars(u"insert text")));
  act->kind = count_code_points(text) == 1 ? 0 : 1;
  set_selection(v, html::bookmark(), html::bookmark());
  html::bookmark pos = caret;
  try {
    // Caret places the layout makes meanwhile belong to this step.
    placeholder_capture capture(*this, *act);
    if (!collapsed) {
      html::bookmark start = anchor, end = caret;
      if (end < start) html::bookmark::swap(start, end);
      pos = delete_content_range(v, *this, *act, start, end, true);
    }
    html::element* top = root();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (pos.node->is_element() && line_of(top, pos.node.ptr()) == pos.node.ptr())
        if (html::text* t = first_text_of(static_cast<html::element*>(pos.node.ptr()))) pos = html::bookmark(t, 0, false);
      if (lines[i].length) html::behavior::insert_text::exec(v, *this, *act, pos, lines[i]);
      if (i + 1 == lines.size()) break;
      html::element* line = line_of(top, pos.node.ptr());
      check(line != nullptr, "line element");
      bool split = false;
      html::bookmark cut = pos;
      tool::handle<html::node> right = split_node_path(v, *this, *act, cut, top, true, split, nullptr, true);
      if (split && right && right->is_element()) {
        pos = line_start(static_cast<html::element*>(right.ptr()));
      } else {
        tool::handle<html::element> copy = empty_copy(line);
        insert_node::exec(v, *this, *act, top, line->node_index() + 1, copy);
        pos = line_start(copy);
      }
    }
  } catch (const std::exception&) {
    act->undo(v, *this);
    return false;
  }
  if (v) v->update_layout_now(true);
  set_selection(v, pos, html::bookmark());
  push_action(v, act);
  return true;
}

bool plaintext_ctl::insert_break(html::view* v, html::bookmark anchor, html::bookmark caret) {
  clear_composition(v);
  html::element* top = root();
  if (!top) return false;
  tool::handle<action> act(new action(*this, tool::wchars(u"insert break")));
  html::bookmark pos = caret;
  try {
    placeholder_capture capture(*this, *act);
    if (!anchor.same_as(caret) && anchor.valid()) {
      html::bookmark start = anchor, end = caret;
      if (end < start) html::bookmark::swap(start, end);
      pos = delete_content_range(v, *this, *act, start, end, true);
    }
    html::element* line = is_attached_position(pos) ? line_of(top, pos.node.ptr()) : nullptr;
    if (!line) {
      // A deletion made on the way is taken back: the editor is as before the key.
      act->undo(v, *this);
      return false;
    }
    const int place = place_in_line(line, pos);
    if (place > 0) {
      tool::handle<html::element> copy = empty_copy(line);
      insert_node::exec(v, *this, *act, top, line->node_index() + 1, copy);
      pos = line_start(copy);
    } else if (place < 0) {
      tool::handle<html::element> copy = empty_copy(line);
      insert_node::exec(v, *this, *act, top, line->node_index(), copy);
      pos = line_start(line);
    } else {
      bool split = false;
      tool::handle<html::element> right = split_element_at(v, *this, *act, pos, line, split, nullptr);
      pos = line_start(right);
    }
  } catch (const std::exception&) {
    act->undo(v, *this);
    return false;
  }
  if (v) v->update_layout_now(true);
  // The caret goes to the first caret place at or after the new line's start: a start that is
  // no caret place (a line beginning with an element) steps forward to one.
  const bool at_stop = is_attached_position(pos) && pos.node->is_caret_stop_backward(v, pos);
  if (at_stop || navigate(v, pos, nav_step_forward)) set_selection(v, pos, html::bookmark());
  push_action(v, act);
  return true;
}

bool plaintext_ctl::next_caret_stop(html::view* v, html::bookmark& pos) {
  return v && root() && v->move_caret_in(root(), pos, nav_right, gool::geom::point_t<int>{0, 0});
}

bool plaintext_ctl::prev_caret_stop(html::view* v, html::bookmark& pos) {
  return v && root() && v->move_caret_in(root(), pos, nav_left, gool::geom::point_t<int>{0, 0});
}

void plaintext_ctl::draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) {
  if (!v || !g || caret_state != rich_caret_lit || c.kind < 0 || c.kind > 2) return;
  g->fill_rect(caret_color(), html::caret_box(c));
}

// ---- Loading and saving

bool plaintext_ctl::on_data_arrived(html::view* v, html::element* e, html::request* rq) {
  if (!v || !rq || !e) return false;
  v->add_request_consumer(e, rq);
  if (rq != pending_request_.ptr()) return false;
  tool::handle<html::request> hold(rq);
  pending_request_ = nullptr;
  if (!rq->succeeded) return false;
  rq->consumed = 1;
  tool::wstring text = tool::from_utf8(tool::bytes(rq->data.head(), rq->data.size()));
  set_content_text(v, e, text.view());
  return true;
}

tool::value plaintext_ctl::save_document(html::view* v, html::element* e, const tool::value& where) {
  if (!v || !v->is_feature_enabled(feature_file_io)) return tool::value(tool::wstring(u"file I/O is disabled"), 1);
  tool::string url(where.to_string().view());
  html::document* d = e->document();
  tool::string base = d ? tool::string(d->url().source.view()) : tool::string();
  if (!base.is_empty() && !tool::url(url.view()).is_absolute()) url = combine_url(base.view(), url.view());
  tool::wstring path = tool::url::url_to_path(tool::wstring(url.view()).view());
  tool::string narrow_path(path.view());
  tool::array<tool::byte> bytes = content_bytes(e);
  // Whole or not at all: a failed write keeps the old file.
  if (path.is_empty() || !tool::write_whole_file(std::string(narrow_path.view().start, narrow_path.view().length),
                                                 tool::bytes(bytes.head(), bytes.size())))
    return tool::value(tool::wstring(u"failed to save document"), 1);
  return tool::value(true);
}

bool plaintext_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc,
                                   const tool::value* argv, tool::value& result) {
  if (!e || e != element_) return false;
  auto is = [&](const char* n, int count) { return argc == count && name == tool::chars(n); };
  if (is("loadDocument", 1)) {
    if (argv[0].is_undefined()) return richtext_ctl::on_script_call(v, e, name, argc, argv, result);
    if (!v) return false;
    tool::string url(argv[0].to_string().view());
    html::document* d = e->document();
    tool::string base = d ? tool::string(d->url().source.view()) : tool::string();
    if (!base.is_empty() && !tool::url(url.view()).is_absolute()) url = combine_url(base.view(), url.view());
    tool::handle<html::request> rq(new html::request(url.view(), html::DATA_RAW));
    rq->destination = e;
    pending_request_ = rq;
    v->issue_request(rq);
    result = tool::value(true);
    return true;
  }
  if (is("saveDocument", 1) && !argv[0].is_undefined()) {
    result = save_document(v, e, argv[0]);
    return true;
  }
  if (is("setContent", 1) || is("setContent", 3)) {
    tool::wstring text = argv[0].to_string();
    set_content_text(v, e, text.view(), argc == 3 ? argv[1].get_int(no_offset) : no_offset,
                     argc == 3 ? argv[2].get_int(no_offset) : no_offset);
    result = tool::value(true);
    return true;
  }
  if (is("getContent", 0)) {
    int32_t a = no_offset, c = no_offset;
    tool::wstring text = content_text_with_offsets(e, a, c);
    tool::value out = tool::value::make_array();
    out.push(tool::value(text));
    out.push(a == no_offset ? tool::value() : tool::value(a));
    out.push(c == no_offset ? tool::value() : tool::value(c));
    result = out;
    return true;
  }
  if (is("emptyDocument", 0)) {
    empty_document(v);
    return true;
  }
  return richtext_ctl::on_script_call(v, e, name, argc, argv, result);
}

tool::handle<html::ctl> make_plaintext(html::element*) { return tool::handle<html::ctl>(new plaintext_ctl()); }

void register_plaintext_maker() {
  html::set_behavior_maker(tool::chars("plaintext"), make_plaintext);
  html::ensure_maker_factory(tool::chars("plaintext"));
}

}  // namespace html::behavior
