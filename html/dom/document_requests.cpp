// The document's side of resource requests: images, style sheets and cursors that complete on it
// are handed to their arrival steps once, and every request the view counted as pending on the
// document lowers its pending count once (a style sheet's its count of pending sheets as well);
// the last one makes the loaded document complete.
#include "html/dom/document.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace html {

bool document::settle_request(html::view* v, html::request* rq) {
  if (!v || !rq) return false;
  tool::handle<html::element> de;
  bool counted = false;
  for (size_t i = 0; i < v->counted_requests.size(); ++i) {
    if (v->counted_requests[i].request.ptr() != rq) continue;
    de = v->counted_requests[i].document.ptr();
    v->counted_requests.remove(i);
    counted = true;
    break;
  }
  if (!counted) return false;
  if (!de || !de->is_document()) return true;
  auto* d = static_cast<html::document*>(de.ptr());
  // 0x80000000 and 0x80000001 read as 0: an unset count has nothing to lower.
  auto lower = [](int32_t& n) {
    if (n == INT32_MIN || n == INT32_MIN + 1 || n <= 0) return false;
    --n;
    return true;
  };
  if (rq->data_type == DATA_STYLE) lower(d->pending_sheets);
  if (lower(d->pending_requests) && d->pending_requests == 0 && d->loaded && d->view() == v && !v->closed) {
    html::event_behavior complete(d, d, DOCUMENT_COMPLETE, 1);
    complete.set_data(tool::value(tool::wstring(d->url().to_string().view())));
    v->queue_event(complete, false);
  }
  return true;
}

void document_class::request_done(html::element* self, html::view* v, html::request* rq) const {
  if (!rq) return;
  tool::handle<html::request> hold(rq);
  tool::handle<html::element> keep(self);
  auto* d = static_cast<html::document*>(self);
  int32_t type = rq->data_type;
  if ((type == DATA_IMAGE || type == DATA_STYLE || type == DATA_CURSOR) && !tri_is_set(rq->consumed)) {
    switch (type) {
      case DATA_IMAGE: d->on_image_arrived(v, rq); break;
      case DATA_STYLE: d->on_sheet_arrived(v, rq); break;
      default: d->on_cursor_arrived(v, rq); break;
    }
    rq->consumed = 1;
    html::document::settle_request(v, rq);
  }
  block_vertical_class::request_done(self, v, rq);
}

}  // namespace html
