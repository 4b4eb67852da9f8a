// The opaque-background test of a computed style.
#include "html/css/opaque_background.h"

#include "html/css/style.h"
#include "tool/color_word.h"

namespace html {

bool has_opaque_background(const html::style* s) {
  if (!s) return false;
  uint64_t w = s->background_color.word();
  // A direct colour keeps 255 - alpha in bits 24-31.
  return gool::color_word::tag(w) == 0 && ((w >> 24) & 0xFF) == 0;
}

}  // namespace html
