// The page box: its page picture kept while page and size stay, dropped beyond the last page.
#include "html/behaviors/page_box_ctl.h"

#include "gool/graphics.h"
#include "html/behaviors/pager_ctl.h"
#include "html/dom/element.h"
#include "html/view/behavior_makers.h"

namespace html::behavior {

page_box_ctl::~page_box_ctl() { page_image = nullptr; }

bool page_box_ctl::attached(html::view* v, html::element* e) {
  frame_ctl::attached(v, e);
  return e && pager_of(e->parent()) != nullptr;
}

void page_box_ctl::detached(html::view* v, html::element* e) {
  drop_image();
  frame_ctl::detached(v, e);
}

bool page_box_ctl::draw_background(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int>) {
  pager_ctl* p = e ? pager_of(e->parent()) : nullptr;
  if (!p || p->pages.empty()) return false;
  int32_t k = -1;
  for (size_t i = 0; i < p->page_boxes.size(); ++i)
    if (p->page_boxes[i].ptr() == e) {
      k = int32_t(i);
      break;
    }
  if (k < 0) return false;
  const int32_t n = k + (p->current_page == pager_ctl::undefined_page ? 0 : p->current_page);
  if (n == page_shown && page_image && page_image->size() == e->size()) {
    if (n > p->page_count()) {
      drop_image();
      return true;
    }
    return false;
  }
  page_shown = n;
  if (n > p->page_count()) {
    drop_image();
    return true;
  }
  tool::handle<html::element> hold(e);
  page_image = p->render_page_preview(v, e, g, n);
  return false;
}

bool page_box_ctl::draw_content(html::view*, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  if (page_image && g && e) {
    const gool::geom::point_t<int> size = e->size();
    g->draw_image_in_int(page_image, {at.x, at.y, at.x + size.x - 1, at.y + size.y - 1}, 255);
  }
  return true;
}

void register_page_box_maker() {
  html::set_behavior_maker(tool::chars("page-box"),
                           [](html::element*) -> tool::handle<html::ctl> { return new page_box_ctl(); });
  html::ensure_maker_factory(tool::chars("page-box"));
}

}  // namespace html::behavior
