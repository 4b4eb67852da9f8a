// The inspector's mark over one element.
#include "html/behaviors/highlighted_ctl.h"

#include "gool/engine_archive.h"
#include "gool/graphics.h"
#include "html/dom/element.h"
#include "html/layout/element_extents.h"

namespace html::behavior {

bool highlighted_ctl::attached(html::view*, html::element* e) {
  target = e;
  return true;
}

void highlighted_ctl::detached(html::view*, html::element*) { target = nullptr; }

gool::image* highlighted_ctl::get_image() {
  if (!image) {
    tool::bytes data = html::engine_archive_item(tool::wchars(u"highlight.png"));
    if (data.length) image = gool::image::create_from_bytes(data, tool::chars("highlight.png"));
  }
  return image.ptr();
}

bool highlighted_ctl::draw_foreground(html::view* v, html::element* e, gool::graphics* g,
                                      gool::geom::point_t<int> at) {
  if (!e || !g) return false;
  gool::image* img = get_image();
  if (!img) return false;
  gool::geom::rect_t<int> box = e->border_box(v, 0);
  if (box.empty()) return false;
  g->draw_image_in_int(img, {box.left + at.x, box.top + at.y, box.right + at.x, box.bottom + at.y}, 255);
  return false;
}

}  // namespace html::behavior
