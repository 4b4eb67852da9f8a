// The image block: loading "src" through the document's image records (busy and incomplete
// states, events 30 and 31 when a request completes), the picture's size at the view's
// resolution as intrinsic and automatic sizes, passes that only store their sizes, and the
// picture handed to the foreground painter once, as content.
#include "html/layout/image_block.h"

#include <algorithm>
#include <cstdlib>

#include "gool/bitmap.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_pass_access.h"
#include "html/paint/background_layers.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"
#include "tool/md5.h"
#include "tool/mul_div.h"
#include "tool/utf8.h"

namespace html {

namespace {

using block_pass::own_data;
using layout_px::not_set;

const char block_image_tag = 0;

// One axis at the resolution: sign(v) × max(1, |v| × dpi ÷ 96), the product rounded.
int32_t scale_axis(int32_t v, int32_t dpi) {
  if (v == 0) return 0;
  int64_t magnitude = std::max<int64_t>(1, tool::mul_div(int32_t(std::min<int64_t>(std::llabs(v), INT32_MAX)), dpi, 96));
  if (magnitude < 0) magnitude = INT32_MAX;  // the quotient left i32
  return v < 0 ? int32_t(-magnitude) : int32_t(magnitude);
}

gool::geom::point_t<int> view_dpi(html::view* v) {
  gool::geom::point_t<int> dpi = v ? v->pixels_per_inch() : gool::geom::point_t<int>{96, 96};
  if (dpi.x <= 0) dpi.x = 96;
  if (dpi.y <= 0) dpi.y = 96;
  return dpi;
}

// The picture the element shows: the directly set bitmap, else the record's image.
gool::image* picture(image_block_data* d) {
  if (!d) return nullptr;
  if (d->bitmap) return d->bitmap.ptr();
  return d->ref.rec ? d->ref.rec->img.ptr() : nullptr;
}

gool::geom::point_t<int> scaled_or(html::view* v, html::element* e, gool::geom::point_t<int> otherwise) {
  gool::geom::point_t<int> size;
  return block_image_class::scaled_size(v, e, size) ? size : otherwise;
}

// Asks the view to measure the element again when its size follows its content, else to repaint.
void request_refresh(html::view* v, html::element* e) {
  if (!v) return;
  const html::style& s = *e->style(v, nullptr, 1);
  v->request_update(e, html::style::size_depends_on_content(s) ? update_remeasure : update_repaint);
}

void release_record(html::element* e, image_block_data* d) {
  if (!d) return;
  if (html::document* doc = e->document(); doc && d->ref.rec && d->ref.rec != image_rec::empty())
    doc->release_image(d->ref);
  d->ref.clear();
}

void drop_picture(html::element* e, image_block_data* d) {
  release_record(e, d);
  if (!d) return;
  d->bitmap = nullptr;
  d->url = tool::wstring();
}

}  // namespace

const block_image_class& block_image_class::instance() {
  static const block_image_class cls;
  return cls;
}

const void* block_image_class::type_tag(node*) const { return &block_image_tag; }
bool block_image_class::is_kind(node* self, const void* tag) const { return tag == &block_image_tag || block_class::is_kind(self, tag); }
tool::chars block_image_class::type_name(node*) const { return tool::chars("block_image"); }
int block_image_class::layout_kind(html::element*) const { return 15; }

image_block_data* block_image_class::data_of(html::element* e) { return dynamic_cast<image_block_data*>(own_data(e)); }

tool::wstring block_image_class::text(node* self) const {
  return static_cast<html::element*>(self)->attributes.get(attribute_names::a_alt);
}

html::layout_data* block_image_class::morph(html::view* v, html::element* e) {
  if (!(e->ops() == &instance() && data_of(e))) {
    e->retype(instance());
    tool::handle<html::layout_data> old = e->ldata;
    e->ldata = new image_block_data();
    if (old) old->let_go(e);
    e->flags |= flag_layout_in_place;
    e->on_layout_installed(v);
  }
  load_image(v, e);
  return e->ldata.ptr();
}

bool block_image_class::scaled_size(html::view* v, html::element* e, gool::geom::point_t<int>& out) {
  gool::image* img = picture(data_of(e));
  if (!img) return false;
  gool::geom::point_t<int> px = img->size();
  gool::geom::point_t<int> dpi = view_dpi(v);
  out = {scale_axis(px.x, dpi.x), scale_axis(px.y, dpi.y)};
  return true;
}

void block_image_class::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  html::layout_data* d = own_data(self);
  if (!d) return;
  gool::geom::point_t<int> size = scaled_or(v, self, {6000, 6000});
  d->min_content_width = d->min_content_height = 0;
  d->max_content_width = size.x;
  d->max_content_height = size.y;
  min_width = 0;
  max_width = size.x;
}

int block_image_class::behavior_auto_width(html::element* self, html::view* v) const {
  gool::geom::point_t<int> size = scaled_or(v, self, {16, 16});
  const length_value& h = self->style(v, nullptr, 1)->height;
  if (!h.is_set() || h.is_auto()) return size.x;
  int32_t height = layout_px::zero_if_unset(layout_px::height(v, self, h, 0, self->percent_base_height(v)));
  return block_pass::sat(int64_t(size.x) * height / std::max(1, size.y));
}

int block_image_class::behavior_auto_height(html::element* self, html::view* v) const {
  gool::geom::point_t<int> size = scaled_or(v, self, {16, 16});
  html::layout_data* d = own_data(self);
  int32_t width = d ? d->width : 0;
  if (width == size.x) return size.y;
  return block_pass::sat(int64_t(width) * size.y / std::max(1, size.x));
}

int block_image_class::layout_width(html::element* self, html::view*, int width) const {
  html::layout_data* d = own_data(self);
  if (!d) return 0;
  d->width = width;
  return d->height;
}

