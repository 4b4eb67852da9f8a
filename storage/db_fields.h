// The stored-field format: a tag byte (type in the low nibble, a count of 1 to 15 in the high
// nibble for bytes and containers, else a u32 count after the bare type) and a payload.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

enum : uint32_t {
  dbFieldObject = 0,        // u32 object id
  dbFieldArray = 1,         // u32 array object id
  dbFieldIndex = 2,         // u32 index id
  dbFieldBool = 3,          // 1 byte
  dbFieldInteger = 4,       // i32
  dbFieldDate = 5,          // signed 64-bit time value
  dbFieldFloat = 6,         // f64
  dbFieldBytes = 7,         // count bytes; count 0 is null
  dbFieldArrayHeader = 8,   // count elements follow
  dbFieldObjectHeader = 9,  // count key and value pairs follow
  dbFieldColor = 10,        // u32
};

// First payload byte of a non-empty bytes field.
enum : uint8_t { dbBytesRaw = 0, dbBytesSymbol = 1, dbBytesString = 2 };

struct dbField {
  uint32_t type = 0;
  uint64_t value = 0;             // fixed-size payloads, little-endian, zero-extended
  const uint8_t* data = nullptr;  // the bytes of a type 7 field
  uint32_t count = 0;             // bytes of type 7, elements of types 8 and 9
};

// Appends one field: data holds the payload (count bytes for type 7); other types write nothing.
void db_encode_field(std::vector<uint8_t>& out, uint32_t type, const void* data, uint32_t count);

// Bytes of a fixed-size payload; 0 for bytes, containers and unknown types.
inline uint32_t db_payload_size(uint32_t type) {
  switch (type) {
    case dbFieldBool: return 1;
    case dbFieldDate: case dbFieldFloat: return 8;
    case dbFieldObject: case dbFieldArray: case dbFieldIndex: case dbFieldInteger: case dbFieldColor: return 4;
    default: return 0;
  }
}

// Decodes the field at *cursor of bytes[0, end): 1 with the field, 0 at the end, -1 when the
// field runs past the end.
inline int db_decode_field(const uint8_t* bytes, uint32_t end, uint32_t* cursor, dbField* f) {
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
  } else if (uint32_t n = db_payload_size(f->type)) {
    if (n > end - at) return -1;
    std::memcpy(&f->value, bytes + at, n);
    at += n;
  }
  *cursor = at;
  return 1;
}
