// The value printer's source form: values written as the script's literals would write them,
// used for values in error messages and debug output. Containers being printed are kept on a
// visited list, so a container met inside itself prints as "<recursive reference!>".
#pragma once

#include "tool/string.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

// Writes v in source form; with indent, objects break lines and indent by one tab per level.
// False when the stream refuses a character.
bool print_value_source(VM* vm, value v, stream* out, bool indent);
// The source form as text.
tool::wstring source_text(VM* vm, value v, bool indent);

}  // namespace vks
