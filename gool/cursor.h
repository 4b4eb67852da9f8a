// gool::cursor: a mouse cursor: one of the stock cursors (made once, kept for the process) or one
// made from a picture with a hot spot. It holds a platform cursor value that needs no display;
// the window layer makes the real cursor from it.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "pal/cursor.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace gool {

class bitmap;

class cursor : public tool::resource {
 public:
  int32_t stock_index = -1;  // -1 for a cursor made from a picture
  tool::string url;
  pal::cursor_value value;  // empty: the cursor has no handle

  tool::chars type_name() const override { return "cursor"; }
  bool has_handle() const { return !value.is_empty(); }

  // 0-13 the system cursors, 14 and 15 the drag-copy and drag-move pictures of the built-in
  // archive, 16 a cursor without a handle; null above 16 (and below 0).
  static cursor* stock(int index);
  // The cursor that stands for "inherit": made once, kept for the process, told apart by identity
  // (index -1, no handle).
  static cursor* inherit();
  // A cursor read from cursor-file bytes, else from any picture the image readers decode to a
  // bitmap (hot spot (0, 0)); null for bytes neither can read.
  static tool::handle<cursor> from_bytes(tool::bytes data, tool::chars url);
  static tool::handle<cursor> from_bitmap(bitmap& picture, geom::point_t<int> hot_spot,
                                          tool::chars url);
};

}  // namespace gool
