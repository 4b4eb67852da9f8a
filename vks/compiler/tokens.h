// Token codes of the script tokenizer: 0 the end of input, a code below 256 that character, and
// the codes from 256 on for literals, keywords and operators. The table of their names for
// messages and the keyword table live in tokens.cpp.
#pragma once

#include <cstddef>

namespace vks {

enum token : int {
  tk_eof = 0,
  tk_string = 256,
  tk_identifier = 257,
  tk_integer = 258,
  tk_float = 259,
  tk_symbol = 260,
  tk_function = 261,
  tk_var,
  tk_if,
  tk_else,
  tk_while,
  tk_return,
  tk_for,
  tk_break,
  tk_continue,
  tk_do,
  tk_switch,
  tk_case,
  tk_default,
  tk_null = 274,
  tk_le = 275,
  tk_eq,
  tk_ne,
  tk_ge,
  tk_shl,
  tk_shr,
  tk_and,
  tk_or,
  tk_inc,
  tk_dec,
  tk_add_assign,
  tk_sub_assign,
  tk_mul_assign,
  tk_div_assign,
  tk_rem_assign,
  tk_and_assign,
  tk_or_assign,
  tk_xor_assign,
  tk_shl_assign,
  tk_shr_assign = 294,
  tk_reserved = 295,
  tk_super = 296,
  tk_new = 297,
  tk_range = 298,
  tk_try = 299,
  tk_catch,
  tk_finally,
  tk_throw,
  tk_typeof,
  tk_instanceof,
  tk_in = 305,
  tk_text_block = 306,
  tk_eq_strong = 307,
  tk_ne_strong = 308,
  tk_property = 309,
  tk_const,
  tk_include,
  tk_like = 312,
  tk_ushl = 313,
  tk_ushr,
  tk_ushl_assign,
  tk_ushr_assign = 316,
  tk_car = 317,  // ~/
  tk_cdr,        // ~%
  tk_rcar,       // /~
  tk_rcdr = 320, // %~
  tk_class = 321,
  tk_namespace,
  tk_assert,
  tk_this,
  tk_delete,
  tk_otherwise,
  tk_with,
  tk_file,
  tk_folder,
  tk_line,
  tk_trace = 331,
  tk_length = 332,
  tk_angle = 333,
  tk_duration = 334,
  tk_debug = 335,
  tk_yield,
  tk_await,
  tk_event,
  tk_async = 339,
  tk_arrow = 340,
  tk_let = 341,
  tk_spread = 342,
  tk_import = 343,
  tk_export,
  tk_static = 345,
  tk_optional_dot = 346,
  tk_fallback = 347,
  tk_close_tag = 348,
  tk_void = 349,
  tk_last = 349,
};

// The text of a token code for messages: "<eof>" for 0, the table entry for 256-349, the
// character itself for any other code.
const char* token_name(int code, char (&buffer)[8]);

struct keyword_entry {
  const char* word;
  int code;
};
// The keywords in the order they are searched.
extern const keyword_entry keywords[];
extern const size_t keyword_count;
// The code of a keyword, or 0.
int keyword_code(const char* word, size_t length);

}  // namespace vks
