// html::text and html::comment: the character nodes of a document. A text node holds its UTF-16
// characters and, per character, a 16-bit set of named marks; a comment holds its content.
#pragma once

#include <cstdint>

#include "html/dom/node.h"
#include "html/dom/text_chars.h"
#include "tool/array.h"

namespace html {

// White space of text content: TAB to CR and the Unicode separators, but not NO-BREAK SPACE.
bool is_text_space_char(char32_t c);
// The white space that collapses and separates words in layout: TAB, LF, VT, FF, CR, SPACE and
// NEXT LINE (U+0085), from a fixed table, so that no locale changes it. U+001C-U+001F are not
// white space here; NO-BREAK SPACE and everything above U+00FF never are.
bool is_space_char(char32_t c);
// True when every character of the text is white space by is_text_space_char (also for an empty
// text).
bool is_space_text(tool::wchars s);

class text_class : public node_class {
 public:
  static const text_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int node_type(node* self) const override;
  tool::string node_name(node* self) const override;
  tool::wchars chars(node* self) const override;
  bool set_chars(node* self, tool::wchars text, html::view* v) const override;
  tool::string debug_name(node* self) const override;
  tool::wstring text(node* self) const override;
  void set_text(node* self, tool::wchars text, html::view* v) const override;
  bool is_text(node* self) const override;
  bool is_space(node* self) const override;
  bool is_visible(node* self, html::view* v) const override;
  bool is_not_rendered(node* self, html::view* v) const override;
  bool set_marks(node* self, int index, uint16_t marks) const override;
  uint16_t marks(node* self, int index) const override;
  bool has_mark(node* self, int index, tool::chars name) const override;
  void append_text(node* self, text_buffer& out, unsigned flags, html::view* v) const override;
  tool::handle<node> split(node* self, html::view* v, int index, bool force) const override;
  int merge_next(node* self, html::view* v) const override;
  tool::handle<node> clone(node* self) const override;
  bookmark start_position(node* self) const override;
  bookmark end_position(node* self) const override;
  bool next_char(node* self, bookmark& pos, char16_t& c) const override;
  bool previous_char(node* self, bookmark& pos, char16_t& c) const override;
  bool is_caret_stop_forward(node* self, html::view* v, const bookmark& pos) const override;
  bool is_caret_stop_backward(node* self, html::view* v, const bookmark& pos) const override;
  bool is_at_start(node* self, const bookmark& pos) const override;
  bool is_at_end(node* self, const bookmark& pos) const override;
  char16_t char_at(node* self, const bookmark& pos) const override;
  char16_t char_at_index(node* self, const bookmark& pos) const override;
  bool move_position(node* self, html::view* v, bookmark& pos, int unit, text_buffer* out) const override;
  void clamp_position(node* self, bookmark& pos) const override;
  void normalize_position(node* self, bookmark& pos) const override;
};

class comment_class : public text_class {
 public:
  static const comment_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int node_type(node* self) const override;
  tool::string node_name(node* self) const override;
  tool::string debug_name(node* self) const override;
  bool is_text(node* self) const override;
  bool is_space(node* self) const override;
  bool is_comment(node* self) const override;
  bool is_visible(node* self, html::view* v) const override;
  bool is_not_rendered(node* self, html::view* v) const override;
  gool::geom::rect_t<int> box(node* self, html::view* v) const override;
  tool::handle<node> clone(node* self) const override;
};

class text : public node {
 public:
  text() : node(text_class::instance()) {}
  explicit text(tool::wchars chars) : node(text_class::instance()), chars_(chars) {}

  // Characters and marks; null and empty are the same.
  text_chars chars_;
  tool::array<uint16_t> marks_;
  // A text the layout put into an empty editable block as a place for the caret (see
  // html/layout/caret_placeholders.h): not content while it holds what it was given.
  uint8_t placeholder = no_placeholder;
  static constexpr uint8_t no_placeholder = 0;
  static constexpr uint8_t unrecorded_placeholder = 1;  // no editor's history knows it
  static constexpr uint8_t recorded_placeholder = 2;    // an undo step inserts and removes it
  bool placeholder_space = false;                       // it was given one space, not nothing
  // A caret place that still holds only what the layout gave it.
  bool untouched_placeholder() const;

  // Same characters as another text node (comments and elements answer false).
  bool same_text(const node* other) const;
  int length() const { return int(chars_.size()); }

 protected:
  text(const node_class& cls, tool::wchars chars) : node(cls), chars_(chars) {}
};

class comment : public text {
 public:
  comment() : text(comment_class::instance(), tool::wchars()) {}
  explicit comment(tool::wchars content) : text(comment_class::instance(), content) {}
};

}  // namespace html
