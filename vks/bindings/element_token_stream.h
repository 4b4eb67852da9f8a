// The characters of an element's text nodes as one stream for the script tokenizers, and the
// tokenizers over it: the markup grammar (html::markup_scanner) and the source grammar
// (tool::source_scanner), chained so that an island of one grammar can run inside the other.
//
// The stream reads the live nodes: it copies one text node at a time, so script that changes the
// text between tokens sees its change in later nodes. The walker holds the node it is on; once
// that node no longer lies under the element (script removed it or moved it away), the stream ends.
#pragma once

#include <cstdint>

#include "html/dom/bookmark.h"
#include "html/dom/markup_scanner.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/instream.h"
#include "tool/resource.h"
#include "tool/source_scanner.h"
#include "tool/string.h"

namespace html {
class element;
class node;
}  // namespace html

namespace vks {

class element_token_stream : public tool::resource {
 public:
  // The answer that ends an island: the island-end text is next in the stream (not consumed).
  static constexpr char16_t island_end_char = 0xFFFF;

  explicit element_token_stream(html::element* root);
  tool::chars type_name() const override { return tool::chars("vks::element_token_stream"); }

  // The next character: a line feed before each text node, the node's characters, 0 at the end
  // (and on every call after it), island_end_char while the island-end text comes next.
  char16_t get_char();

  // The position `correction` characters from the read position in the current text node; one at
  // the line feed before the node is the end of the previous node's text. The empty position
  // before the first node.
  html::bookmark position(int correction) const;
  // The element holding the text node being read; null before the first one.
  html::element* current_element() const;

  tool::wstring island_end;  // empty: no island

 private:
  // Steps to the next text node under the element; false, the stream ended, when there is none or
  // the node it stands on has left the element.
  bool next_text();
  html::node* next_node(html::node* n) const;
  bool lies_under_root(html::node* n) const;

  tool::handle<html::element> root_;
  tool::handle<html::node> current_;   // the text node in the buffer (or last read)
  tool::handle<html::node> previous_;  // the text node read before it, and its length then
  size_t previous_length_ = 0;
  tool::array<char16_t> buffer_;
  size_t read_at_ = 0;
  int32_t lines_ = 0;
  bool ended_ = false;
};

// One tokenizer of a chain. The first lives as long as its script object; a pushed one holds the
// one below it (its parent) and the island-end text that was in force when it was pushed.
class xtokenizer : public tool::resource {
 public:
  xtokenizer(element_token_stream* stream, xtokenizer* parent);
  tool::chars type_name() const override { return tool::chars("vks::xtokenizer"); }

  // The next token's scanner code; 0 at the end of the text.
  virtual int token() = 0;
  // The current token's text.
  virtual tool::wstring value() const = 0;
  virtual tool::chars attr() const { return tool::chars(); }
  virtual tool::chars tag() const { return tool::chars(); }
  virtual bool is_markup() const { return false; }
  virtual bool is_source() const { return false; }

  // Called by the scanners: the token starts (ends) `correction` characters from the read position.
  void mark_token_start(int correction) { start = stream->position(correction); }
  void mark_token_end(int correction) { end = stream->position(correction); }

  tool::handle<element_token_stream> stream;
  tool::handle<xtokenizer> parent;
  html::bookmark start, end;
  tool::wstring saved_island_end;
};

class xtokenizer_markup : public xtokenizer {
 public:
  xtokenizer_markup(element_token_stream* stream, xtokenizer* parent);
  int token() override;
  tool::wstring value() const override { return tool::wstring(scanner.value_text()); }
  tool::chars attr() const override { return scanner.attr_name(); }
  tool::chars tag() const override { return scanner.tag_name(); }
  bool is_markup() const override { return true; }

 private:
  // The markup scanner sees the island end as the end of its input: a text run would otherwise
  // read the repeated island answer for ever.
  class input : public tool::instream<char16_t> {
   public:
    explicit input(element_token_stream& s) : stream(s) {}
    char16_t get() override {
      char16_t c = stream.get_char();
      return c == element_token_stream::island_end_char ? char16_t(0) : c;
    }
    element_token_stream& stream;
  };
  input in;
  html::markup_scanner scanner;
};

class xtokenizer_source : public xtokenizer {
 public:
  // With `style`, hyphens continue every name (style sheets).
  xtokenizer_source(element_token_stream* stream, xtokenizer* parent, bool style);
  int token() override;
  tool::wstring value() const override { return scanner.token_text(); }
  bool is_source() const override { return true; }

 private:
  class input : public tool::char_source {
   public:
    explicit input(element_token_stream& s) : stream(s) {}
    char16_t get_char() override { return stream.get_char(); }
    element_token_stream& stream;
  };
  input in;
  tool::source_scanner scanner;
};

}  // namespace vks
