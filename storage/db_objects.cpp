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

void dbObjectReader::reset(dbDatabase* database) {
  handle.release();
  cursor = dbObjectHeaderSize;
  end = 0;
  field = dbField();
  descriptor = nullptr;
  field_index = -1;
  db = database;
  broken = false;
}

void dbObjectReader::report_damage() {
  broken = true;
  if (db) db->report_error(dbErrBadData, "Bad object descriptor");
}

void dbObjectWriter::write_string(tool::wchars text) {
  if (text.length > (UINT32_MAX - 1) / 2) db->throw_error(dbErrNoSpace, "Out of memory");
  uint32_t count = uint32_t(1 + 2 * text.length);
  std::vector<uint8_t> payload(count);
  payload[0] = dbBytesString;
  for (size_t i = 0; i < text.length; ++i) {
    payload[1 + 2 * i] = uint8_t(text[i]);
    payload[2 + 2 * i] = uint8_t(text[i] >> 8);
  }
  db_encode_field(values, dbFieldBytes, payload.data(), count);
}

void dbObjectWriter::write_symbol(tool::chars utf8_name) {
  std::vector<uint8_t> payload(1 + utf8_name.length);
  payload[0] = dbBytesSymbol;
  if (utf8_name.length) std::memcpy(payload.data() + 1, utf8_name.start, utf8_name.length);
  db_encode_field(values, dbFieldBytes, payload.data(), uint32_t(payload.size()));
}

void dbObjectWriter::write_null() { db_encode_field(values, dbFieldBytes, nullptr, 0); }

bool dbObjectReader::string_value(tool::wstring* text) const {
  if (field.type != dbFieldBytes || field.count < 1 || field.data[0] != dbBytesString || field.count % 2 == 0)
    return false;
  size_t n = (field.count - 1) / 2;
  std::vector<char16_t> units(n);
  for (size_t i = 0; i < n; ++i) units[i] = char16_t(field.data[1 + 2 * i] | field.data[2 + 2 * i] << 8);
  *text = tool::wstring(units.data(), n);
  return true;
}

bool dbObjectReader::symbol_value(tool::string* name) const {
  if (field.type != dbFieldBytes || field.count < 1 || field.data[0] != dbBytesSymbol) return false;
  *name = tool::string(reinterpret_cast<const char*>(field.data) + 1, field.count - 1);
  return true;
}