int block_image_class::layout_height(html::element* self, html::view*, int height) const {
  html::layout_data* d = own_data(self);
  if (!d) return 0;
  d->height = height;
  return d->width;
}

void block_image_class::paint_content(html::element* self, html::view* v, gool::graphics* g,
                                      gool::geom::point_t<int> at, bool) const {
  html::layout_data* d = own_data(self);
  const html::style* s = self->used_style(v, nullptr, 1);
  if (!d || !s || !g) return;
  gool::geom::rect_t<int> area{at.x, at.y, block_pass::sat(int64_t(at.x) + d->width - 1),
                               block_pass::sat(int64_t(at.y) + d->height - 1)};
  draw_fore_image(*s, v, g, area, self);
}

void block_image_class::draw_foreground_layer(html::element*, html::view*, gool::graphics*,
                                              gool::geom::point_t<int>) const {}

gool::image* block_image_class::foreground_image(html::element* self, html::view* v) const {
  image_block_data* d = data_of(self);
  if (!d) return element_class::foreground_image(self, v);
  if (d->bitmap) return d->bitmap.ptr();
  if (!d->ref.rec || d->ref.rec == image_rec::empty()) {
    load_image(v, self);
    if (!(d = data_of(self))) return nullptr;
  }
  if (d->ref.rec && d->ref.rec->img) return d->ref.rec->img.ptr();
  return element_class::foreground_image(self, v);
}

void block_image_class::load_image(html::view* v, html::element* e) {
  image_block_data* d = data_of(e);
  html::document* doc = e->document();
  if (!d || !doc) return;
  tool::wstring src = e->attributes.get(attribute_names::a_src);
  if (!d->url.is_empty() && src == d->url) return;
  d->url = src;
  tool::string url = tool::to_utf8(src.view());
  if (url.is_empty()) {
    release_record(e, d);
    return;
  }
  tool::string resolved = url;
  html::image_ref probe = doc->image(resolved);  // resolves the URL and finds or makes its record
  if (d->ref.rec && d->ref.rec->img && d->ref.rec == probe.rec) return;
  if (d->ref.rec != probe.rec) release_record(e, d);
  d->ref = probe;
  bool pending = d->ref.fetch(v, doc);
  if (!(d = data_of(e))) return;
  bool has_image = d->ref.rec && d->ref.rec->img;
  if (!pending && has_image) {
    e->state &= ~(state_busy | state_incomplete);
    request_refresh(v, e);
    return;
  }
  if (!has_image) e->state |= state_incomplete;
  if (pending) e->state |= state_busy;
}

void block_image_class::on_image_loaded(html::view* v, html::element* e, html::image_rec* rec) {
  image_block_data* d = data_of(e);
  if (!d || d->bitmap || !rec || d->ref.rec.ptr() != rec) return;
  bool has_image = rec->img != nullptr;
  if (e->state & (state_busy | state_incomplete)) {
    e->state &= ~state_busy;
    if (has_image) e->state &= ~state_incomplete;
  }
  request_refresh(v, e);
  if (v) v->queue_behavior_event(e, has_image ? event_image_loaded : event_image_failed, 0);
}

void block_image_class::set_image(html::view* v, html::element* e, gool::image* img) {
  e->state &= ~(state_busy | state_incomplete);
  request_refresh(v, e);
  if (image_block_data* d = data_of(e)) d->bitmap = img;
}

void block_image_class::unbind(node* self, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  drop_picture(e, data_of(e));
  block_class::unbind(self, v);
}

bool block_image_class::on_attribute_set(html::element* self, html::view* v, int attribute_id,
                                         tool::wchars value) const {
  if (attribute_id != attribute_names::a_src) return block_class::on_attribute_set(self, v, attribute_id, value);
  drop_picture(self, data_of(self));
  if (v) load_image(v, self);
  return true;
}

bool block_image_class::on_attribute_removed(html::element* self, html::view* v, int attribute_id,
                                             tool::wchars old_value) const {
  if (attribute_id != attribute_names::a_src)
    return block_class::on_attribute_removed(self, v, attribute_id, old_value);
  drop_picture(self, data_of(self));
  self->state &= ~(state_busy | state_incomplete);
  return true;
}

bool block_image_class::set_value(html::element* self, html::view* v, const tool::value& val, int) const {
  if (val.is_bytes()) {
    tool::bytes data = val.get_bytes();
    tool::byte digest[16];
    tool::md5(data, digest);
    tool::string key = tool::string("temp:") + tool::md5_hex(digest);
    html::document* doc = self->document();
    if (!doc) return false;
    tool::array<tool::byte> copy;
    copy.append(data);
    tool::handle<gool::image> img = gool::image::create_from_data(copy, key.view());
    if (!img) return false;
    html::image_ref ref = doc->image(key);
    if (ref.rec && !ref.rec->img) {
      ref.rec->img = img;
      ref.rec->state = 1;
    }
    set_image(v, self, ref.rec && ref.rec->img ? ref.rec->img.ptr() : img.ptr());
    return true;
  }
  if (val.is_string()) {
    tool::wstring src = val.get_string();
    self->attributes.set(attribute_names::a_src, src);
    self->on_attribute_set(v, attribute_names::a_src, src.view());
    return true;
  }
  if (val.is_resource()) {
    auto* img = dynamic_cast<gool::bitmap*>(val.get_resource());
    if (!img) return false;
    set_image(v, self, img);
    return true;
  }
  return false;
}

bool block_image_class::get_value(html::element* self, html::view* v, tool::value& out, int) const {
  gool::image* img = self->foreground_image(v);
  out = img ? tool::value::make_resource(img) : tool::value();
  return true;
}

}  // namespace html
