// The count of outlines children deferred to their container.
#include "html/layout/deferred_outlines.h"

namespace html {

uint32_t deferred_outlines(const gool::graphics& g, const gool::graphics::clip_record* own_guard) {
  if (own_guard && g.top_clip_record() == own_guard) return own_guard->pending_outlines;
  return g.pending_outlines;
}

}  // namespace html
