// The document's image references: records by absolute URL, shared with the root document of a
// view, references to cells of the image maps style sheets define (the document's own, else the
// master document's), the fetch of a record's image (built-in schemes, parts of an image by the
// URL's fragment, requests through the view's loader) and the arrival of its bytes, which every
// element of the document hears about. A record stays in the table while anyone but the table
// holds it.
#include <vector>

#include "gool/builtin_image.h"
#include "gool/path_image.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/image_map.h"
#include "html/dom/resource_url.h"
#include "html/layout/image_block.h"
#include "html/svg/svg_image.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/url.h"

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

// The text before the first '#' and the fragment after it; false when there is no '#'.
bool split_fragment(tool::chars url, tool::chars& before, tool::chars& fragment) {
  const ptrdiff_t at = url.index_of('#');
  if (at < 0) return false;
  before = tool::chars(url.start, size_t(at));
  fragment = url.sub(size_t(at) + 1);
  return true;
}

// The part of a whole image that a URL fragment names.
tool::handle<gool::image> part_of(gool::image* whole, tool::chars fragment) {
  return whole ? whole->fragment(tool::wstring(fragment).view()) : nullptr;
}

// The record of a URL: the document's, else its root document's.
image_rec* own_or_root_record(html::document* d, tool::chars before) {
  if (tool::handle<image_rec>* r = find_record(d, before)) return r->ptr();
  html::document* root = root_of(d);
  tool::handle<image_rec>* r = root != d ? find_record(root, before) : nullptr;
  return r ? r->ptr() : nullptr;
}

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

// Records of "<url>#<fragment>" still waiting take their part of the image that arrived for the
// URL (their request was for the URL without the fragment).
std::vector<tool::handle<image_rec>> fill_fragments(html::document* d, tool::chars url, gool::image* img) {
  std::vector<tool::handle<image_rec>> filled;
  if (!img) return filled;
  for (size_t i = 0; i < d->images.size(); ++i) {
    tool::handle<image_rec> r = d->images.value_at(int(i));
    tool::chars before, fragment;
    if (!r || r->img || !split_fragment(r->url.view(), before, fragment) || before != url) continue;
    r->img = part_of(img, fragment);
    r->state = 1;
    filled.push_back(r);
  }
  return filled;
}

// Stores the image in the URL's record (made when missing) and, unless the view takes no
// updates, refreshes the document and tells its elements.
void store_image(html::document* d, html::view* v, const tool::string& url, gool::image* img, bool mark_started) {
  tool::handle<image_rec>* found = find_record(d, url.view());
  tool::handle<image_rec> r = found ? *found : tool::handle<image_rec>(make_record(d, url));
  r->img = img;
  if (mark_started) r->state = 1;
  std::vector<tool::handle<image_rec>> parts = fill_fragments(d, url.view(), img);
  if (!v || v->closed || v->no_update) return;
  v->refresh_area(d, {0, 0, -1, -1});
  tell_elements(v, d, r);
  for (const tool::handle<image_rec>& p : parts) tell_elements(v, d, p);
}

image_map* as_map(gool::image* img) {
  return img ? static_cast<image_map*>(img->interface_of(image_map::tag())) : nullptr;
}
image_map_fragment* as_fragment(gool::image* img) {
  return img ? static_cast<image_map_fragment*>(img->interface_of(image_map_fragment::tag())) : nullptr;
}

// A "path:" URL's path data is percent-decoded; "stock:" and "theme:" go to their resolvers.
bool builtin_image(tool::chars url, tool::handle<gool::image>& out) {
  tool::url u;
  if (!u.parse(url) || u.has_authority) return false;
  if (u.scheme == tool::string("path")) {
    out = new gool::path_image(tool::url::unescape_bytes(u.path.view()).view());
    return true;
  }
  return gool::resolve_builtin_image(url, out);
}

// Maps forward to their current source, whose record is fetched in its turn (to a bounded
// depth, so that a map whose source is itself a map ends).
bool fetch_record(const image_ref& ref, html::view* v, html::document* d, int depth);

bool fetch_source(image_map* m, html::view* v, html::document* d, int depth) {
  return m && depth < 4 && fetch_record(m->source().ref, v, d, depth + 1);
}

