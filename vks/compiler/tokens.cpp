// The token-name table and the keyword table of the tokenizer.
#include "vks/compiler/tokens.h"

#include <cstring>

namespace vks {

namespace {

const char* const names[tk_last - 255] = {
    "<string>", "<identifier>", "<integer>", "<float>", "<symbol>",
    "function", "var", "if", "else", "while", "return", "for", "break", "continue", "do",
    "switch", "case", "default", "null",
    "<=", "==", "!=", ">=", "<<", ">>", "&&", "||", "++", "--", "+=", "-=", "*=", "/=", "%=",
    "&=", "|=", "^=", "<<=", ">>=",
    "???", "super", "new", "..",
    "try", "catch", "finally", "throw", "typeof", "instanceof", "in",
    "%>...<%", "===", "!==",
    "property", "const", "include", "like",
    "<<<", ">>>", "<<<=", ">>>=",
    "~/", "~%", "/~", "%~",
    "class", "namespace", "assert", "this", "delete", "otherwise", "with", "__FILE__",
    "__FOLDER__", "__LINE__", "__TRACE__",
    "<length>", "<angle>", "<duration>",
    "debug", "yield", "await", "event", "async",
    "=>", "let", "...", "import", "export", "static", "?.", "??", "</", "void",
};

}  // namespace

const keyword_entry keywords[] = {
    {"function", 261},   {"var", 262},        {"if", 263},         {"else", 264},
    {"while", 265},      {"return", 266},     {"for", 267},        {"break", 268},
    {"continue", 269},   {"do", 270},         {"switch", 271},     {"case", 272},
    {"default", 273},    {"null", 274},       {"super", 296},      {"new", 297},
    {"try", 299},        {"catch", 300},      {"finally", 301},    {"throw", 302},
    {"typeof", 303},     {"instanceof", 304}, {"in", 305},         {"property", 309},
    {"const", 310},      {"include", 311},    {"like", 312},       {"class", 321},
    {"namespace", 322},  {"this", 324},       {"assert", 323},     {"delete", 325},
    {"otherwise", 326},  {"with", 327},       {"__FILE__", 328},   {"__FOLDER__", 329},
    {"__LINE__", 330},   {"__TRACE__", 331},  {"debug", 335},      {"yield", 336},
    {"await", 337},      {"event", 338},      {"async", 339},      {"let", 341},
    {"...", 342},        {"import", 343},     {"export", 344},     {"void", 349},
    {"static", 345},
};
const size_t keyword_count = sizeof keywords / sizeof keywords[0];

const char* token_name(int code, char (&buffer)[8]) {
  if (code == 0) return "<eof>";
  if (code >= 256 && code <= tk_last) return names[code - 256];
  // Any other code is one character, written as UTF-8.
  unsigned c = unsigned(code);
  size_t n = 0;
  if (c < 0x80) {
    buffer[n++] = char(c);
  } else if (c < 0x800) {
    buffer[n++] = char(0xC0 | (c >> 6));
    buffer[n++] = char(0x80 | (c & 0x3F));
  } else {
    buffer[n++] = char(0xE0 | ((c >> 12) & 0x0F));
    buffer[n++] = char(0x80 | ((c >> 6) & 0x3F));
    buffer[n++] = char(0x80 | (c & 0x3F));
  }
  buffer[n] = 0;
  return buffer;
}

int keyword_code(const char* word, size_t length) {
  for (size_t i = 0; i < keyword_count; ++i)
    if (std::strlen(keywords[i].word) == length && !std::memcmp(keywords[i].word, word, length))
      return keywords[i].code;
  return 0;
}

}  // namespace vks
