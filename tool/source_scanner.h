// tool::source_scanner: cuts script or style-sheet source into coarse tokens (numbers, numbers
// with units, strings, names, comments, operator runs, parentheses) for the script-visible
// tokenizer. It reads one UTF-16 unit at a time from a character source, so it can run over text
// as it is produced; it never fails and never builds values.
#pragma once

#include <functional>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Where a scanner reads from: the next UTF-16 unit, 0 at the end of the text. The unit 0xFFFF
// ends an island of source embedded in other text.
class char_source {
 public:
  virtual ~char_source() = default;
  virtual char16_t get_char() = 0;
};

// A character source over a text held elsewhere.
class text_char_source : public char_source {
 public:
  explicit text_char_source(wchars t) : text(t) {}
  char16_t get_char() override { return next < text.length ? text[next++] : char16_t(0); }

 private:
  wchars text;
  size_t next = 0;
};

class source_scanner {
 public:
  // Token kinds; any other kind is the code of a character that forms no token of its own
  // (comma, '!', '<', '>', '|', '~', '\' …), with an empty token text.
  enum kind : int {
    tok_end = 0,
    tok_number = 256,       // the number's characters
    tok_number_unit = 257,  // the number followed by its letters
    tok_color = 258,        // known to the tokenizer, never produced here
    tok_string = 259,       // the characters between the quotes, escapes resolved
    tok_name = 260,
    tok_comment = 261,      // skipped: empty text
    tok_op = 262,           // a run of operator characters
    tok_open_paren = 263,
    tok_close_paren = 264,
    tok_error = 265,        // a string cut by a line feed: what was read of it
    tok_end_of_island = 266,
  };

  // With hyphenated_names, '-' continues a name ("main-menu" is one name); names starting
  // with '#' take hyphens either way.
  source_scanner(char_source& source, bool hyphenated_names);

  // The next token's kind; its characters are then in token_text.
  int next_token();
  wstring token_text() const { return wstring(text.head(), text.size()); }

  // The tokenizer's name of a kind: "NUMBER", "NUMBER-UNIT", "COLOR", "STRING", "NAME",
  // "COMMENT", "OPERATOR", "O-PAREN", "C-PAREN", "ERROR", "END-OF-ISLAND", else "UNKNOWN" (the end
  // of the text included).
  static const char* kind_name(int kind);

  // True while a character read past the last token is held back (it starts the next token).
  bool has_pending() const { return pushed != 0; }

  // Called with -1 as a token begins: the token starts one character before the source's
  // current position.
  std::function<void(int)> token_start;

 private:
  static constexpr char16_t island_end = 0xFFFF;
  char16_t read();
  void push_back(char16_t c) { pushed = c; }
  int read_string(char16_t quote);
  int read_operators(char16_t first);
  int read_name(char16_t first);
  int read_number(char16_t first);
  void skip_line_comment();
  void skip_block_comment();

  char_source& src;
  array<char16_t> text;
  char16_t pushed = 0;  // 0: none
  bool hyphenated;
};

}  // namespace tool
