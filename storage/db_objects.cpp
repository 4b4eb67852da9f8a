// dbObjectWriter and dbObjectReader.
#include "storage/db_objects.h"

#include <cstring>

dbObjectWriter::dbObjectWriter(dbDatabase* d, uint32_t object_id, const char* class_name)
    : db(d), id(object_id) {
  names.reserve(256);
  values.reserve(128);
  names.append(class_name ? class_name : "");
  names.push_back('\0');
  values.assign(dbObjectHeaderSize, 0);
}

void dbObjectWriter::begin_container(uint32_t type, uint32_t count) {
  if (type != dbFieldArrayHeader && type != dbFieldObjectHeader) return;
  names.append(".");
  names.push_back('\0');
  db_encode_field(values, type, nullptr, count);
}

void dbObjectWriter::write_value(uint32_t type, const void* data, uint32_t count) {
  db_encode_field(values, type, data, count);
}

bool dbObjectReader::next_field() {
  if (broken) return false;
  int r = db_decode_field(handle.data(), end, &cursor, &field);
  if (r < 0) {
    broken = true;
    if (db) db->report_error(dbErrBadData, "Bad object descriptor");
  }
  return r > 0;
}
