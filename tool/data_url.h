// tool::parse_data_url: the media type and the bytes of a "data:" URL.
#pragma once

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Reads "data:<media type>[;<parameters>],<data>": parameters holding "base64" select Base64
// decoding, otherwise the data is percent-decoded. False without a ','. With nothing after the
// ',' the answer is true and nothing is set. The "data:" prefix may also be left off.
bool parse_data_url(chars text, string& media_type, array<byte>& data);

}  // namespace tool
