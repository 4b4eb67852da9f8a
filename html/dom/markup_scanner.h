// html::markup_scanner: cuts the characters of a markup text into tokens (tags, attributes,
// text, comments, CDATA, processing instructions, DOCTYPE and entity declarations). It never
// stops on bad input: malformed constructs come back as error tokens or as text, and every
// structural decision is left to its driver. Names are kept as UTF-8 in fixed 8-bit buffers.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/array.h"
#include "tool/instream.h"
#include "tool/slice.h"

namespace html {

class markup_scanner {
 public:
  // Token codes answered by next().
  enum token : int {
    TT_ERROR = -1,        // malformed construct; the driver reads on
    TT_EOF = 0,           // end of input
    TT_TAG_START = 1,     // "<" and a name: tag_name(); attributes follow
    TT_TAG_END = 2,       // "</", a name, ">": tag_name()
    TT_TAG_HEAD_END = 3,  // ">" ending a start tag
    TT_EMPTY_END = 4,     // "/>" ending a start tag
    TT_ATTR = 5,          // one attribute: attr_name(), value_text()
    TT_TEXT = 6,          // text run
    TT_COMMENT = 7,       // between "<!--" and "-->"
    TT_CDATA = 8,         // CDATA section, or raw text from read_raw_text
    TT_PI = 9,            // between "<?" and "?>"
    TT_WORD = 10,         // word (word mode)
    TT_SPACE = 11,        // white-space run (word mode)
    TT_DOCTYPE = 12,      // everything between "!DOCTYPE" and ">"
    TT_ENTITY_DECL = 13,  // an entity declaration, already handed to the declaration sink
  };

  static constexpr int32_t no_mark = int32_t(0x80000000u);
  // Names keep at most this many UTF-8 bytes; references collect at most max_reference bytes.
  static constexpr int max_name = 255;
  static constexpr int max_reference = 511;
  // Shorthand and output-name values longer than this many units are errors.
  static constexpr size_t max_short_value = 255;

  using value_sink = std::function<void(tool::wchars)>;
  // Asked for references the built-in table does not know; on true it has fed the value to the
  // sink.
  using entity_resolver = std::function<bool(tool::chars name, const value_sink& sink)>;
  // Receives entity declarations; without one "<!ENTITY" is an ordinary tag name.
  using entity_declaration_sink = std::function<void(tool::chars name, tool::wchars value)>;

  explicit markup_scanner(tool::instream<char16_t>* input, entity_resolver resolver = {},
                          entity_declaration_sink sink = {});

  // The next token.
  int next();
  // Reads the content of a raw-text element up to end_tag ("</name>", compared ignoring case),
  // CDATA sections kept verbatim; answers TT_CDATA, or TT_EOF at the end of input.
  int read_raw_text(tool::wchars end_tag);

  // The text of the current token (empty slice when empty).
  tool::wchars value_text() const { return value.as_slice(); }
  // The current tag and attribute names (UTF-8).
  tool::chars tag_name() const { return tool::chars(tag_name_, size_t(tag_name_length)); }
  tool::chars attr_name() const { return tool::chars(attr_name_, size_t(attr_name_length)); }
  // True when a character read ahead is held for the next token.
  bool has_lookahead() const { return pushback != 0 || pending_unit_ != 0; }
  // The input being read.
  tool::instream<char16_t>* input_stream() const { return input; }

  // Optional hooks: on_token_start(-1) when a tag or attribute begins; drivers call on_token_end
  // after every token (-1 when a character is held read ahead, else 0).
  std::function<void(int)> on_token_start;
  std::function<void(int)> on_token_end;

  // Split text into words and white-space runs (TT_WORD, TT_SPACE) instead of whole runs.
  bool word_mode = false;
  // An end tag reads one character ahead; a driver that splices other input in right after an
  // end tag turns this off so that nothing of what follows is taken before the splice.
  bool read_after_end_tag = true;

  // Selection marks U+0086 / U+0087: seen and not yet taken, and where in the current text
  // token they stood (units before them), no_mark when none.
  bool start_mark_seen = false;
  bool end_mark_seen = false;
  int32_t start_mark_at = no_mark;
  int32_t end_mark_at = no_mark;

 private:
  enum class state_kind { text, attribute, output_name };

  // One character (a surrogate pair joined), selection marks taken out; 0 at the end.
  char32_t read();
  char32_t read_unit();
  void push_back(char32_t c) { pushback = c; }
  // Appends a run of plain characters straight from the source (none of `stops`) when nothing is
  // held read ahead.
  void take_run(tool::array<char16_t>& out, const tool::ascii_set& stops) {
    if (!pushback && !pending_unit_ && input) input->take_run(out, stops);
  }

  int scan_text();
  int scan_tag_open();
  int scan_attribute();
  int scan_output_name();
  int scan_until(tool::wchars terminator, int answer);
  int scan_doctype();
  int scan_entity_declaration();
  int scan_shorthand_value();
  int scan_parenthesized_value();
  int scan_attribute_value();

  // Decodes a reference after "&" into out; an unresolved one goes in as it was written.
  void read_reference(tool::array<char16_t>& out);
  void marks_to_positions();
  void append(char32_t c) { append_to(value, c); }
  // Empties the token text, keeping its block for the next token while no one else holds it.
  void reset_value() {
    if (value.holders() == 1)
      value.size(0);
    else
      value.clear();
  }
  static void append_to(tool::array<char16_t>& out, char32_t c);
  static void append_ascii(tool::array<char16_t>& out, const char* s);
  bool value_ends_with(tool::wchars tail) const;

  tool::instream<char16_t>* input;
  entity_resolver resolver_;
  entity_declaration_sink declaration_sink_;
  state_kind state = state_kind::text;
  tool::array<char16_t> value;
  char tag_name_[max_name + 1] = {};
  int tag_name_length = 0;
  char attr_name_[max_name + 1] = {};
  int attr_name_length = 0;
  char32_t pushback = 0;
  char16_t pending_unit_ = 0;  // the unit read after a high surrogate that was not a low one
};

}  // namespace html
