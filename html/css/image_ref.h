// html::image_ref: what a style or an image element holds of one image: the document's record
// for its URL and the image obtained from it, compared by identity.
#pragma once

#include "gool/image.h"
#include "gool/image_rec.h"
#include "tool/handle.h"

namespace html {

struct image_ref {
  tool::handle<image_rec> rec;
  tool::handle<gool::image> base;
  bool operator==(const image_ref& o) const { return rec == o.rec && base == o.base; }
  // Points at the shared empty record and drops the image.
  void clear() {
    rec = image_rec::empty();
    base = nullptr;
  }
};

}  // namespace html
