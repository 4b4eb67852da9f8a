// The process-wide symbol table of style expressions: every name used in an expression becomes a
// small int, assigned in order of first use; the built-in functions hold the first ids.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool::eval {

// Ids of the names the table starts with.
enum builtin_symbol : int32_t {
  sym_unknown = 0, sym_length = 1, sym_to_upper = 2, sym_to_lower = 3, sym_int = 4,
  sym_float = 5, sym_min = 6, sym_max = 7, sym_limit = 8, sym_substr = 9, sym_rgb = 10,
  sym_rgba = 11, sym_pixels = 12, sym_compare = 13, sym_to_url = 14,
};

// Fills the table with the built-in names once, while it is empty.
void init_symbols();
// The id of the name, added when new.
int32_t symbol_of(wchars name);
// The name of an id; empty when out of range.
wstring symbol_name(int32_t id);

}  // namespace tool::eval
