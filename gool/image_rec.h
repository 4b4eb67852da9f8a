// html::image_rec: the document image record through which every user of one image URL shares
// one decoded image; the shared empty record stands for "no image".
#pragma once

#include <cstdint>

#include "gool/image.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html {

class image_rec : public tool::resource {
 public:
  uint8_t state = 255;  // load state; 255 in the empty record
  tool::handle<gool::image> img;
  tool::string url;

  // The one shared empty record (no image, empty URL), made on first use and kept until exit.
  static image_rec* empty();
};

}  // namespace html
