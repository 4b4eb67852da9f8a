// Encoding and bounded decoding of stored fields.
#include "storage/db_fields.h"

#include <cstring>

namespace {

uint32_t payload_size(uint32_t type) {
  switch (type) {
    case dbFieldBool: return 1;
    case dbFieldDate: case dbFieldFloat: return 8;
    case dbFieldObject: case dbFieldArray: case dbFieldIndex: case dbFieldInteger: case dbFieldColor: return 4;
    default: return 0;
  }
}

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
  } else if (uint32_t n = payload_size(type)) {
    out.push_back(uint8_t(type));
    out.insert(out.end(), p, p + n);
  }
}

int db_decode_field(const uint8_t* bytes, uint32_t end, uint32_t* cursor, dbField* f) {
  uint32_t at = *cursor;
  if (at >= end) return 0;
  uint8_t tag = bytes[at++];
  *f = dbField();
  f->type = tag & 15;
  if (f->type == dbFieldBytes || f->type == dbFieldArrayHeader || f->type == dbFieldObjectHeader) {
    f->count = tag >> 4;
    if (!f->count) {
      if (end - at < 4) return -1;
      std::memcpy(&f->count, bytes + at, 4);
      at += 4;
    }
    if (f->type == dbFieldBytes) {
      if (f->count > end - at) return -1;
      f->data = bytes + at;
      at += f->count;
    }
  } else if (uint32_t n = payload_size(f->type)) {
    if (n > end - at) return -1;
    std::memcpy(&f->value, bytes + at, n);
    at += n;
  }
  *cursor = at;
  return 1;
}
