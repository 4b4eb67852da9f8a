// Memory fonts: the data list, its loader, enumerator and stream, and one-font collections.
#include "gool/d2d/memory_font_registry.h"

#include <cstring>

namespace d2d {

font_result font_file_stream::read_file_fragment(const uint8_t*& start, uint64_t offset,
                                                 uint64_t length) const {
  uint64_t size = data ? data->size() : 0;
  if (offset <= size && length <= size - offset) {
    start = data && size ? data->data() + offset : nullptr;
    return font_result::ok;
  }
  start = nullptr;
  return font_result::fail;
}

font_result font_file_stream::get_file_size(uint64_t& size) const {
  size = data ? data->size() : 0;
  return font_result::ok;
}

font_result font_file_stream::get_last_write_time(uint64_t& time) const {
  time = 0;
  return font_result::not_impl;
}

font_result font_file_loader::create_stream_from_key(const void* key, uint32_t key_size,
                                                     std::unique_ptr<font_file_stream>& out) const {
  if (key_size != 4 || !key) return font_result::invalid_arg;
  uint32_t index = 0;
  std::memcpy(&index, key, 4);
  out = std::make_unique<font_file_stream>(registry->data_at(index));
  return out ? font_result::ok : font_result::out_of_memory;
}

font_file_enumerator::font_file_enumerator(memory_font_registry* r, const void* k, uint32_t size)
    : registry(r), key_size(size) {
  if (k) std::memcpy(key, k, size < 4 ? size : 4);
}

font_result font_file_enumerator::move_next(bool& has_current) {
  has_file = false;
  has_current = false;
  if (done) return font_result::ok;
  done = true;
  std::unique_ptr<font_file_stream> probe;
  font_result r = registry->file_loader() ? registry->file_loader()->create_stream_from_key(
                                                key, key_size, probe)
                                          : font_result::fail;
  has_file = has_current = r == font_result::ok;
  return r;
}

font_result font_file_enumerator::get_current_font_file(std::unique_ptr<font_file_stream>& out) const {
  if (!has_file) return font_result::fail;
  return registry->file_loader()->create_stream_from_key(key, key_size, out);
}

font_result memory_font_registry::register_loaders(FT_Library lib) {
  library = lib;
  if (!lib) return font_result::fail;
  loader = std::make_unique<font_file_loader>(this);
  return font_result::ok;
}

void memory_font_registry::unregister_loaders() {
  if (!library) return;
  data.clear();
  loader.reset();
  library = nullptr;
}

font_bytes memory_font_registry::data_at(uint32_t key) const {
  static const font_bytes empty = std::make_shared<const std::vector<uint8_t>>();
  return key < data.size() && data[key] ? data[key] : empty;
}

tool::handle<memory_collection> memory_font_registry::create_collection(FT_Library lib,
                                                                        font_bytes bytes) {
  if (state == 1) state = int(register_loaders(lib));
  if (state < 0 || !library) return nullptr;
  uint32_t key = uint32_t(data.size());
  data.push_back(bytes);
  // The collection's one file, read through the enumerator and its stream like any loader user.
  font_file_enumerator files(this, &key, 4);
  bool has = false;
  if (files.move_next(has) != font_result::ok || !has) return nullptr;
  std::unique_ptr<font_file_stream> stream;
  if (files.get_current_font_file(stream) != font_result::ok) return nullptr;
  uint64_t size = 0;
  const uint8_t* start = nullptr;
  stream->get_file_size(size);
  if (size == 0 || stream->read_file_fragment(start, 0, size) != font_result::ok) return nullptr;
  auto copy = std::make_shared<std::vector<uint8_t>>(start, start + size);
  tool::handle<pal::text::face> f = pal::text::face::open_memory(library, copy, 0);
  if (!f) return nullptr;
  tool::handle<memory_collection> c(new memory_collection());
  c->face = f;
  return c;
}

}  // namespace d2d
