// HTML character references: the text between '&' and ';' as a character, and the lookup of
// named references in the table of 256 names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/html_entity_table.h"
#include "tool/slice.h"

namespace tool {

// The record of a name (case-sensitive), or null.
const html_entity* html_entity_lookup(const char* name, size_t length);

// "#" and decimal digits, "#x" and hexadecimal digits, or a name: the character, with 128-159
// read as Windows-1252; 0 when not recognised; '?' for fewer than 2 characters.
uint32_t html_entity_char(chars name);

}  // namespace tool
