// html::tflow::run_style_words: the style words of a text run read from one used style and its
// element, in device terms (gool::element_style): the colour, the rendering mode, the ligature and
// caps words, and the text shadows with their lengths in pixels and their colours resolved. The
// run reader hands them to shaping and the text painter to drawing.
#pragma once

#include <vector>

#include "gool/element_style.h"
#include "tool/slice.h"

namespace html {
class element;
class style;
class view;
}  // namespace html

namespace html::tflow {

class run_style_words : public gool::element_style {
 public:
  // The style and element read from now on; null reads as no style (black, no shadows).
  void reset(html::view* v, const html::style* used, html::element* e);

  gool::argb color() const override;
  int font_rendering_mode() const override;
  uint32_t font_variant_ligatures() const override;
  int font_variant_caps() const override;
  // Built on the first call after a reset.
  tool::slice<gool::text_shadow> text_shadows() const override;

 private:
  html::view* view_ = nullptr;
  const html::style* used_ = nullptr;
  html::element* element_ = nullptr;
  mutable std::vector<gool::text_shadow> shadows_;
  mutable bool shadows_read_ = false;
};

}  // namespace html::tflow
