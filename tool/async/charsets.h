// Charset names (as documents and scripts write them) to code pages, and bytes in a named charset
// to and from UTF-16 text.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

inline constexpr uint32_t code_page_utf7 = 65000;
inline constexpr uint32_t code_page_utf8 = 65001;
inline constexpr uint32_t code_page_utf16 = 65002;  // little-endian; a byte-order mark is honoured

// The code page of a charset name (ASCII case ignored); 0 when the name is not in the table.
uint32_t charset_code_page_by_table(chars charset);
uint32_t charset_code_page_by_table(wchars charset);

// The ICU converter that stands for a code page; null when there is none (UTF-8 and UTF-16 are
// converted directly and have none either).
const char* code_page_converter(uint32_t code_page);

// Decodes bytes of the named charset into `out`. False, with `out` untouched, when the name is
// unknown or the charset has no converter here. Ill-formed input becomes U+FFFD.
bool decode_bytes(bytes data, wstring& out, chars charset);

// Appends the text in the named charset to `out`. False, with `out` untouched, when the name is
// unknown or the charset has no converter here. Characters the charset lacks become '?'.
bool encode_wide(wchars text, array<byte>& out, chars charset);

// The names of the table, in table order (for listing and tests).
slice<const char*> charset_names();

}  // namespace tool
