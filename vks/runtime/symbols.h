// The process-wide symbol table: interned names shared by every machine on every thread. Ids are
// 1-based, never change and names are never removed, so a symbol word is compared and stored by
// value anywhere. One lock guards the table.
#pragma once

#include <cstdint>
#include <string>

#include "tool/slice.h"
#include "vks/runtime/value.h"

namespace vks {

// The id of a name (up to its first unit 0), interning it when new.
uint32_t intern_symbol(tool::slice<char16_t> name);

// Symbol words from names. 8-bit names are UTF-8; a length of 0 means NUL-terminated.
value symbol_of(const char* name, size_t length = 0);
value symbol_of(tool::slice<char> name);
value symbol_of(const char16_t* name, size_t length = 0);
value symbol_of(tool::slice<char16_t> name);

// A copy of the name of an id; empty for 0 or an id beyond the table.
std::u16string symbol_table_name(uint32_t id);
// The name of a symbol word, read under the lock; empty for an id beyond the table.
std::u16string symbol_name(value sym);
// The name's units as kept in the table (they stay valid for the process); null when unknown.
const char16_t* symbol_chars(uint32_t id, size_t* length);
// The cached MurmurHash3 (seed 37) of the name's UTF-16 units as little-endian bytes.
uint32_t symbol_hash(uint32_t id);
// How many names the table holds.
uint32_t symbol_count();

struct native_method_def;
// The Symbol class's methods: toString, toHtmlString and toCssString.
native_method_def* symbol_class_methods();

}  // namespace vks
