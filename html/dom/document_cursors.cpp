// The cursors a document's styles name by URL: loaded once, waiting for the bytes, and kept by
// absolute URL; a URL that gave no cursor keeps a null entry, so it is not asked for again.
#include "gool/bitmap.h"
#include "gool/cursor.h"
#include "html/dom/document.h"
#include "html/dom/resource_url.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"

namespace html {

namespace {

// The cursor the loaded bytes make: a picture with the hot spot when one is given (only a bitmap
// can be one), else cursor-file data.
tool::handle<gool::cursor> cursor_from(html::request* rq, tool::chars url, const gool::geom::point_t<int>* hot_spot) {
  if (!hot_spot) return gool::cursor::from_bytes(rq->data.as_slice(), url);
  tool::handle<gool::image> img = gool::image::create_from_data(rq->data, url);
  auto* picture = dynamic_cast<gool::bitmap*>(img.ptr());
  return picture ? gool::cursor::from_bitmap(*picture, *hot_spot, url) : nullptr;
}

}  // namespace

tool::handle<gool::cursor> document_class::cursor(html::document* self, html::view* v, tool::chars url,
                                                  const gool::geom::point_t<int>* hot_spot) const {
  if (!v || url.empty()) return nullptr;
  tool::string absolute = resource_url(self, url);
  if (const tool::handle<gool::cursor>* known = self->cursors.find(absolute)) return *known;

  tool::handle<html::request> rq(new html::request(absolute.view(), hot_spot ? DATA_IMAGE : DATA_CURSOR));
  rq->initiator = self;
  tool::handle<gool::cursor> made;
  if (html::load_directly(rq, v, true)) made = cursor_from(rq, absolute.view(), hot_spot);
  rq->consumed = 1;  // taken here: a late completion delivers nothing to the document
  self->cursors[absolute] = made;
  return made;
}

void document_class::on_cursor_arrived(html::document* self, html::view*, html::request* rq) const {
  if (!rq) return;
  tool::handle<html::request> hold(rq);
  rq->consumed = 1;
  self->cursors[rq->url] = gool::cursor::from_bytes(rq->data.as_slice(), rq->url.view());
}

}  // namespace html
