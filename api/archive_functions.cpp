// Archives over a host's memory, and the script symbols of names.
#include <mutex>

#include "api/ui_call.h"
#include "api/window_functions.h"
#include "tool/archive.h"
#include "tool/utf8.h"
#include "vks/runtime/symbols.h"

namespace api {

namespace {

// The handle a host holds: the reader and a lock, since a compressed item is expanded into the
// reader's cache on its first read.
struct host_archive {
  std::mutex lock;
  tool::archive reader;
};

// A symbol word: non-zero, at most 52 bits, with the symbol tag 2 in bits 48 to 51.
bool is_symbol_word(uint64_t w) { return w != 0 && w <= 0xFFFFFFFFFFFFFull && ((w >> 48) & 0xF) == 2; }

}  // namespace

HARCHIVE open_archive(const uint8_t* data, uint32_t length) {
  if (!data || !length) return nullptr;
  return guarded<HARCHIVE>(nullptr, [&]() -> HARCHIVE {
    auto* a = new host_archive();
    if (!a->reader.open(tool::bytes(data, length)) || a->reader.item_count() == 0) {
      delete a;
      return nullptr;
    }
    return reinterpret_cast<HARCHIVE>(a);
  });
}

VBOOL get_archive_item(HARCHIVE archive, const VWCHAR* path, const uint8_t** data, uint32_t* length) {
  if (!archive || !path || !data || !length) return 0;
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    auto* a = reinterpret_cast<host_archive*>(archive);
    std::lock_guard<std::mutex> g(a->lock);
    tool::bytes item = a->reader.get(path);
    if (!item.start) return 0;
    *data = item.start;
    *length = uint32_t(item.length);
    return 1;
  });
}

VBOOL close_archive(HARCHIVE archive) {
  if (!archive) return 0;
  delete reinterpret_cast<host_archive*>(archive);
  return 1;
}

uint64_t atom_value(const char* name) {
  if (!name) return 0;
  return guarded<uint64_t>(0, [&] { return uint64_t(vks::symbol_of(name)); });
}

VBOOL atom_name(uint64_t atom, LPCSTR_RECEIVER rcv, void* param) {
  if (!rcv || !is_symbol_word(atom)) return 0;
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    std::u16string name = vks::symbol_name(vks::value(atom));
    tool::string utf8 = tool::to_utf8(tool::wchars(name.data(), name.size()));
    rcv(utf8.c_str(), uint32_t(utf8.length()), param);
    return 1;
  });
}

}  // namespace api
