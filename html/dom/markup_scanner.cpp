// The markup tokenizer: a small state machine (text, attribute, output-name) over a character
// source, with readers for tags, comments, CDATA, processing instructions, DOCTYPE, entity
// declarations, character references and raw element content.
#include "html/dom/markup_scanner.h"

#include "tool/html_entity.h"
#include "tool/unicode.h"
#include "tool/utf8.h"

namespace html {

namespace {

// White space of markup: TAB, LF, FF, CR and SPACE (not VT).
bool is_blank(char32_t c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

bool is_ascii_letter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_letter(char32_t c) { return c < 0x80 ? is_ascii_letter(c) : tool::is_alpha(c); }
bool is_letter_or_digit(char32_t c) {
  return c < 0x80 ? is_ascii_letter(c) || (c >= '0' && c <= '9') : tool::is_alnum(c);
}

// Where the bulk runs stop: text at markup and references, values at their end and references.
constexpr tool::ascii_set text_stops{'<', '&'};
constexpr tool::ascii_set double_quoted_stops{'"', '&'};
constexpr tool::ascii_set single_quoted_stops{'\'', '&'};
constexpr tool::ascii_set unquoted_stops{9, 10, 12, 13, 32, '/', '>', '&'};

bool is_reference_char(char32_t c) {
  return is_letter_or_digit(c) || c == '#' || c == '-' || c == '.' || c == ':' || c == '_';
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equals_nocase(tool::chars s, const char* lit) {
  size_t i = 0;
  for (; lit[i]; ++i)
    if (i >= s.length || ascii_lower(s[i]) != ascii_lower(lit[i])) return false;
  return i == s.length;
}

bool equals(tool::chars s, const char* lit) { return s == tool::chars(lit); }

// A name held as UTF-8 in a fixed buffer: characters that do not fit whole are dropped, and so
// is every character after them, so the kept name is always a prefix of whole characters.
struct name_writer {
  char* buf;
  int& length;
  int cap;
  bool full = false;

  name_writer(char* b, int& len, int c) : buf(b), length(len), cap(c) { length = 0; }

  // False when the character was dropped.
  bool add(char32_t c) {
    if (full) return false;
    if (c < 0x80 && c && length < cap) {
      buf[length++] = char(c);
      buf[length] = 0;
      return true;
    }
    tool::byte bytes[4];
    unsigned n = tool::encode_utf8(uint32_t(c), bytes);
    if (n == 0 || length + int(n) > cap) {
      full = true;
      return false;
    }
    for (unsigned i = 0; i < n; ++i) buf[length++] = char(bytes[i]);
    buf[length] = 0;
    return true;
  }
  tool::chars view() const { return tool::chars(buf, size_t(length)); }
};

}  // namespace

markup_scanner::markup_scanner(tool::instream<char16_t>* in, entity_resolver resolver,
                               entity_declaration_sink sink)
    : input(in), resolver_(std::move(resolver)), declaration_sink_(std::move(sink)) {}

// ---- Characters

char32_t markup_scanner::read_unit() {
  if (pending_unit_) {
    char16_t u = pending_unit_;
    pending_unit_ = 0;
    return u;
  }
  return input ? input->get() : 0;
}

char32_t markup_scanner::read() {
  if (!pushback && !pending_unit_ && input) {
    char16_t u = input->get();
    if (u < 0x86 || (u > 0x87 && (u < 0xD800 || u > 0xDBFF))) return u;
    pending_unit_ = u;  // a mark or a high surrogate: the general path takes it next
  }
  for (;;) {
    char32_t c;
    if (pushback) {
      c = pushback;
      pushback = 0;
    } else {
      c = read_unit();
      if (c >= 0xD800 && c <= 0xDBFF) {
        char32_t low = read_unit();
        if (low >= 0xDC00 && low <= 0xDFFF)
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        else
          pending_unit_ = char16_t(low);
      }
    }
    if (c == 0x86) {
      start_mark_seen = true;
      continue;
    }
    if (c == 0x87) {
      end_mark_seen = true;
      continue;
    }
    return c;
  }
}

void markup_scanner::append_to(tool::array<char16_t>& out, char32_t c) {
  if (c < 0x10000) {
    out.push(char16_t(c));
    return;
  }
  char16_t units[2];
  unsigned n = tool::codepoint_to_utf16(uint32_t(c), units);
  if (n == 0) {
    units[0] = 0xFFFD;
    n = 1;
  }
  out.append(units, n);
}

void markup_scanner::append_ascii(tool::array<char16_t>& out, const char* s) {
  for (; *s; ++s) out.push(char16_t(tool::byte(*s)));
}

bool markup_scanner::value_ends_with(tool::wchars tail) const {
  return value.as_slice().ends_with(tail);
}

void markup_scanner::marks_to_positions() {
  if (start_mark_seen) {
    start_mark_at = int32_t(value.size());
    start_mark_seen = false;
  }
  if (end_mark_seen) {
    end_mark_at = int32_t(value.size());
    end_mark_seen = false;
  }
}

// ---- Tokens

int markup_scanner::next() {
  switch (state) {
    case state_kind::attribute: return scan_attribute();
    case state_kind::output_name: return scan_output_name();
    case state_kind::text: break;
  }
  return scan_text();
}

int markup_scanner::scan_text() {
  reset_value();
  char32_t c = read();
  if (c == 0) return TT_EOF;
  if (c == '<') return scan_tag_open();

  if (word_mode) {
    if (is_blank(c)) {
      do {
        append(c);
        c = read();
      } while (is_blank(c));
      push_back(c);
      return TT_SPACE;
    }
    while (c != 0 && c != '<' && !is_blank(c)) {
      if (c == '&')
        read_reference(value);
      else
        append(c);
      c = read();
    }
    push_back(c);
    return TT_WORD;
  }

  while (c != 0 && c != '<') {
    marks_to_positions();
    if (c == '&')
      read_reference(value);
    else
      append(c);
    take_run(value, text_stops);
    c = read();
  }
  marks_to_positions();
  push_back(c);
  return TT_TEXT;
}

int markup_scanner::scan_tag_open() {
  tag_name_length = 0;
  tag_name_[0] = 0;
  if (on_token_start) on_token_start(-1);
  char32_t ch = read();
  if (ch == '?') return scan_until(u"?>", TT_PI);
  if (ch == '(') {
    name_writer w(tag_name_, tag_name_length, max_name);
    for (const char* p = "output"; *p; ++p) w.add(char32_t(*p));
    state = state_kind::output_name;
    return TT_TAG_START;
  }
  bool end_tag = false;
  if (ch == '/') {
    end_tag = true;
    ch = read();
  } else if (!is_letter(ch) && ch != '!') {
    reset_value();
    value.push(u'<');
    push_back(ch);
    return TT_TEXT;
  }

  name_writer w(tag_name_, tag_name_length, max_name);
  bool bang = ch == '!';
  bool first = true;
  char32_t c = ch;
  for (;; c = read(), first = false) {
    if (c == 0 || is_blank(c) || c == '/' || c == '>') break;
    if (!is_letter_or_digit(c)) {
      bool ok = first ? (c == '!' || c == '-' || c == '_')
                      : (c == ':' || c == '-' || c == '_' || (bang && c == '['));
      if (!ok) break;
    }
    if (!w.add(c) || end_tag) continue;
    tool::chars name = w.view();
    if (name.length == 3 && equals(name, "!--")) return scan_until(u"-->", TT_COMMENT);
    if (name.length == 7 && declaration_sink_ && equals_nocase(name, "!ENTITY")) return scan_entity_declaration();
    if (name.length == 8 && equals(name, "![CDATA[")) return scan_until(u"]]>", TT_CDATA);
    if (name.length == 8 && equals_nocase(name, "!DOCTYPE")) return scan_doctype();
  }
  if (c == 0) return TT_ERROR;
  if (!end_tag) {
    push_back(c);
    state = state_kind::attribute;
    return TT_TAG_START;
  }
  if (c != '>') {
    push_back(c);  // a blank (or anything else) before the ">" makes no end tag
    return TT_ERROR;
  }
  if (read_after_end_tag) push_back(read());
  return TT_TAG_END;
}

// Reads into value until it ends with the terminator, which is removed.
int markup_scanner::scan_until(tool::wchars terminator, int answer) {
  reset_value();
  for (;;) {
    char32_t c = read();
    if (c == 0) return TT_EOF;
    append(c);
    if (value.size() >= terminator.length && value_ends_with(terminator)) {
      value.size(ptrdiff_t(value.size() - terminator.length));
      state = state_kind::text;
      return answer;
    }
  }
}

int markup_scanner::scan_doctype() {
  reset_value();
  for (;;) {
    char32_t c = read();
    if (c == 0) return TT_EOF;
    if (c == '>') break;
    append(c);
  }
  state = state_kind::text;
  return TT_DOCTYPE;
}

int markup_scanner::scan_entity_declaration() {
  auto skip_blanks = [this] {
    char32_t c = read();
    while (is_blank(c)) c = read();
    return c;
  };
  auto as_text = [this](tool::chars name, const tool::array<char16_t>* body, char32_t stop) {
    reset_value();
    append_ascii(value, "<!ENTITY ");
    value.append(tool::from_utf8(name).view());
    if (body) {
      value.push(u' ');
      value.append(body->as_slice());
    }
    if (stop) append(stop);
    state = state_kind::text;
    return int(TT_TEXT);
  };

  char name_buf[max_name + 1];
  int name_length = 0;
  name_writer w(name_buf, name_length, max_name);
  char32_t c = skip_blanks();
  while (is_letter_or_digit(c) || c == '-' || c == '.' || c == ':' || c == '_') {
    w.add(c);
    c = read();
  }
  if (name_length == 0) return as_text(tool::chars(), nullptr, c);
  if (is_blank(c)) c = skip_blanks();
  if (c != '"' && c != '\'') return as_text(w.view(), nullptr, c);

  char32_t quote = c;
  tool::array<char16_t> body;
  for (;;) {
    c = read();
    if (c == 0 || c == quote) break;
    if (c == '>') {
      body.insert(0, char16_t(quote));
      break;
    }
    if (c == '&')
      read_reference(body);
    else
      append_to(body, c);
  }
  if (c == quote) {
    c = skip_blanks();
    if (c == '>') {
      if (declaration_sink_) declaration_sink_(w.view(), body.as_slice());
      reset_value();
      state = state_kind::text;
      return TT_ENTITY_DECL;
    }
  }
  return as_text(w.view(), &body, c);
}

// ---- Attributes

int markup_scanner::scan_attribute() {
  char32_t c = read();
  while (is_blank(c)) c = read();
  attr_name_length = 0;
  attr_name_[0] = 0;
  reset_value();
  if (on_token_start) on_token_start(-1);

  name_writer w(attr_name_, attr_name_length, max_name);
  auto set_name = [&w](const char* n) {
    for (; *n; ++n) w.add(char32_t(*n));
  };
  switch (c) {
    case '!':
    case '|': set_name("type"); return scan_shorthand_value();
    case '#': set_name("id"); return scan_shorthand_value();
    case '.': set_name("class"); return scan_shorthand_value();
    case '(': set_name("name"); return scan_parenthesized_value();
    case '/':
      c = read();
      if (c == '>') {
        state = state_kind::text;
        return TT_EMPTY_END;
      }
      push_back(c);
      return TT_ERROR;
    case '>': state = state_kind::text; return TT_TAG_HEAD_END;
    default: break;
  }

  for (;; c = read()) {
    if (c == 0) return TT_EOF;
    if (c == '/' || c == '>') {
      push_back(c);
      return TT_ATTR;
    }
    if (attr_name_length > 0 && (c == '!' || c == '#' || c == '(' || c == '.')) {
      push_back(c);
      return TT_ATTR;
    }
    if (is_blank(c)) {
      do c = read();
      while (is_blank(c));
      if (c != '=') {
        push_back(c);
        return TT_ATTR;
      }
    }
    if (c == '=') return scan_attribute_value();
    if (c == '<') return TT_ERROR;
    w.add(c);
  }
}

// A shorthand value after "!", "|", "#" or ".": up to white space (taken) or one of
// ! # ( . / > | (left for the next token).
int markup_scanner::scan_shorthand_value() {
  for (;;) {
    char32_t c = read();
    if (c == 0) return TT_ERROR;
    if (is_blank(c)) break;
    if (c == '!' || c == '#' || c == '(' || c == '.' || c == '/' || c == '>' || c == '|') {
      push_back(c);
      break;
    }
    if (c == '&')
      read_reference(value);
    else
      append(c);
    if (value.size() > max_short_value) return TT_ERROR;
  }
  return TT_ATTR;
}

// A value up to the matching ")", nested parentheses kept in it.
int markup_scanner::scan_parenthesized_value() {
  int depth = 1;
  for (;;) {
    char32_t c = read();
    if (c == 0) return TT_EOF;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) break;
    append(c);
    if (value.size() > max_short_value) return TT_ERROR;
  }
  return TT_ATTR;
}

int markup_scanner::scan_attribute_value() {
  char32_t c = read();
  while (is_blank(c)) c = read();
  if (c == 0) return TT_ERROR;
  if (c == '"' || c == '\'') {
    char32_t quote = c;
    const tool::ascii_set& stops = quote == '"' ? double_quoted_stops : single_quoted_stops;
    for (;;) {
      take_run(value, stops);
      c = read();
      if (c == 0) return TT_ERROR;
      if (c == quote) return TT_ATTR;
      if (c == '&')
        read_reference(value);
      else
        append(c);
    }
  }
  if (c == '>') {
    push_back(c);
    return TT_ATTR;
  }
  append(c);  // the first character is taken as it stands, even "&"
  for (;;) {
    take_run(value, unquoted_stops);
    c = read();
    if (c == 0) return TT_ERROR;
    if (is_blank(c)) return TT_ATTR;
    if (c == '/' || c == '>') {
      push_back(c);
      return TT_ATTR;
    }
    if (c == '&')
      read_reference(value);
    else
      append(c);
  }
}

int markup_scanner::scan_output_name() {
  attr_name_length = 0;
  name_writer w(attr_name_, attr_name_length, max_name);
  for (const char* p = "name"; *p; ++p) w.add(char32_t(*p));
  reset_value();
  state = state_kind::attribute;
  return scan_parenthesized_value();
}

// ---- Character references

void markup_scanner::read_reference(tool::array<char16_t>& out) {
  char name_buf[max_reference + 1];
  int name_length = 0;
  name_writer w(name_buf, name_length, max_reference);
  size_t written_from = out.size();
  out.push(u'&');  // what was read goes out as it stands unless it resolves
  char32_t c;
  for (;;) {
    c = read();
    if (c == ';') break;
    if (!is_reference_char(c) || !w.add(c)) {
      // Not a reference (or longer than any can be): everything read stays as it was and the
      // character that ended the attempt is read again by the caller.
      push_back(c);
      return;
    }
    append_to(out, c);
  }
  uint32_t code = tool::html_entity_char(w.view());
  if (code > 0x10FFFF) code = 0xFFFD;
  out.size(ptrdiff_t(written_from));
  if (code != 0) {
    append_to(out, char32_t(code));
    return;
  }
  bool resolved = false;
  if (resolver_ && name_length > 0)
    resolved = resolver_(w.view(), [&out](tool::wchars v) { out.append(v); });
  if (resolved) return;
  out.push(u'&');
  out.append(tool::from_utf8(w.view()).view());
  out.push(u';');
}

// ---- Raw text

int markup_scanner::read_raw_text(tool::wchars end_tag) {
  static constexpr char16_t cdata_open[] = u"<![CDATA[";
  static constexpr char16_t cdata_close[] = u"]]>";
  tool::wchars open(cdata_open, 9), close(cdata_close, 3);
  auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c; };
  reset_value();
  bool in_cdata = false;
  for (;;) {
    char32_t c = read();
    if (c == 0) return TT_EOF;
    append(c);
    size_t n = value.size();
    if (in_cdata) {
      if (n >= 3 && value_ends_with(close)) {
        value.size(ptrdiff_t(n - 3));
        in_cdata = false;
      }
      continue;
    }
    if (n >= 9 && value_ends_with(open)) {
      value.size(ptrdiff_t(n - 9));
      in_cdata = true;
      continue;
    }
    if (end_tag.length && n >= end_tag.length) {
      const char16_t* tail = value.head() + (n - end_tag.length);
      bool same = true;
      for (size_t i = 0; i < end_tag.length && same; ++i) same = lower(tail[i]) == lower(end_tag[i]);
      if (same) {
        value.size(ptrdiff_t(n - end_tag.length));
        state = state_kind::text;
        return TT_CDATA;
      }
    }
  }
}

}  // namespace html
