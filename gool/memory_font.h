// gool::memory_font_face and gool::memory_font_family: fonts a document brings in memory, one
// face per weight and slant, each with the backend's one-font collection once registered.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tool/handle.h"
#include "tool/resource.h"

namespace gool {

struct memory_font_face {
  int32_t weight = 400;
  uint8_t italic = 0;
  tool::handle<tool::resource> collection;  // null until registered
  std::shared_ptr<const std::vector<uint8_t>> bytes;
};

class memory_font_family : public tool::resource_x<memory_font_family> {
 public:
  std::vector<memory_font_face> faces;
  // The first face closest by |Δitalic| × 10000 + |Δweight|; a later face wins only when
  // strictly closer. Null without faces.
  const memory_font_face* best_face(int weight, bool italic) const {
    const memory_font_face* best = nullptr;
    long best_distance = 0;
    for (const memory_font_face& f : faces) {
      long d = long(italic != (f.italic != 0)) * 10000 + std::labs(long(weight) - f.weight);
      if (!best || d < best_distance) {
        best = &f;
        best_distance = d;
      }
    }
    return best;
  }
};

}  // namespace gool
