// html::image_ref: what a style or an image element holds of one image: the document's record
// for its URL and the image obtained from it, compared by identity.
#pragma once

#include "gool/image.h"
#include "gool/image_rec.h"
#include "tool/handle.h"

namespace html {

class document;
class view;

struct image_ref {
  tool::handle<image_rec> rec;
  tool::handle<gool::image> base;
  bool operator==(const image_ref& o) const { return rec == o.rec && base == o.base; }
  // The image shown: the one set on the reference, else its record's once it has arrived.
  gool::image* image() const { return base ? base.ptr() : (rec ? rec->img.ptr() : nullptr); }
  // Points at the shared empty record and drops the image.
  void clear() {
    rec = image_rec::empty();
    base = nullptr;
  }
  // Makes sure the record's image is fetched or being fetched (html/dom/document_images.cpp): a
  // record is fetched once; a map cell fetches its map's current source; "theme:", "stock:" and
  // "path:" images are made at once; a URL with a fragment takes its part of the whole image, whose
  // URL is the one fetched. The request goes to the view's loader without waiting, and bytes that
  // are there at once are decoded and stored. Answers whether the request is still pending
  // (false without a record, once fetched, or when the image is known).
  bool fetch(html::view* v, html::document* d) const;
};

}  // namespace html
