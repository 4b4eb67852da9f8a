// html::behavior::page_box_ctl: the behaviour behind "page-box", one page of a pager's preview. It
// keeps a picture of its page, rendered through the pager's print view at the box's size, while
// the page number and the size stay; a box beyond the last page draws nothing at all.
#pragma once

#include <cstdint>

#include "gool/bitmap.h"
#include "html/behaviors/frame_ctl.h"
#include "tool/handle.h"

namespace html::behavior {

class page_box_ctl : public frame_ctl {
 public:
  ~page_box_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::page_box_ctl"); }
  tool::chars name() const override { return tool::chars("page-box"); }
  // Refused unless the element's parent is a pager.
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  // Brings the picture up to date; true (nothing drawn) beyond the last page.
  bool draw_background(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;

  void drop_image() { page_image = nullptr; }

  int32_t page_shown = int32_t(0x80000000);
  tool::handle<gool::bitmap> page_image;
};

void register_page_box_maker();

}  // namespace html::behavior
