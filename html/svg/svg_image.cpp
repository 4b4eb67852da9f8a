// SVG pictures: loading a document into a private view, rendering it per size and host colours
// into cached bitmaps, fragments by id, and the host the image readers call.
#include "html/svg/svg_image.h"

#include <cmath>
#include <cstdio>

#include "gool/application.h"
#include "gool/graphics.h"
#include "gool/image_limits.h"
#include "gool/process_services.h"
#include "html/css/property_ids.h"
#include "html/css/style.h"
#include "html/css/style_texts.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/svg_document.h"
#include "html/layout/float_to_int.h"
#include "html/layout/layout_factory.h"
#include "tool/async/request.h"
#include "tool/data_url.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

gool::application* graphics_app_of(html::view* v) {
  return v ? v->graphics_application() : gool::process_application();
}

bool same_theme(const tool::wstring& a, const tool::wstring& b) { return a.view() == b.view(); }

void host_colors(html::element* host, uint32_t& fill, uint32_t& stroke) {
  fill = stroke = 0xFF000000u;
  if (!host) return;
  html::style* s = host->style(host->view(), nullptr, 1);
  if (!s) return;
  fill = s->fill_color.is_set() ? s->fill_color.to_pixel(host) : 0xFF000000u;
  stroke = s->stroke_color.is_set() ? s->stroke_color.to_pixel(host) : 0xFF000000u;
}

tool::wstring color_text(uint32_t pixel) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", unsigned(pixel >> 16) & 0xFF, unsigned(pixel >> 8) & 0xFF,
                unsigned(pixel) & 0xFF, unsigned(pixel >> 24));
  return tool::wstring(tool::chars(buf));
}

// Styles the whole tree again now, parents first (the picture is drawn right after).
void restyle_tree(html::view* v, html::element* root) {
  tool::array<html::element*> stack;
  stack.push(root);
  while (!stack.is_empty()) {
    html::element* e = stack.pop();
    e->restyle_now(v);
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push(static_cast<html::element*>(c));
  }
}

}  // namespace

// ---- The private view.

bool svg_image_view::load_data(html::request* rq) {
  if (!rq) return false;
  tool::chars url = rq->url.view();
  if (!url.starts_with(tool::chars("data:"))) return false;
  tool::string media;
  tool::array<tool::byte> bytes;
  if (!tool::parse_data_url(url, media, bytes)) {
    rq->done(404);
    return true;
  }
  rq->append_data(bytes.as_slice());
  rq->done(200);
  return true;
}

bool load_svg_document(html::element* context, tool::bytes data, tool::chars url, tool::handle<html::document>& out,
                       tool::handle<html::view>* view_out) {
  html::view* host_view = context ? context->view() : nullptr;
  if (!host_view) return false;
  {
    html::istream probe(data, url);
    if (!html::is_svg(probe)) return false;
  }
  tool::handle<svg_image_view> pv(new svg_image_view());
  pv->set_pixels_per_inch(host_view->pixels_per_inch());
  pv->graphics_app = host_view->graphics_app;
  tool::handle<html::document> doc(new svg_document(url));
  doc->attach_view(pv);
  pv->root_element = doc.ptr();
  html::current_view_scope scope(pv);
  html::istream in(data, url);
  in.set_utf8();
  html::bookmark start, end;
  html::parse_html(pv, in, doc, &start, &end);
  ensure_styled(doc, pv);
  out = doc;
  if (view_out) *view_out = pv.ptr();
  return true;
}

// ---- The ring of renderings.

void svg_image::render_cache::reset(size_t capacity) {
  entries.clear();
  for (size_t i = 0; i < capacity; ++i) entries.push(cache_entry());
  oldest = next = count = 0;
  full = false;
}

void svg_image::render_cache::push(const cache_entry& e) {
  if (entries.is_empty()) return;
  entries[next] = e;
  next = (next + 1) % entries.size();
  if (full) {
    oldest = (oldest + 1) % entries.size();
  } else if (++count == entries.size()) {
    full = true;
  }
}

const svg_image::cache_entry* svg_image::render_cache::find(point size, uint32_t fill, uint32_t stroke,
                                                             const tool::wstring* theme) const {
  size_t n = entries.size();
  for (size_t k = 0; k < count && n; ++k) {
    const cache_entry& e = entries[(next + n - 1 - k) % n];
    if (!e.bitmap) continue;
    point s = e.bitmap->size();
    if (s.x != size.x || s.y != size.y || e.fill != fill || e.stroke != stroke) continue;
    if (theme && !same_theme(e.theme, *theme)) continue;
    return &e;
  }
  return nullptr;
}

// ---- The picture.

svg_image::svg_image(tool::handle<html::document> d, tool::handle<html::view> v, size_t capacity)
    : doc(std::move(d)), view(std::move(v)), cache(capacity) {
  format = gool::format_svg;
}

svg_image::~svg_image() {
  cache.reset(0);
  doc = nullptr;
  view = nullptr;
}

html::view* svg_image::doc_view() const { return doc ? doc->view() : nullptr; }

void svg_image::set_host_colors(uint32_t fill, uint32_t stroke) {
  if (colors_set && fill == host_fill && stroke == host_stroke) return;
  colors_set = true;
  host_fill = fill;
  host_stroke = stroke;
  html::view* v = doc_view();
  if (!v) return;
  html::current_view_scope scope(v);
  // The root is the document itself: its runtime style holds the host's colours.
  tool::wstring fill_text = color_text(fill), stroke_text = color_text(stroke);
  html::document* d = doc.ptr();
  doc->edit_runtime_style(v, d, [&](style_prop_map* map) {
    parse_runtime_style(d, map, prop::fill, fill_text.view());
    parse_runtime_style(d, map, prop::stroke, stroke_text.view());
    return true;
  }, false);
  restyle_tree(v, d);
}

