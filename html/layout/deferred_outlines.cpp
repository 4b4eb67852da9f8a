// The switchable reader of the outlines children deferred to their container.
#include "html/layout/deferred_outlines.h"

namespace html {

namespace {

uint32_t no_counts(gool::graphics&, const gool::graphics::clip_record*) { return 0; }

outline_counter current = &no_counts;

}  // namespace

uint32_t deferred_outlines(gool::graphics& g, const gool::graphics::clip_record* own_guard) {
  return current(g, own_guard);
}

outline_counter set_outline_counter(outline_counter counter) {
  outline_counter previous = current;
  current = counter ? counter : &no_counts;
  return previous;
}

}  // namespace html
