// vks::text_stream: an output stream into UTF-16 units under a byte limit, for texts built in
// one piece and then made into one String as they are (JSON.stringify). Writers that know they
// hold one append whole runs of units with `put_units` instead of a call per character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vks/runtime/heap.h"
#include "vks/runtime/stream.h"

namespace vks {

class text_stream : public stream {
 public:
  // Code points above U+FFFF go in as their surrogate pairs; negative codes are dropped.
  bool put_char(int code) override;
  bool is_output() const override { return true; }
  // Appends n units; refused as a whole, and the stream marked, when they would pass the limit.
  bool put_units(const char16_t* units, size_t n) {
    if (!room_for(n)) return false;
    text.append(units, n);
    return true;
  }
  bool put_unit(char16_t unit) {
    if (!room_for(1)) return false;
    text.push_back(unit);
    return true;
  }
  // The text never grows past `bytes` (the heap cap unless set lower).
  void set_limit(uint64_t bytes) { limit = bytes; }
  // Whether `units` more fit; when they do not, the stream is marked.
  bool room_for(uint64_t units) {
    if ((uint64_t(text.size()) + units) * 2 <= limit) return true;
    refused = true;
    return false;
  }
  bool overflowed() const { return refused; }
  const char16_t* data() const { return text.data(); }
  size_t size() const { return text.size(); }

 private:
  std::u16string text;
  uint64_t limit = heap_size_cap;
  bool refused = false;
};

}  // namespace vks
