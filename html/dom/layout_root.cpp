// The element's layout root: the element that stands for its whole painted area when it is
// repainted or laid out again. Repainting an element, the view's whole-element refresh and the
// update queue's relayout from the root all climb here.
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/svg_document.h"

namespace html {

namespace {

// A block class laid out with a positive width and height in its layout record.
bool is_laid_out_block(html::element* e) {
  if (!html::block_class::of(e) || !e->ldata || e->ldata->is_shared_default()) return false;
  return e->ldata->width > 0 && e->ldata->height > 0;
}

}  // namespace

html::element* element_class::layout_root(html::element* self, html::view*) const {
  // SVG roots and documents draw their own content: they are their own root.
  if (self->is_svg_root() || html::is_svg_document(self)) return self;
  html::element* x = self;
  for (;;) {
    if ((x->state & state_popup) || is_laid_out_block(x)) return x;
    html::element* up = x->parent();
    if (!up) return x;
    x = up;
  }
}

}  // namespace html
