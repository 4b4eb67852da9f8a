// Typed readers and writers of named properties, for native code reading options objects. The
// readers go through the value's get-property operation, so accessors run and any value with
// properties works; each answers whether the property was found. Any read may allocate (an
// accessor, or a stored object read at its first access) and so move objects: callers reading
// several properties keep the object in a root frame and pass the current word each time.
#pragma once

#include "tool/string.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
struct dispatch;

bool get_prop_any(VM* vm, value v, value key, value* out);
// The printed text of the value.
bool get_prop_string(VM* vm, value obj, const char* name, tool::wstring* out);
// "true" and "false" as Strings, other values by truthiness; any other String is not found.
bool get_prop_bool(VM* vm, value obj, const char* name, bool* out);
// An Integer, a whole base-10 String or a truncated Float; otherwise error 6.
bool get_prop_int(VM* vm, value obj, const char* name, int32_t* out);
// A value of exactly that type record; otherwise error 6 naming it.
bool get_prop_typed(VM* vm, value obj, const char* name, const dispatch* type, value* out);
// "duration" in seconds from a number, a Duration, an Angle or a String; otherwise error 6.
bool get_duration_prop(VM* vm, value obj, double* seconds);
// "duration" in whole milliseconds from an Integer or a Duration; otherwise error 6.
bool get_duration_prop_ms(VM* vm, value obj, int32_t* ms);

void set_prop_int(VM* vm, value obj, const char* name, int32_t v);
void set_prop_cstr(VM* vm, value obj, const char* name, const char* text);

}  // namespace vks
