// gool::cache_record: one backend object (a device bitmap) made by one drawing surface for one
// image. A record sits on two singly linked lists at once: its surface's (head in a
// gool::cache_owner, the base through which gool::graphics keeps its records) and its image's
// (head in the gool::image).
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/resource.h"

namespace gool {

class image;
class cache_owner;

struct cache_record {
  cache_owner* surface = nullptr;
  image* img = nullptr;
  cache_record* next_of_surface = nullptr;
  cache_record* next_of_image = nullptr;
  uint32_t generation = 0;                  // the image's generation the object was made from
  tool::handle<tool::resource> object;      // the backend object
};

// The surface side of the records. The surface owns its records: release_records frees every one
// of them, taking each out of its image's list wherever it sits there.
class cache_owner {
 public:
  cache_owner() = default;
  cache_owner(const cache_owner&) = delete;
  cache_owner& operator=(const cache_owner&) = delete;
  virtual ~cache_owner() { release_records(); }

  void release_records();
  cache_record* first_record() const { return records; }

 private:
  friend class image;
  cache_record* records = nullptr;
};

}  // namespace gool
