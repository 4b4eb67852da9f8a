// html::text and html::comment: characters, per-character marks, splitting and merging, and the
// caret steps inside a text run (by the caret stops of the text block that lays it out).
#include "html/dom/text.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/invariant_error.h"
#include "html/dom/mark_names.h"
#include "html/layout/text_block.h"
#include "html/layout/text_positions.h"
#include "html/view/view.h"
#include "tool/unicode.h"

namespace html {

namespace {
const char text_tag = 0;
const char comment_tag = 0;

html::text* as_text(node* n) { return static_cast<html::text*>(n); }

// A position index with "not set" read as 0.
int index_of(const bookmark& pos) { return pos.index(); }
// The place of a position counted in characters before it, in 64 bits: an index kept from a script
// may be the largest there is.
int64_t place_of(const bookmark& pos) { return int64_t(pos.index()) + (pos.after ? 1 : 0); }
// The place clamped to [-1, len + 1]: a place outside the text stays outside it.
int place_in(const bookmark& pos, int len) { return int(std::clamp<int64_t>(place_of(pos), -1, int64_t(len) + 1)); }

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether the text block laying the text out takes the position as a caret stop: the start of a
// cluster of its flow, or an end of the flow's text.
bool text_block_stop(html::element* block, const bookmark& pos) {
  const text_block::layout_data* d = text_block::data_of(block);
  if (!d) return false;
  bool rtl = false;
  int32_t i = tflow::text_index_of(*d, block, pos, rtl, true);
  return i >= 0 && tflow::is_caret_index(*d, i);
}
}  // namespace

bool text::same_text(const node* other) const {
  if (!other || !const_cast<node*>(other)->is_text()) return false;
  return chars_.as_slice() == static_cast<const text*>(other)->chars_.as_slice();
}

const text_class& text_class::instance() {
  static const text_class cls;
  return cls;
}

const void* text_class::type_tag(node*) const { return &text_tag; }
bool text_class::is_kind(node* self, const void* tag) const { return tag == &text_tag || node_class::is_kind(self, tag); }
tool::chars text_class::type_name(node*) const { return tool::chars("text"); }
int text_class::node_type(node*) const { return 3; }
tool::string text_class::node_name(node*) const { return tool::string("#text"); }
tool::wchars text_class::chars(node* self) const { return as_text(self)->chars_.as_slice(); }

bool text_class::set_chars(node* self, tool::wchars chars, html::view* v) const {
  html::text* t = as_text(self);
  if (t->chars_.as_slice() == chars) return false;
  t->chars_.assign(chars);
  html::element* b = self->block_container(true);
  if (v && b) {
    // The text block that lays the text out is no block container, so the climb passes it: its
    // flow is reset here, not only when the queued update runs.
    for (html::element* e = self->owner_or_parent(); e && e != b; e = e->owner_or_parent())
      if (e->is_text_block()) {
        e->reset_layout(v);
        break;
      }
    b->reset_layout(v);
    v->request_update(b, update_relayout);
  }
  return true;
}

tool::string text_class::debug_name(node*) const { return tool::string("Text"); }
tool::wstring text_class::text(node* self) const { return tool::wstring(as_text(self)->chars_.as_slice()); }
void text_class::set_text(node* self, tool::wchars chars, html::view* v) const { self->set_chars(chars, v); }
bool text_class::is_text(node*) const { return true; }

bool is_text_space_char(char32_t c) {
  if (c == 0xA0) return false;
  return (c >= 0x09 && c <= 0x0D) || tool::char_class_test(c, tool::uc_separator);
}

bool is_space_char(char32_t c) {
  // One bit per character below U+0100.
  static constexpr uint64_t low = (uint64_t(1) << 0x09) | (uint64_t(1) << 0x0A) |
                                  (uint64_t(1) << 0x0B) | (uint64_t(1) << 0x0C) |
                                  (uint64_t(1) << 0x0D) | (uint64_t(1) << 0x20);
  if (c < 64) return (low >> c) & 1;
  return c == 0x85;
}

bool is_space_text(tool::wchars s) {
  while (!s.empty())
    if (!is_text_space_char(char32_t(s.next_codepoint()))) return false;
  return true;
}

bool text_class::is_space(node* self) const { return is_space_text(as_text(self)->chars_.as_slice()); }

bool text_class::is_visible(node*, html::view*) const { return true; }
bool text_class::is_not_rendered(node*, html::view*) const { return false; }

bool text::untouched_placeholder() const {
  if (placeholder == no_placeholder) return false;
  const tool::wchars c = chars_.as_slice();
  return placeholder_space ? (c.length == 1 && c.start[0] == u' ') : c.length == 0;
}

bool text_class::set_marks(node* self, int index, uint16_t marks) const {
  html::text* t = as_text(self);
  ptrdiff_t n = ptrdiff_t(t->chars_.size());
  if (ptrdiff_t(t->marks_.size()) != n) t->marks_.size(n);
  if (index < 0 || index >= n) return false;
  if (t->marks_[size_t(index)] == marks) return false;
  t->marks_[size_t(index)] = marks;
  return true;
}

uint16_t text_class::marks(node* self, int index) const {
  html::text* t = as_text(self);
  if (index < 0 || size_t(index) >= t->chars_.size()) return 0;
  return t->marks_.at(index);
}

bool text_class::has_mark(node* self, int index, tool::chars name) const {
  return marks_have_name(self->marks(index), name);
}

void text_class::append_text(node* self, text_buffer& out, unsigned, html::view*) const {
  out.append(as_text(self)->chars_.as_slice());
}

tool::handle<node> text_class::split(node* self, html::view* v, int index, bool force) const {
  html::element* parent = self->parent();
  if (!parent) return nullptr;
  html::text* t = as_text(self);
  int len = t->length();
  if (!force && !(index > 0 && index < len)) return nullptr;
  int from = index < 0 ? 0 : index > len ? len : index;
  tool::handle<node> tail = self->clone();
  as_text(tail)->chars_.assign(t->chars_.as_slice().sub(size_t(from)));
  t->chars_.assign(t->chars_.as_slice().sub(0, size_t(from)));
  parent->insert(self->node_index() + 1, tail, v);
  return tail;
}

int text_class::merge_next(node* self, html::view* v) const {
  node* next = self->next_sibling();
  if (!next || !next->is_text()) throw invariant_error("nn && nn->is_text()");
  tool::handle<node> hold(next);
  html::text* t = as_text(self);
  int old_length = t->length();
  t->chars_.append(as_text(next)->chars_.as_slice());
  next->detach(true, nullptr);
  if (html::element* p = self->parent()) html::view::update(v, p, update_relayout);
  return old_length;
}

tool::handle<node> text_class::clone(node* self) const { return tool::handle<node>(new html::text(as_text(self)->chars_.as_slice())); }

bookmark text_class::start_position(node* self) const { return bookmark(self, 0, false); }

bookmark text_class::end_position(node* self) const {
  int len = as_text(self)->length();
  return len ? bookmark(self, len - 1, true) : bookmark(self, 0, false);
}

bool text_class::next_char(node* self, bookmark& pos, char16_t& c) const {
  c = 0;
  html::text* t = as_text(self);
  int len = t->length();
  if (pos.after) {
    // In 64 bits: a script may hand in the largest index.
    const int64_t i = pos.pos == bookmark::unset ? 1 : int64_t(pos.pos) + 1;
    if (i >= len) {
      pos = self->position_in_parent(true);
    } else {
      pos.after = false;
      pos.pos = int32_t(i);
    }
    return true;
  }
  int i = index_of(pos);
  if (i >= 0 && i < len) {
    c = t->chars_.at(i);
    pos.after = true;
  } else {
    pos = self->position_in_parent(true);
  }
  return true;
}

bool text_class::previous_char(node* self, bookmark& pos, char16_t& c) const {
  c = 0;
  html::text* t = as_text(self);
  int len = t->length();
  if (pos.after) {
    int i = index_of(pos);
    if (i >= 0 && i < len) {
      c = t->chars_.at(i);
      pos.after = false;
    } else {
      pos = self->position_in_parent(false);
    }
    return true;
  }
  pos.after = true;
  pos.pos = pos.pos == bookmark::unset ? -1 : pos.pos - 1;
  if (pos.pos < 0) pos = self->position_in_parent(false);
  return true;
}

bool text_class::is_caret_stop_forward(node* self, html::view*, const bookmark& pos) const {
  int len = as_text(self)->length();
  const int64_t d = place_of(pos);
  if (d == 0 && len == 0) return true;
  if (d < 0 || d > len) return false;
  html::element* b = self->block_container(true);
  return b && b->is_text_block() && text_block_stop(b, pos);
}

bool text_class::is_caret_stop_backward(node* self, html::view* v, const bookmark& pos) const {
  return is_caret_stop_forward(self, v, pos);
}

bool text_class::is_at_start(node*, const bookmark& pos) const { return place_of(pos) < 1; }

bool text_class::is_at_end(node* self, const bookmark& pos) const {
  return place_of(pos) >= as_text(self)->length();
}

char16_t text_class::char_at(node* self, const bookmark& pos) const {
  int i = index_of(pos);
  html::text* t = as_text(self);
  return i >= 0 && i < t->length() ? t->chars_.at(i) : 0;
}

char16_t text_class::char_at_index(node* self, const bookmark& pos) const { return char_at(self, pos); }

bool text_class::move_position(node* self, html::view* v, bookmark& pos, int unit, text_buffer* out) const {
  html::element* b = self->block_container(true);
  bool in_text_block = b && b->is_text_block();
  switch (unit) {
    case 0:
    case 1: {
      // Inside a text block the block moves by what is on screen.
      if (in_text_block) return b->move_position(v, pos, unit, out);
      bool rtl = false;
      if (b) rtl = enum_value(b->style(v, nullptr, 0)->direction) != 0;
      bool after = (unit == 1) != rtl;
      pos = self->position_in_parent(after);
      return true;
    }
    case 2: {
      // Code point by code point until the text block takes the place after it as a stop.
      tool::wchars chars = as_text(self)->chars_.as_slice();
      const int len = int(chars.length);
      if (in_text_block && !self->is_at_end(pos)) {
        for (int d = place_in(pos, len); d >= 0 && d < len;) {
          int next = d + 1;
          if (is_high_surrogate(chars[size_t(d)]) && next < len && is_low_surrogate(chars[size_t(next)])) ++next;
          if (out)
            for (int k = d; k < next; ++k) out->push(chars[size_t(k)]);
          d = next;
          pos = bookmark(self, d - 1, true);
          if (text_block_stop(b, pos)) return true;
        }
      }
      pos = self->position_in_parent(true);
      return true;
    }
    case 3: {
      tool::wchars chars = as_text(self)->chars_.as_slice();
      const int len = int(chars.length);
      if (in_text_block && !self->is_at_start(pos)) {
        for (int d = place_in(pos, len); d > 0 && d <= len;) {
          int prev = d - 1;
          if (prev > 0 && is_low_surrogate(chars[size_t(prev)]) && is_high_surrogate(chars[size_t(prev - 1)])) --prev;
          if (out)
            for (int k = prev; k < d; ++k) out->push(chars[size_t(k)]);
          d = prev;
          pos = bookmark(self, d, false);
          if (text_block_stop(b, pos)) return true;
        }
      }
      pos = self->position_in_parent(false);
      return true;
    }
    default:
      return b ? b->move_position(v, pos, unit, out) : false;
  }
}

void text_class::clamp_position(node* self, bookmark& pos) const {
  int len = as_text(self)->length();
  if (pos.pos == bookmark::unset || pos.pos < 0) {
    pos.pos = 0;
    pos.after = false;
  }
  // An empty text has only the place at 0.
  if (pos.pos >= len) {
    pos.pos = len > 0 ? len - 1 : 0;
    pos.after = len > 0;
  }
}

void text_class::normalize_position(node* self, bookmark& pos) const {
  if (!pos.after) return;
  tool::wchars s = as_text(self)->chars_.as_slice();
  size_t i = pos.pos == bookmark::unset || pos.pos < 0 ? 0 : size_t(pos.pos);
  if (i > s.length) i = s.length;
  s.advance_codepoints(1, i);
  pos.pos = int32_t(i);
  pos.after = false;
}

// ---- Comments

const comment_class& comment_class::instance() {
  static const comment_class cls;
  return cls;
}

const void* comment_class::type_tag(node*) const { return &comment_tag; }
bool comment_class::is_kind(node* self, const void* tag) const { return tag == &comment_tag || text_class::is_kind(self, tag); }
tool::chars comment_class::type_name(node*) const { return tool::chars("html::comment"); }
int comment_class::node_type(node*) const { return 8; }
tool::string comment_class::node_name(node*) const { return tool::string("#comment"); }
tool::string comment_class::debug_name(node*) const { return tool::string("Comment"); }
bool comment_class::is_text(node*) const { return false; }
bool comment_class::is_space(node*) const { return true; }
bool comment_class::is_comment(node*) const { return true; }
bool comment_class::is_visible(node*, html::view*) const { return false; }
bool comment_class::is_not_rendered(node*, html::view*) const { return true; }
gool::geom::rect_t<int> comment_class::box(node*, html::view*) const { return gool::geom::rect_t<int>(); }

tool::handle<node> comment_class::clone(node* self) const {
  return tool::handle<node>(new html::comment(as_text(self)->chars_.as_slice()));
}

}  // namespace html
