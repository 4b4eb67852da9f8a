// The shared empty image record.
#include "gool/image_rec.h"

namespace html {

image_rec* image_rec::empty() {
  static image_rec* e = [] {
    auto* r = new image_rec();
    r->add_ref();  // kept until exit
    return r;
  }();
  return e;
}

}  // namespace html
