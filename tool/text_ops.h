// Small text routines the style code shares with the rest of the engine: lowering a wide string in
// place, a bounded copy into a fixed 256-byte buffer, strings set from slices and resized with
// zeroed characters, unquoted-name values from 8-bit text, and the "not set" marker of fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"

namespace tool {

// Makes the string the only holder of its characters, then lowers each one (simple case mapping).
void wstring_to_lower(wstring& s);

// Copies a string shorter than 256 bytes with its terminator and answers true; a longer or absent
// string leaves the buffer empty (its first byte 0) and answers false.
bool strncpy256(char (&buffer)[256], const char* text);

// The string becomes a copy of the characters (which may lie inside it).
string& assign_slice(string& s, chars text);

// Sets the length: characters past the old length are 0; 0 empties the string. False, the string
// unchanged, when the growth cannot be allocated.
bool resize(wstring& s, size_t length);

// A string value marked as an unquoted name (units 0xFFFF) holding the UTF-8 text as UTF-16.
value from_name_token(chars text);

// Stores the "not set" marker of integer style fields.
inline void set_not_set(int32_t& out) { out = int32_t(0x80000000u); }

}  // namespace tool
