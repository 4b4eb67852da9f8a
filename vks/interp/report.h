// Error values, warnings and the report of an error that no script handler caught.
#pragma once

#include "vks/runtime/dispatch.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

extern dispatch error_dispatch;

// An Error {Error, message, the current stack trace, code, data}.
value make_error(VM* vm, int code, value message, value data);
// Writes "WARNING:" and the text, then the stack trace, to the error stream; the run goes on.
void warning(VM* vm, const char16_t* text);
// Reports the error in the accumulator: the handler (when callable) is called with it and a
// result of exactly true ends the report; otherwise the error is printed to the error stream.
void report_unhandled_exception(VM* vm, value handler);

}  // namespace vks
