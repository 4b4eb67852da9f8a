// html::behavior::page_content_box_ctl: the behaviour behind "page-content-box", the PAGEFRAME of
// a pager's page template. It hosts the printed document like a frame, cuts it into the pager's
// page list once its size is known (the document then moves into the pager), and paints the
// window of the print view's current page. Its requests are relayed to the pager element.
#pragma once

#include "html/behaviors/frame_ctl.h"

namespace html::behavior {

class pager_ctl;

class page_content_box_ctl : public frame_ctl {
 public:
  page_content_box_ctl() { subscriptions = 0xFFFFFFFFu; }
  ~page_content_box_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::page_content_box_ctl"); }
  tool::chars name() const override { return tool::chars("page-content-box"); }
  // Refused outside a print view whose owner is a pager.
  bool attached(html::view* v, html::element* e) override;
  bool on_data_request(html::view* v, html::element* e, html::request* rq) override;
  bool on_data_arrived(html::view* v, html::element* e, html::request* rq) override;
  bool on_size(html::view* v, html::element* e) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  // The pager's "-content-style", resolved against the pager element's document.
  tool::string content_style_url(html::element* e) override;

  // Cuts the printed document into the pager's pages at the frame's size; nothing while the
  // pager paginates already or when its pages are up to date at this size.
  void paginate(html::view* v, html::element* frame);
  // The pager of the view's owner element, or null.
  static pager_ctl* pager_in(html::view* v);

  html::element* pageframe = nullptr;
};

void register_page_content_box_maker();

}  // namespace html::behavior