bool fetch_record(const image_ref& ref, html::view* v, html::document* d, int depth) {
  image_rec* r = ref.rec.ptr();
  if (!r || r == image_rec::empty()) return false;
  if (image_map_fragment* f = as_fragment(r->img.ptr())) return fetch_source(f->map.ptr(), v, d, depth);
  if (image_map* m = as_map(r->img.ptr())) return fetch_source(m, v, d, depth);
  if (started(r->state) || r->img) return !r->img;

  tool::chars before, fragment;
  bool has_fragment = split_fragment(r->url.view(), before, fragment);
  image_rec* base = has_fragment && d ? own_or_root_record(d, before) : nullptr;
  r->state = 1;
  if (base) base->state = 1;
  if (r->url.is_empty() || !d) return false;
  tool::string to_fetch(has_fragment ? before : r->url.view());

  tool::handle<gool::image> builtin;
  if (builtin_image(to_fetch.view(), builtin)) {
    r->img = builtin;
    return false;
  }
  // The whole image is there: its part is taken now and nothing is pending.
  if (base && base->img) {
    r->img = part_of(base->img, fragment);
    return false;
  }

  tool::handle<html::request> rq(new html::request(to_fetch.view(), DATA_IMAGE));
  rq->initiator = d;
  if (v) rq->target_view = v;
  // Bytes that come later reach the document's arrival step from the request's completion. A
  // record that neither this document nor its root keeps (the source of a map the master sheet
  // defined) takes the image from the record the arrival filled.
  tool::weak_handle<html::element> doc(d);
  tool::weak_handle<html::view> view(v);
  tool::handle<image_rec> wanted(base ? base : r);
  rq->add_callback([doc, view, wanted](html::request* done) {
    html::element* e = doc.ptr();
    if (!e || !e->is_document()) return false;
    auto* arrived_at = static_cast<html::document*>(e);
    arrived_at->on_image_arrived(view.ptr(), done);
    if (!wanted->img && wanted->url == done->url) {
      image_rec* filled = own_or_root_record(arrived_at, done->url.view());
      if (filled && filled != wanted.ptr()) wanted->img = filled->img;
    }
    return true;
  });
  html::load_directly(rq, v, false);
  if (rq->is_done() && rq->consumed != 1) {
    // There at once: decoded and stored now.
    tool::handle<gool::image> img;
    html::svg_image_host host(d);
    if (rq->succeeded == 1) img = gool::image::create_from_data(rq->data, to_fetch.view(), &host);
    if (base) {
      base->img = img;
      r->img = part_of(img, fragment);
    } else {
      r->img = img;
    }
    rq->consumed = 1;
    d->request_done(v, rq);
  }
  return !rq->is_done();
}

}  // namespace

tool::string resource_url(html::document* d, tool::chars text) {
  tool::string absolute = combine_url(d->base_url().to_string().view(), text);
  absolute.replace_char('\\', '/');
  return absolute;
}

html::image_ref document_class::image(html::document* self, tool::string& url) const {
  html::image_ref ref;
  ref.clear();
  if (url.view().empty()) return ref;
  url = resource_url(self, url.view());
  if (self->parent() && self->view()) {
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
  tool::chars before, fragment;
  if (split_fragment(url.view(), before, fragment)) {
    tool::string whole_url(before);
    if (!find_record(self, whole_url.view())) make_record(self, whole_url);
  }
  ref.rec = make_record(self, url);
  return ref;
}

void document_class::release_image(html::document* self, html::image_ref& ref) const {
  if (image_rec* r = ref.rec.ptr(); r && r != image_rec::empty()) {
    // Held by the table and this reference alone: the record leaves the table.
    tool::string url = r->url;
    tool::handle<image_rec>* entry = find_record(self, url.view());
    if (entry && entry->ptr() == r && r->ref_count() <= 2) self->images.remove(url);
  }
  ref.rec = nullptr;
  ref.base = nullptr;
}

html::image_ref document_class::image_map_cell(html::document* self, tool::wchars name, tool::wchars cell) const {
  html::image_ref ref;
  tool::wstring wkey = tool::wstring(name) + tool::wstring(u"(") + tool::wstring(cell) + tool::wstring(u")");
  tool::string key(wkey.view());
  if (tool::handle<image_rec>* r = find_record(self, key.view())) {
    ref.rec = *r;
    if (as_fragment((*r)->img.ptr())) ref.base = (*r)->img;  // painting reads the cell from here
    return ref;
  }
  const tool::handle<gool::image>* map = self->image_maps.find(tool::wstring(name));
  if (!map) {
    html::document* master = master_document();
    if (master && master != self) map = master->image_maps.find(tool::wstring(name));
  }
  image_map* m = map ? as_map(map->ptr()) : nullptr;
  if (!m) return ref;  // no map: neither record nor image
  tool::handle<gool::image> fragment(new image_map_fragment(m, cell));
  image_rec* r = make_record(self, key);
  r->img = fragment;
  r->state = 1;
  ref.rec = r;
  ref.base = fragment;
  return ref;
}

bool image_ref::fetch(html::view* v, html::document* d) const { return fetch_record(*this, v, d, 0); }

void document_class::on_image_arrived(html::document* self, html::view* v, html::request* rq) const {
  if (!rq) return;
  tool::handle<html::request> hold(rq);
  // A frame's request for a record the root document keeps is the root's to take.
  if (self->parent() && !find_record(self, rq->url.view())) {
    html::document* root = root_of(self);
    if (root != self) {
      root->on_image_arrived(v, rq);
      return;
    }
  }
  rq->consumed = 1;
  tool::string url = rq->url;
  tool::handle<gool::image> img;
  html::svg_image_host host(self);
  if (rq->succeeded == 1) img = gool::image::create_from_data(rq->data, url.view(), &host);
  store_image(self, v, url, img, true);
}

void document::set_image(html::view* v, gool::image* img) {
  if (!img || img->url.is_empty()) return;
  tool::handle<gool::image> hold(img);
  store_image(this, v, img->url, img, false);
}

gool::image* document::image_of(tool::chars url) {
  tool::handle<image_rec>* r = find_record(this, url);
  return r && *r ? (*r)->img.ptr() : nullptr;
}

void document::drop_image_tables() {
  if (images.size()) images.clear();
  if (image_maps.size()) image_maps.clear();
  if (cursors.size()) cursors.clear();
}

}  // namespace html
