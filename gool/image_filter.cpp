// Chain equality of image filters.
#include "gool/image_filter.h"

namespace gool {

bool chain_equal(const image_filter* a, const image_filter* b) {
  for (; a && b; a = a->next.ptr(), b = b->next.ptr()) {
    if (a == b) return true;  // one shared tail from here on
    if (a->kind() != b->kind() || a->variant() != b->variant() || !a->equals(*b)) return false;
  }
  return a == b;
}

}  // namespace gool
