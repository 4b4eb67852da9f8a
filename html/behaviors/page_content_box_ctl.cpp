// The page content box: relayed requests, pagination of the printed document into the pager's
// page list, and painting the current page's window of it.
#include "html/behaviors/page_content_box_ctl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/behaviors/element_param.h"
#include "html/behaviors/pager_ctl.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_factory.h"
#include "html/layout/text_pagination.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/print_view.h"
#include "html/view/view.h"
#include "tool/url.h"

namespace html::behavior {

namespace {

using point = gool::geom::point_t<int>;

// The bottom of the document's content below its top (its children's margin boxes), at least
// the height given.
int32_t content_height(html::view* v, html::element* d, int32_t at_least) {
  const int64_t top = d->document_position(v).y;
  int64_t bottom = at_least;
  d->visit_layout_children([&](html::element* c) {
    const gool::geom::rect_t<int> m = c->margin_box(v, 0);
    bottom = std::max<int64_t>(bottom, int64_t(c->document_position(v).y) - top + m.bottom + 1);
    return false;
  });
  bottom += d->inner_insets().at[3];
  return int32_t(std::min<int64_t>(bottom, INT32_MAX / 2));
}

// Lays the printed document out at the page width, its box as high as its content (at least
// the page's height): the pages are cut from that box.
void lay_out_printed(html::view* v, html::element* d, point page) {
  d->layout_at_size(v, page);
  const int32_t h = content_height(v, d, page.y);
  if (h > page.y) d->layout_at_size(v, {page.x, h});
}

}  // namespace

page_content_box_ctl::~page_content_box_ctl() = default;

pager_ctl* page_content_box_ctl::pager_in(html::view* v) {
  html::print_page_state* s = html::print_state_of(v);
  return s ? pager_of(s->owner.ptr()) : nullptr;
}

bool page_content_box_ctl::attached(html::view* v, html::element* e) {
  frame_ctl::attached(v, e);
  pageframe = e;
  return pager_in(v) != nullptr;
}

bool page_content_box_ctl::on_data_request(html::view* v, html::element* e, html::request* rq) {
  if (pager_ctl* p = pager_in(v)) p->relay_request(rq);
  return frame_ctl::on_data_request(v, e, rq);
}

bool page_content_box_ctl::on_data_arrived(html::view* v, html::element* e, html::request* rq) {
  tool::handle<page_content_box_ctl> keep(this);
  pager_ctl* p = pager_in(v);
  tool::handle<html::ctl> hold(p);
  if (p) p->relay_data_arrived(rq);
  const bool was_pending = rq && rq == pending_request.ptr();
  const bool answer = frame_ctl::on_data_arrived(v, e, rq);
  if (p && was_pending && p->live_view()) {
    // A new printed document replaces the one the pager held.
    p->release_document();
    p->repaginate();
  }
  return answer;
}

bool page_content_box_ctl::on_size(html::view* v, html::element* e) {
  frame_ctl::on_size(v, e);
  paginate(v, e);
  return false;
}

void page_content_box_ctl::paginate(html::view* v, html::element* frame) {
  pager_ctl* p = pager_in(v);
  if (!p || !frame || p->paginating) return;
  tool::handle<html::ctl> hold_pager(p);
  tool::handle<html::element> hold_frame(frame);
  tool::handle<html::element> d = p->printed_document;
  if (!d) {
    d = frame->first_element_child();
    if (!d || !d->is_document()) return;
  }
  point s = frame->size();
  if (s == p->paginated_size && !p->pages.empty()) return;
  struct guard {
    pager_ctl* p;
    ~guard() { p->paginating = nullptr; }
  } restore{p};
  p->paginating = this;
  html::current_view_scope scope(v);
  if (frame->child_count() == 0) {
    frame->append(d, v);
    html::ensure_styled(frame, v);
    d->reset_layout(v);
    p->printed_document = nullptr;
  }
  s = frame->size();
  p->paginated_size = s;
  if (s.x <= 0 || s.y <= 0) return;
  lay_out_printed(v, d, s);
  html::view* u = p->live_view();
  if (u) {
    html::event_behavior start(p->element, p->element, pager_ctl::event_pagination_start, 0);
    u->send_event(start);
  }
  html::reset_marks(v, d);
  std::vector<std::pair<int32_t, int32_t>> cut;
  html::page_breaks(v, d, s.y, cut);
  p->pages.clear();
  for (const auto& c : cut) p->pages.push_back({c.first, c.second});
  const int32_t n = p->page_count();
  if (u) {
    html::event_behavior end(p->element, p->element, pager_ctl::event_pagination_end, uint64_t(n));
    u->queue_event(end, false);
    p->drop_page_images();
    u->refresh_area(p->element, {0, 0, -1, -1});
  }
  p->printed_document = d;
  // The pager holds the document from now on; the frame is laid out empty.
  frame->remove_child(d);
  frame->relayout_in_place(v);
}

bool page_content_box_ctl::draw_content(html::view* v, html::element* e, gool::graphics* g, point at) {
  pager_ctl* p = pager_in(v);
  if (!p || !g || !e) return true;
  if (p->paginating) return true;
  html::print_page_state* s = html::print_state_of(v);
  tool::handle<html::element> d = p->printed_document;
  if (!d) {
    html::element* first = e->first_element_child();
    if (!first || !first->is_document()) return false;
    d = first;
  }
  if (!d->ldata || !d->ldata->is_valid()) {
    // A restyle of the template (the page's parity) reached the document through its frame:
    // it is laid out and its page marks set again before it paints.
    html::current_view_scope scope(v);
    lay_out_printed(v, d, p->paginated_size);
    html::reset_marks(v, d);
    std::vector<std::pair<int32_t, int32_t>> cut;
    html::page_breaks(v, d, p->paginated_size.y, cut);
  }
  const pager_ctl::page_record w = p->page_window(s->current_page);
  const point size = e->size();
  gool::state_guard state(*g);
  gool::clip_guard clip(*g, {at.x, at.y, at.x + size.x - 1, at.y + size.y - 1}, true, 1);
  const int32_t filter = s->page_filter, top = s->page_top, bottom = s->page_bottom;
  s->page_filter = 1;
  s->page_top = at.y;
  s->page_bottom = at.y + size.y - 1;
  d->paint(v, g, {at.x, at.y - w.top}, true);
  s->page_filter = filter;
  s->page_top = top;
  s->page_bottom = bottom;
  return true;
}

tool::string page_content_box_ctl::content_style_url(html::element*) {
  pager_ctl* p = pager_in(pageframe ? pageframe->view() : nullptr);
  if (!p || !p->element) return tool::string();
  tool::wstring text = html::get_element_param(p->element, tool::chars("-content-style"));
  if (text.is_empty()) return tool::string();
  tool::string narrow = tool::url::needs_escape(text.view()) ? tool::url::escape(text.view()) : tool::string(text.view());
  return frame_ctl::resolve(p->element, narrow.view());
}

void register_page_content_box_maker() {
  html::set_behavior_maker(tool::chars("page-content-box"),
                           [](html::element*) -> tool::handle<html::ctl> { return new page_content_box_ctl(); });
  html::ensure_maker_factory(tool::chars("page-content-box"));
}

}  // namespace html::behavior
