// html::load_file_thumbnail_callback: what the file-thumbnail behaviour hands the shell-image task,
// which calls it once with the file's picture (or null) on the pool thread that made it; the
// behaviour moves the picture to its view's thread. Also the edge of each thumbnail size setting.
#pragma once

#include "gool/bitmap.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace html {

class load_file_thumbnail_callback : public virtual tool::resource {
 public:
  // The file's picture, null when there is none; called on a pool thread.
  virtual void on_image(tool::handle<gool::bitmap> image) = 0;
};

// The thumbnail edge in pixels of a size setting: 1 small 16, 2 large 32, 3 x-large 48,
// 4 xx-large 256; 0 (the small icon alone) for any other setting.
constexpr int thumbnail_edge(int size_setting) {
  switch (size_setting) {
    case 1: return 16;
    case 2: return 32;
    case 3: return 48;
    case 4: return 256;
    default: return 0;
  }
}

}  // namespace html
