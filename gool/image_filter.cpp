// Chain release and equality of image filters.
#include "gool/image_filter.h"

namespace gool {

image_filter::~image_filter() {
  // Unlink a solely held tail step by step, so a long chain is not released by recursion.
  tool::handle<image_filter> tail = std::move(next);
  while (tail && tail->ref_count() == 1) {
    tool::handle<image_filter> after = std::move(tail->next);
    tail = std::move(after);
  }
}

bool chain_equal(const image_filter* a, const image_filter* b) {
  for (; a && b; a = a->next.ptr(), b = b->next.ptr()) {
    if (a == b) return true;  // one shared tail from here on
    if (a->kind() != b->kind() || a->variant() != b->variant() || !a->equals(*b)) return false;
  }
  return a == b;
}

}  // namespace gool
