// The document's image references: records by absolute URL, shared with the root document of a
// view, references to cells of the image maps style sheets define, the fetch of a record's image
// through the view's loader and the arrival of its bytes, which every element of the document
// hears about.
#include <vector>

#include "html/dom/document.h"
#include "html/dom/image_map.h"
#include "html/layout/image_block.h"
#include "html/svg/svg_image.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"

namespace html {

namespace {

// The top document of the frame chain.
html::document* root_of(html::document* d) {
  while (d->parent()) {
    html::document* outer = d->parent()->document();
    if (!outer || outer == d) break;
    d = outer;
  }
  return d;
}

tool::handle<image_rec>* find_record(html::document* d, tool::chars url) { return d->images.find(tool::string(url)); }

bool started(uint8_t state) { return state != 0 && state != 0xFF; }

// Tells every element of the document, in document order, that the record's request completed:
// image blocks compare the record with their own, the others hear of the image.
void tell_elements(html::view* v, html::document* d, html::image_rec* rec) {
  std::vector<tool::handle<html::element>> stack;
  stack.push_back(tool::handle<html::element>(d));
  while (!stack.empty()) {
    tool::handle<html::element> e = stack.back();
    stack.pop_back();
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(tool::handle<html::element>(static_cast<html::element*>(c)));
    if (block_image_class::data_of(e))
      block_image_class::on_image_loaded(v, e, rec);
    else if (e != d)
      e->image_arrived(v, rec->img.ptr());
  }
}

image_rec* make_record(html::document* d, const tool::string& url) {
  tool::handle<image_rec> r(new image_rec);
  r->url = url;
  d->images[url] = r;
  return r.ptr();
}

}  // namespace

html::image_ref document_class::image(html::document* self, tool::string& url) const {
  html::image_ref ref;
  ref.clear();
  if (url.view().empty()) return ref;
  tool::string absolute = combine_url(base_url(self).to_string().view(), url.view());
  tool::array<char> chars;
  for (char c : absolute.view()) chars.push(c == '\\' ? '/' : c);
  url = tool::string(tool::chars(chars.head(), chars.size()));
  if (self->parent() && self->view_.ptr()) {
    html::document* root = root_of(self);
    if (root != self)
      if (tool::handle<image_rec>* r = find_record(root, url.view())) {
        ref.rec = *r;
        return ref;
      }
  }
  if (tool::handle<image_rec>* r = find_record(self, url.view())) {
    ref.rec = *r;
    return ref;
  }
  // A URL with a fragment also has the record of the URL before it.
  tool::chars whole = url.view();
  for (size_t i = 0; i < whole.length; ++i) {
    if (whole[i] != '#') continue;
    tool::string before(tool::chars(whole.start, i));
    if (!find_record(self, before.view())) make_record(self, before);
    break;
  }
  ref.rec = make_record(self, url);
  return ref;
}

html::image_ref document_class::image_map_cell(html::document* self, tool::wchars name, tool::wchars cell) const {
  html::image_ref ref;
  const tool::handle<gool::image>* map = self->image_maps.find(tool::wstring(name));
  if (!map) {
    html::document* root = root_of(self);
    if (root != self) map = root->image_maps.find(tool::wstring(name));
  }
  if (!map || !*map) return ref;  // no map: neither record nor image
  auto* m = static_cast<image_map*>(map->ptr()->interface_of(image_map::tag()));
  if (!m) return ref;
  tool::handle<gool::image> fragment(new image_map_fragment(m, cell));
  tool::handle<image_rec> r(new image_rec);
  r->state = 1;
  r->img = fragment;
  ref.rec = r;
  ref.base = fragment;
  return ref;
}

bool image_ref::fetch(html::view* v, html::document* d) const {
  image_rec* r = rec.ptr();
  if (!r || r == image_rec::empty()) return false;
  if (started(r->state) || r->img) return !r->img;
  r->state = 1;
  if (r->url.is_empty() || !d) return false;
  tool::handle<html::request> rq(new html::request(r->url.view(), DATA_IMAGE));
  rq->initiator = d;
  if (v) rq->target_view = v;
  // Bytes that come later reach the document's arrival step from the request's completion.
  tool::weak_handle<html::element> doc(d);
  tool::weak_handle<html::view> view(v);
  rq->add_callback([doc, view](html::request* done) {
    html::element* e = doc.ptr();
    if (!e || !e->is_document()) return false;
    static_cast<html::document*>(e)->on_image_arrived(view.ptr(), done);
    return true;
  });
  html::load_directly(rq, v, false);
  if (rq->is_done() && rq->consumed != 1) {
    // There at once: decoded and stored now.
    tool::handle<gool::image> img;
    html::svg_image_host host(d);
    if (rq->succeeded == 1) img = gool::image::create_from_data(rq->data, r->url.view(), &host);
    r->img = img;
    rq->consumed = 1;
    d->request_done(v, rq);
  }
  return !rq->is_done();
}

void document_class::on_image_arrived(html::document* self, html::view* v, html::request* rq) const {
  if (!rq) return;
  tool::handle<html::request> hold(rq);
  rq->consumed = 1;
  tool::string url = rq->url;
  tool::handle<gool::image> img;
  html::svg_image_host host(self);
  if (rq->succeeded == 1) img = gool::image::create_from_data(rq->data, url.view(), &host);
  tool::handle<image_rec>* found = find_record(self, url.view());
  tool::handle<image_rec> r = found ? *found : tool::handle<image_rec>(make_record(self, url));
  r->img = img;
  r->state = 1;
  if (v && !v->closed) {
    v->refresh_area(self, {0, 0, -1, -1});
    tell_elements(v, self, r);
  }
}

}  // namespace html
