// Queries of a computed style that layout and the cascade use: the effective content alignment,
// and the start of loading of the style's images through the document's image fetch.
#include "html/css/style.h"

#include "html/dom/document.h"

namespace html {

namespace {

// Requests an image of a style through the document's image records, by the document's view when
// the caller has none: a record fetched without a view would stay started and never load.
void fetch_through_document(const image_ref& image, html::view* v, html::document* d) {
  if (!v && d) v = d->view();
  if (v) image.fetch(v, d);
}

image_fetch_fn fetch_hook = fetch_through_document;

// Codes of "horizontal-align" (the text-align table).
enum : int32_t { align_left = 1, align_center = 2, align_right = 3, align_start = 5, align_end = 6 };
constexpr int32_t direction_ltr = 0, direction_rtl = 1;

}  // namespace

image_fetch_fn set_image_fetch(image_fetch_fn fn) {
  image_fetch_fn previous = fetch_hook;
  fetch_hook = fn ? fn : fetch_through_document;
  return previous;
}

int style::content_horizontal_alignment() const {
  bool mapped = mapping_mode(mapping_alignment) == mapping_left_to_right;
  switch (horizontal_align) {
    case align_left: return mapped ? 3 : 1;
    case align_center: return 2;
    case align_right: return mapped ? 1 : 3;
    case align_start: return is_set(direction) && direction != direction_ltr ? 3 : 1;
    case align_end: return direction == direction_rtl ? 1 : 3;
    default: return direction == direction_rtl ? 3 : 1;
  }
}

int style::content_vertical_alignment() const {
  if (content_vertical_align == 2) return 2;  // middle
  if (content_vertical_align == 3) return 3;  // bottom
  if (!is_set(content_vertical_align) && display != display_inline && display != display_inline_block) {
    if (!is_set(vertical_align)) return 1;
    if (vertical_align != 0) return vertical_align;
  }
  return 1;
}

void style::load_images(html::view* v, html::document* d) const {
  for (const image_ref* r : {&list_style_image, &background.image, &foreground.image})
    if (r->rec && r->rec != image_rec::empty() && !r->rec->url.is_empty()) fetch_hook(*r, v, d);
}

}  // namespace html
