// Reading a cursor file (CUR, or ICO) in memory: the directory is bounds-checked, the first entry's
// image is decoded when it is a 32-bit or 24-bit DIB with its AND mask, and the hot spot comes from
// that entry. Nothing is written anywhere.
#pragma once

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/slice.h"

namespace gool {

// The picture (premultiplied, with alpha) and hot spot of the bytes; null for anything it does not
// read (PNG entries among them).
tool::handle<bitmap> read_cur(tool::bytes data, geom::point_t<int>& hot_spot);

}  // namespace gool
