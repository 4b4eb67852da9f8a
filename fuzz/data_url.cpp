// Fuzzes "data:" URL decoding: any text reads without fault, and percent-decoded data is never
// longer than the text it came from.
#include <cstdint>
#include <cstdlib>

#include "tool/data_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::chars text(reinterpret_cast<const char*>(data), size);
  tool::string media;
  tool::array<tool::byte> bytes;
  bool ok = tool::parse_data_url(text, media, bytes);
  if (bytes.length() > size || media.length() > size) std::abort();
  // Only text without a ',' is refused.
  if (!ok && text.index_of(',') >= 0) std::abort();
  return 0;
}
