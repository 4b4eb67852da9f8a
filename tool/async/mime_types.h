// MIME types of file names by their extension, from a fixed table of common usage.
#pragma once

#include <cstddef>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// The MIME type of the characters after the last '.' of the name, matched case-sensitively
// ("png" → "image/png", "PNG" → nothing); empty when the name has no dot or the extension no row.
string mime_type_of(chars file_name);
string mime_type_of(wchars file_name);

// The number of rows of the table.
size_t mime_table_size();

}  // namespace tool
