// html::image_map_def: what an @image-map rule defines: a name, image sources with resolutions, the
// grid of cells and the cells in order. The document turns it into its image map.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class image_map_def : public tool::resource {
 public:
  struct source {
    tool::string url;
    int32_t resolution = 0;
  };
  tool::wstring name;
  tool::array<source> sources;
  int32_t columns = 0;
  int32_t rows = 0;
  // Each cell an array value: a name, then nothing, an index, a column and row, or a column, row,
  // width and height (counted from 1).
  tool::array<tool::value> items;
};

}  // namespace html
