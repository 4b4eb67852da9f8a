// dbObjectWriter and dbObjectReader: building a stored object field by field, and reading one
// back with its class descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/db_database.h"
#include "storage/db_fields.h"
#include "tool/string.h"

class dbObjectWriter {
 public:
  dbObjectWriter(dbDatabase* db, uint32_t id, const char* class_name);
  // Appends the field name "." and the container tag (type 8 or 9) with its element count.
  void begin_container(uint32_t type, uint32_t count);
  // Encodes one field (count bytes for type 7).
  void write_value(uint32_t type, const void* data, uint32_t count);
  // A String: a bytes field of the byte 2 and the UTF-16LE code units.
  void write_string(tool::wchars text);
  // A symbol: a bytes field of the byte 1 and the name's UTF-8 text.
  void write_symbol(tool::chars utf8_name);
  // null: a bytes field of count 0.
  void write_null();

  dbDatabase* db;
  uint32_t id;
  std::string names;            // the class name and the field names, each NUL-terminated
  std::vector<uint8_t> values;  // 8 header bytes, then the packed fields
};

class dbObjectReader {
 public:
  // Back to the state of a new reader on db, the handle released (a reader serves one object
  // after another without being allocated again).
  void reset(dbDatabase* database);
  // Decodes the next field; false at the end or at a field that runs past the object.
  bool next_field() {
    if (broken) return false;
    int r = db_decode_field(handle.data(), end, &cursor, &field);
    if (r < 0) report_damage();
    return r > 0;
  }
  // True when the last next_field stopped at a damaged field.
  bool damaged() const { return broken; }
  // The current bytes field as a String (false unless it holds one, of whole code units).
  bool string_value(tool::wstring* text) const;
  // The current bytes field as a symbol's UTF-8 name (false unless it holds one).
  bool symbol_value(tool::string* name) const;

  dbGetHandle handle;
  uint32_t cursor = dbObjectHeaderSize;
  uint32_t end = 0;
  dbField field;
  const dbClassDescriptor* descriptor = nullptr;
  int field_index = -1;
  dbDatabase* db = nullptr;

 private:
  void report_damage();
  bool broken = false;
};
