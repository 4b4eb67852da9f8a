// Symbols as scripts write them (#name): the symbol-tagged word constants undefined, null,
// void, true, false, NaN and Infinity are no names.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

inline bool is_name_symbol(value v) {
  return is_symbol(v) && v != UNDEFINED_VALUE && v != NULL_VALUE && v != VOID_VALUE && !is_bool(v) && v != NAN_VALUE &&
         v != INF_VALUE;
}

}  // namespace vks
