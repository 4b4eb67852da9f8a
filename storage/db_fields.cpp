// Encoding of stored fields (decoding is inline in the header: a scan decodes every field).
#include "storage/db_fields.h"

#include <cstring>

namespace {

void put_tag(std::vector<uint8_t>& out, uint32_t type, uint32_t count) {
  if (count >= 1 && count <= 15) {
    out.push_back(uint8_t(count << 4 | type));
    return;
  }
  out.push_back(uint8_t(type));
  uint8_t n[4];
  std::memcpy(n, &count, 4);
  out.insert(out.end(), n, n + 4);
}

}  // namespace

void db_encode_field(std::vector<uint8_t>& out, uint32_t type, const void* data, uint32_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (type == dbFieldArrayHeader || type == dbFieldObjectHeader) {
    put_tag(out, type, count);
  } else if (type == dbFieldBytes) {
    put_tag(out, type, count);
    if (count) out.insert(out.end(), p, p + count);
  } else if (uint32_t n = db_payload_size(type)) {
    out.push_back(uint8_t(type));
    out.insert(out.end(), p, p + n);
  }
}
