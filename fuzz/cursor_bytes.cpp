// Fuzz target: the in-memory cursor-file reader and cursors made from what it reads, or from
// what the image readers decode.
#include <cstddef>
#include <cstdint>

#include "gool/cursor.h"
#include "gool/cur_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gool::geom::point_t<int> hot;
  tool::handle<gool::bitmap> b = gool::read_cur(tool::bytes(data, size), hot);
  if (b && (hot.x < 0 || hot.y < 0 || hot.x >= b->width || hot.y >= b->height)) __builtin_trap();
  tool::handle<gool::cursor> c = gool::cursor::from_bytes(tool::bytes(data, size), "fuzz");
  if (c && c->value.pixels.size() != size_t(c->value.width) * size_t(c->value.height))
    __builtin_trap();
  return 0;
}