void svg_image::merge_host_variables(html::element* host) {
  html::style* s = host->style(host->view(), nullptr, 1);
  if (!s) return;
  bool changed = false;
  for (const prop_array::entry& e : s->variables.entries) changed = doc->variables.set(e.id, e.val) || changed;
  if (changed) {
    html::current_view_scope scope(doc_view());
    restyle_tree(doc_view(), doc);
  }
}

bool svg_image::render(point size, svg_root_data& data, tool::handle<gool::bitmap>& out) {
  html::view* v = doc_view();
  out = new gool::bitmap(size, true);
  gool::application* app = graphics_app_of(v);
  tool::handle<gool::graphics> g = app ? app->create_bitmap_bits_graphics(out, 0, true) : nullptr;
  if (!g) return false;
  html::current_view_scope scope(v);
  doc->layout_at_size(v, size);
  if (html::layout_data* d = doc->ldata.ptr(); d && !d->is_shared_default()) {
    d->width = size.x;
    d->height = size.y;
  }
  if (svg_root_data* whole = svg_root_data_of(doc)) whole->update_viewport(v, doc);
  g->painted_root = doc.ptr();
  data.draw(v, doc, g, {0, 0});
  g = nullptr;  // the surface writes its pixels back as it goes
  return true;
}

tool::handle<gool::bitmap> svg_image::bitmap_for(gool::graphics* g, point size) {
  if (size.x < 1 || size.y < 1 || !doc || !doc_view() || rendering) return nullptr;
  if (uint64_t(size.x) * uint64_t(size.y) > gool::image_pixel_limit()) return nullptr;
  html::element* host = g ? g->painted_element : element_painted_now();
  uint32_t fill, stroke;
  host_colors(host, fill, stroke);
  tool::wstring theme = host ? host->theme() : tool::wstring();
  if (const cache_entry* hit = cache.find(size, fill, stroke, &theme)) return hit->bitmap;
  svg_root_data* data = svg_root_data_of(doc);
  if (!data) return nullptr;
  rendering = true;
  set_host_colors(fill, stroke);
  if (host) merge_host_variables(host);
  tool::handle<gool::bitmap> out;
  bool drawn = render(size, *data, out);
  rendering = false;
  if (drawn) cache.push(cache_entry{out, fill, stroke, theme});
  return out;
}

point svg_image::intrinsic_size() const {
  if (!doc) return {10, 10};
  svg_root_data* data = svg_root_data_of(doc);
  html::view* v = doc_view();
  if (!data) return {0, 0};
  html::current_view_scope scope(v);
  int32_t w = data->intrinsic_width(v, doc), h = data->intrinsic_height(v, doc);
  return {w == layout_data::not_set ? 0 : w, h == layout_data::not_set ? 0 : h};
}

tool::handle<gool::bitmap> svg_image::to_bitmap(const void*, point size) { return bitmap_for(nullptr, size); }

void svg_image::draw(gool::graphics& g, gool::geom::rect_t<float> dst, gool::geom::rect_t<int>, uint8_t opacity) {
  point size{layout_px::saturate_to_int(dst.right - dst.left + 1), layout_px::saturate_to_int(dst.bottom - dst.top + 1)};
  tool::handle<gool::bitmap> bm = bitmap_for(&g, size);
  if (bm) bm->draw(g, dst, gool::rect(0, 0, size.x - 1, size.y - 1), opacity);
}

void svg_image::drop_caches() {
  cache.reset(cache.entries.size());
  gool::image::drop_caches();
}

tool::handle<gool::image> svg_image::fragment(tool::wchars id) {
  return tool::handle<gool::image>(new svg_image_fragment(doc, view, id));
}

// ---- Fragments.

svg_image_fragment::svg_image_fragment(tool::handle<html::document> d, tool::handle<html::view> v, tool::wchars id)
    : svg_image(std::move(d), std::move(v), 4) {
  if (html::view* v = doc_view()) {
    html::current_view_scope scope(v);
    found = data.update_for_fragment(v, doc, id);
  }
}

tool::handle<gool::bitmap> svg_image_fragment::bitmap_for(gool::graphics* g, point size) {
  if (size.x < 1 || size.y < 1 || !doc || !doc_view() || rendering) return nullptr;
  if (uint64_t(size.x) * uint64_t(size.y) > gool::image_pixel_limit()) return nullptr;
  uint32_t fill, stroke;
  host_colors(g ? g->painted_element : nullptr, fill, stroke);
  if (const cache_entry* hit = cache.find(size, fill, stroke, nullptr)) return hit->bitmap;
  rendering = true;
  set_host_colors(fill, stroke);
  tool::handle<gool::bitmap> out;
  bool drawn = render(size, data, out);
  rendering = false;
  if (drawn) cache.push(cache_entry{out, fill, stroke, tool::wstring()});
  return out;
}

point svg_image_fragment::intrinsic_size() const {
  return {layout_px::saturate_to_int(data.width), layout_px::saturate_to_int(data.height)};
}

// ---- The readers' host.

tool::handle<gool::image> svg_image_host::load_svg(tool::bytes data, tool::chars url) {
  tool::handle<html::document> doc;
  tool::handle<html::view> view;
  if (!load_svg_document(context, data, url, doc, &view)) return nullptr;
  return tool::handle<gool::image>(new svg_image(doc, view));
}

}  // namespace html
