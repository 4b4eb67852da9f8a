// Global functions over single values (hash, symbol, missed, rand, conversions, membersOf,
// dumpScopes), the URL functions, emit and inspectCode, and printing values through their
// text methods.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

void define_value_functions(VM* vm);
void define_url_functions(VM* vm);
void define_code_functions(VM* vm);

// Calls the value's `method` (found by name through its type), else its toString; neither, or
// a found value that cannot be called, is error 28 naming `what`. Answers the call's result.
value method_text(VM* vm, value v, const char* method, const char* what);

// Writes the String the value's toHtmlString (toCssString) or toString method gives; other
// results write nothing.
void print_html_string(VM* vm, value v, stream* out);
void print_css_string(VM* vm, value v, stream* out);

}  // namespace vks
