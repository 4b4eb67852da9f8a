// The value printer: script values written as text in two forms. The source form writes what the
// script's literals look like (error messages, debug output, "%v"/"%V"); the JSON form writes
// strict JSON text (JSON.stringify, native callers). Containers being printed are kept on a
// visited chain, so a container met inside itself prints as "<recursive reference!>"; past
// 1,000 open containers the source form writes "..." and the JSON form raises error 6.
#pragma once

#include <cstdint>

#include "tool/string.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

enum print_form : int {
  form_source = 0,
  form_json = 1,
};

// How JSON.stringify prints: the indent text repeated `indent_repeat` times per level (so a
// space count needs no buffer of its size), a replacer function or a key list (0: none).
struct print_options {
  int form = form_source;
  tool::wstring indent;
  uint64_t indent_repeat = 1;
  value replacer = 0;
  value keys = 0;
};

// Containers nested deeper than this are not printed.
constexpr int print_max_depth = 1000;

// Writes v in source form; with indent, objects break lines and indent by one tab per level.
// False when the stream refuses a character.
bool print_value_source(VM* vm, value v, stream* out, bool indent);
// Writes v as JSON text without indentation; values JSON cannot hold raise error 6.
bool print_json(VM* vm, value v, stream* out);
// The general entry: either form with the options above. Script errors of a replacer propagate.
bool print_value_with(VM* vm, value v, stream* out, const print_options& options);
// The source form as text.
tool::wstring source_text(VM* vm, value v, bool indent);

// Dates belong to a higher library: it tells the printer which values are Dates. Their ISO text
// is what their type's print operation writes.
void set_date_test(bool (*is_date)(value v));
bool is_date_value(value v);

}  // namespace vks
