// d2d::memory_font_registry: the font bytes documents bring, kept in a list whose index is the
// 4-byte key of each font, with the loader, enumerator and stream faces the font layer reads them
// through, and d2d::memory_collection, the one-font collection a registered face gets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pal/text/face.h"
#include "tool/handle.h"
#include "tool/resource.h"

typedef struct FT_LibraryRec_* FT_Library;

namespace d2d {

enum class font_result { ok = 0, fail = -1, invalid_arg = -2, out_of_memory = -3, not_impl = -4 };

using font_bytes = std::shared_ptr<const std::vector<uint8_t>>;

// Reads one font's bytes by fragments.
class font_file_stream {
 public:
  explicit font_file_stream(font_bytes b) : data(std::move(b)) {}
  // A fragment inside the data: offset ≤ size and length ≤ size − offset; else null and fail.
  font_result read_file_fragment(const uint8_t*& start, uint64_t offset, uint64_t length) const;
  font_result get_file_size(uint64_t& size) const;
  font_result get_last_write_time(uint64_t& time) const;

 private:
  font_bytes data;
};

class memory_font_registry;

// Opens a stream for a key of the registry's data list.
class font_file_loader {
 public:
  explicit font_file_loader(memory_font_registry* r) : registry(r) {}
  // Keys are 4 bytes; an index past the list reads as empty data.
  font_result create_stream_from_key(const void* key, uint32_t key_size,
                                     std::unique_ptr<font_file_stream>& out) const;

 private:
  memory_font_registry* registry;
};

// Enumerates the one font file of a key.
class font_file_enumerator {
 public:
  font_file_enumerator(memory_font_registry* r, const void* key, uint32_t key_size);
  // The first call makes the current file; later calls answer false.
  font_result move_next(bool& has_current);
  font_result get_current_font_file(std::unique_ptr<font_file_stream>& out) const;

 private:
  memory_font_registry* registry;
  uint8_t key[4] = {};
  uint32_t key_size;
  bool done = false;
  bool has_file = false;
};

// A registered face: its FreeType face over the bytes read through the loader.
class memory_collection : public tool::resource_x<memory_collection> {
 public:
  tool::handle<pal::text::face> face;
};

class memory_font_registry {
 public:
  ~memory_font_registry() { unregister_loaders(); }
  // 1 until the loaders are registered, then the registration's result (negative: failed).
  int state = 1;
  font_result register_loaders(FT_Library lib);
  void unregister_loaders();
  // Appends the bytes and makes their collection; null when the bytes are no font. The data stays
  // in the list either way.
  tool::handle<memory_collection> create_collection(FT_Library lib, font_bytes bytes);
  font_bytes data_at(uint32_t key) const;
  size_t data_count() const { return data.size(); }
  const font_file_loader* file_loader() const { return loader.get(); }

 private:
  FT_Library library = nullptr;
  std::vector<font_bytes> data;
  std::unique_ptr<font_file_loader> loader;
};

}  // namespace d2d
