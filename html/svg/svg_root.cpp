// The SVG root: reading the viewport, viewBox and alignment, the viewBox matrix, the root's
// intrinsic size and layout passes, painting through the matrix and hit testing into the content.
#include "html/svg/svg_root.h"

#include <cmath>

#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/css/length_value.h"
#include "html/css/number_scanner.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/svg_document.h"
#include "html/layout/element_extents.h"
#include "html/layout/float_to_int.h"
#include "html/layout/layout_factory.h"
#include "html/layout/positioned_list.h"
#include "html/svg/svg_element.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using layout_px::saturate_to_int;

const char block_svg_tag = 0;

int32_t preserve_aspect_ratio_id() {
  static const int32_t id = attribute_name_to_id(tool::chars("preserveAspectRatio"));
  return id;
}

bool finite(const gool::affine& m) {
  return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22) &&
         std::isfinite(m.dx) && std::isfinite(m.dy);
}

bool contains(tool::chars text, const char* word) {
  size_t n = std::char_traits<char>::length(word);
  for (size_t i = 0; i + n <= text.length; ++i)
    if (std::char_traits<char>::compare(text.start + i, word, n) == 0) return true;
  return false;
}

// The viewport length of "width" or "height": a bare number is dip, an absent attribute takes the
// CSS size; 0 or less (and what does not resolve) becomes 100.
float viewport_length(html::view* v, html::element* root, int32_t id, const length_value& css, bool vertical) {
  length_value l = root->attributes.get_length(id, length_value(), 2);
  if (l.unit() == length_value::unset) l = css;
  float px = 0;
  if (l.unit() != length_value::unset && l.unit() != length_value::keyword) {
    html::pixels r(v, root, l, 0, 0);
    px = vertical ? r.height_pixels() : r.width_pixels();
  }
  return px > 0 && std::isfinite(px) ? px : 100.0f;
}

point resolution_of(html::view* v) {
  point dpi = v ? v->pixels_per_inch() : point{96, 96};
  if (dpi.x <= 0) dpi.x = 96;
  if (dpi.y <= 0) dpi.y = 96;
  return dpi;
}

// The layout data's size of the root (0 × 0 before its passes).
point laid_out_size(html::element* root) {
  html::layout_data* d = root->ldata.ptr();
  return d ? point{d->width, d->height} : point{0, 0};
}

bool map(const gool::affine& m, point& pt) {
  gool::pointf p = m.apply(gool::pointf(float(pt.x), float(pt.y)));
  pt = {saturate_to_int(p.x), saturate_to_int(p.y)};
  return true;
}

}  // namespace

// ---- Root data.

gool::affine svg_root_data::viewbox_matrix(uint32_t align, gool::rectf src, gool::rectf dst) {
  if (src.right < src.left || src.top > src.bottom) return gool::affine();
  float sw = src.right - src.left + 1, sh = src.bottom - src.top + 1;
  float dw = dst.right - dst.left + 1, dh = dst.bottom - dst.top + 1;
  float sx = dw / sw, sy = dh / sh;
  float tx = dst.left, ty = dst.top;
  if (!(align & none)) {
    float s = (align & slice) ? std::max(sx, sy) : std::min(sx, sy);
    if ((align & never_up) && s >= 1) s = 1;
    if ((align & never_down) && s <= 1) s = 1;
    if (align & x_max)
      tx += dw - sw * s;
    else if (!(align & x_min))
      tx += (dw - sw * s) * 0.5f;
    if (align & y_max)
      ty += dh - sh * s;
    else if (!(align & y_min))
      ty += (dh - sh * s) * 0.5f;
    sx = sy = s;
  }
  gool::affine m = gool::affine::translation(-src.left, -src.top);
  m.multiply(gool::affine::scaling(sx, sy));
  m.multiply(gool::affine::translation(tx, ty));
  return m;
}

uint32_t svg_root_data::align_from_text(tool::wchars text) {
  tool::array<char> lowered;
  for (char16_t c : text) {
    char n = c < 0x80 ? char(c) : '?';
    if (n >= 'A' && n <= 'Z') n = char(n - 'A' + 'a');
    lowered.push(n);
  }
  tool::chars t(lowered.head(), lowered.size());
  if (contains(t, "none")) return none;
  uint32_t x = contains(t, "xmin") ? x_min : contains(t, "xmax") ? x_max : x_mid;
  uint32_t y = contains(t, "ymin") ? y_min : contains(t, "ymax") ? y_max : y_mid;
  return (contains(t, "slice") ? uint32_t(slice) : 0u) + x + y;
}

gool::affine svg_root_data::matrix_for(int32_t w, int32_t h) const {
  gool::rectf src(vb_x, vb_y, vb_x + vb_w - 1, vb_y + vb_h - 1);
  gool::rectf dst(0, 0, float(w) - 1, float(h) - 1);
  return viewbox_matrix(align, src, dst);
}

void svg_root_data::update_viewport(html::view* v, html::element* root) {
  if (html::layout_data* d = root->ldata.ptr(); d && !d->is_shared_default()) {
    d->min_content_width = d->min_content_height = 0;
    d->max_content_width = saturate_to_int(width);
    d->max_content_height = saturate_to_int(height);
  }
  html::style* s = root->style(v, nullptr, 1);
  if (!dirty && read_style && s && (read_style.ptr() == s || read_style->equals(*s))) return;
  dirty = 0;
  read_style = s;
  width = viewport_length(v, root, attribute_names::a_width, s ? s->width : length_value(), false);
  height = viewport_length(v, root, attribute_names::a_height, s ? s->height : length_value(), true);
  tool::wstring box;
  if (root->attributes.get_to(attribute_names::a_viewbox, box)) {
    tool::wchars t = box.view();
    float* fields[4] = {&vb_x, &vb_y, &vb_w, &vb_h};
    for (float* f : fields) number_scanner::next_float(t, *f);
    if (vb_w > 0 && vb_h > 0) align = align_from_text(root->attributes.get(preserve_aspect_ratio_id()).view());
  } else {
    vb_w = width;
    vb_h = height;
  }
  if (is_svg_document(root))
    for (int i = 0; i < root->child_count(); ++i)
      if (html::node* c = root->child(i); c && c->is_element()) ensure_styled(static_cast<html::element*>(c), v);
}

int32_t svg_root_data::intrinsic_width(html::view* v, html::element* root) {
  update_viewport(v, root);
  if (!(vb_w > 0)) return layout_data::not_set;
  return saturate_to_int(double(vb_w) * resolution_of(v).x / 96.0);
}

int32_t svg_root_data::intrinsic_height(html::view* v, html::element* root) {
  update_viewport(v, root);
  if (!(vb_h > 0)) return layout_data::not_set;
  return saturate_to_int(double(vb_h) * resolution_of(v).y / 96.0);
}

void svg_root_data::draw(html::view* v, html::element* root, gool::graphics* g, point p) {
  if (!g) return;
  point size = laid_out_size(root);
  gool::affine m = matrix_for(size.x, size.y);
  m.multiply(gool::affine::translation(float(p.x), float(p.y)));
  if (!finite(m)) return;  // a degenerate viewBox or size maps nothing drawable
  int depth = g->save();
  {
    gool::clip_guard clip(*g, gool::rect(p.x, p.y, layout_px::clamp_to_int(int64_t(p.x) + size.x - 1),
                                         layout_px::clamp_to_int(int64_t(p.y) + size.y - 1)),
                          true, 1);
    g->transform_by(m);
    bool aa = g->set_antialias(true);
    svg_draw_children(v, root, g);
    g->set_antialias(aa);
  }
  g->restore_to(depth);
}

bool svg_root_data::to_box_point(point& pt, int32_t w, int32_t h) const { return map(matrix_for(w, h), pt); }

bool svg_root_data::to_viewbox_point(point& pt, int32_t w, int32_t h) const {
  gool::affine inverse;
  if (!matrix_for(w, h).invert(inverse) || !finite(inverse)) return false;
  return map(inverse, pt);
}

bool svg_root_data::update_for_fragment(html::view* v, html::element* d, tool::wchars id) {
  svg_root_data* whole = svg_root_data_of(d);
  if (!whole) return false;
  dirty = 0;
  whole->update_viewport(v, d);
  width = whole->width;
  height = whole->height;
  vb_x = whole->vb_x;
  vb_y = whole->vb_y;
  vb_w = whole->vb_w;
  vb_h = whole->vb_h;
  align = whole->align;
  html::element* e = d->find_by_id(id, true, false);
  if (!e) return false;
  tool::wstring box;
  if (e->attributes.get_to(attribute_names::a_viewbox, box)) {
    tool::wchars t = box.view();
    float* fields[4] = {&vb_x, &vb_y, &vb_w, &vb_h};
    for (float* f : fields) number_scanner::next_float(t, *f);
    if (vb_w > 0 && vb_h > 0) align = align_from_text(d->attributes.get(preserve_aspect_ratio_id()).view());
  } else {
    vb_w = width;
    vb_h = height;
  }
  // The document's viewBox maps user units to its viewport; without a positive one (its matrix
  // is then the identity) user units are viewport units.
  if (whole->vb_w > 0 && whole->vb_h > 0) {
    width = vb_w / whole->vb_w * whole->width;
    height = vb_h / whole->vb_h * whole->height;
  } else {
    width = vb_w;
    height = vb_h;
  }
  return true;
}

// ---- Finding roots.

svg_root_data* svg_root_data_of(html::element* e) {
  auto* d = e ? dynamic_cast<svg_root_layout_data*>(e->ldata.ptr()) : nullptr;
  return d ? &d->root : nullptr;
}

html::element* svg_root(html::element* e, svg_root_data** data) {
  for (html::element* p = e; p; p = p->parent())
    if (svg_root_data* d = svg_root_data_of(p)) {
      if (data) *data = d;
      return p;
    }
  return nullptr;
}

bool is_in_svg_layout(html::element* e) {
  html::element* p = e ? e->parent() : nullptr;
  if (!p) return false;
  return block_svg_element_class::data_of(p) || svg_root_data_of(p);
}

// ---- The root's layout class.

const block_svg_class& block_svg_class::instance() {
  static const block_svg_class cls;
  return cls;
}

const void* block_svg_class::type_tag(node*) const { return &block_svg_tag; }
bool block_svg_class::is_kind(node* self, const void* tag) const { return tag == &block_svg_tag || block_class::is_kind(self, tag); }
tool::chars block_svg_class::type_name(node*) const { return tool::chars("block_svg"); }
int block_svg_class::layout_kind(html::element*) const { return kind_svg; }
bool block_svg_class::is_svg_root(html::element*) const { return true; }

html::layout_data* block_svg_class::morph(html::view* v, html::element* e) {
  if (e->ops() == &instance() && svg_root_data_of(e)) return e->ldata.ptr();
  if (!e->is_document()) e->retype(instance());
  tool::handle<html::layout_data> old = e->ldata;
  e->ldata = new svg_root_layout_data();
  if (old) old->let_go(e);
  e->flags |= flag_layout_in_place;
  e->on_layout_installed(v);
  return e->ldata.ptr();
}

bool block_svg_class::on_attribute_set(html::element* self, html::view* v, int attribute_id, tool::wchars value) const {
  if (svg_root_data* d = svg_root_data_of(self)) d->dirty = 1;
  return block_class::on_attribute_set(self, v, attribute_id, value);
}

bool block_svg_class::on_attribute_removed(html::element* self, html::view* v, int attribute_id,
                                           tool::wchars old_value) const {
  if (svg_root_data* d = svg_root_data_of(self)) d->dirty = 1;
  return block_class::on_attribute_removed(self, v, attribute_id, old_value);
}

int block_svg_class::behavior_auto_width(html::element* self, html::view* v) const {
  svg_root_data* d = svg_root_data_of(self);
  return d ? d->intrinsic_width(v, self) : layout_data::not_set;
}

int block_svg_class::behavior_auto_height(html::element* self, html::view* v) const {
  svg_root_data* d = svg_root_data_of(self);
  return d ? d->intrinsic_height(v, self) : layout_data::not_set;
}

int block_svg_class::layout_width(html::element* self, html::view* v, int width) const {
  svg_root_data* r = svg_root_data_of(self);
  html::layout_data* d = self->ldata.ptr();
  if (!r || !d) return 0;
  r->update_viewport(v, self);
  if (width != d->width) {
    d->width = width;
    gool::geom::rect_t<int> client = self->client_rect(v);
    d->client_width = client.right - client.left + 1;
    d->client_height = 0;
  }
  return saturate_to_int(r->height);
}

int block_svg_class::layout_height(html::element* self, html::view* v, int height) const {
  svg_root_data* r = svg_root_data_of(self);
  html::layout_data* d = self->ldata.ptr();
  if (!r || !d) return 0;
  r->update_viewport(v, self);
  if (height != d->height) {
    d->height = height;
    gool::geom::rect_t<int> client = self->client_rect(v);
    d->client_height = client.bottom - client.top + 1;
  }
  return d->width;
}

void block_svg_class::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  svg_root_data* r = svg_root_data_of(self);
  if (!r) return;
  r->update_viewport(v, self);
  min_width = self->ldata->min_content_width;
  max_width = self->ldata->max_content_width;
}

void block_svg_class::paint_content(html::element* self, html::view* v, gool::graphics* g, point at, bool) const {
  svg_root_data* r = svg_root_data_of(self);
  if (!r) return;
  r->update_viewport(v, self);
  r->draw(v, self, g, at);
}

bool block_svg_class::transform_point(html::element* self, html::view*, point& pt) const {
  svg_root_data* r = svg_root_data_of(self);
  point size = laid_out_size(self);
  return r ? r->to_box_point(pt, size.x, size.y) : true;
}

bool block_svg_class::untransform_point(html::element* self, html::view*, point& pt) const {
  svg_root_data* r = svg_root_data_of(self);
  point size = laid_out_size(self);
  return r ? r->to_viewbox_point(pt, size.x, size.y) : true;
}

html::element* block_svg_class::element_at(html::element* self, html::view* v, point pt, bool flag) const {
  // The root's own CSS transform first, then its box, then the viewBox.
  if (!block_class::untransform_point(self, v, pt)) return nullptr;
  if (!hit_box(v, self, 0).contains(pt)) return nullptr;
  if (v && !v->hit_filter(self, pt)) return nullptr;
  gool::geom::rect_t<int> client = self->client_rect(v);
  point scroll = self->scroll_position();
  point cp{layout_px::clamp_to_int(int64_t(pt.x) - client.left + scroll.x),
           layout_px::clamp_to_int(int64_t(pt.y) - client.top + scroll.y)};
  if (!untransform_point(self, v, cp)) return self;
  // Positioned children first, then the root's own scroll bars, then the shapes.
  if (html::element* hit = positioned_list::element_at(v, cp, pt, self)) return hit;
  if (flag && self->scrollbar_hit(pt)) return self;
  if (html::element* hit = block_svg_element_class::content_at(v, self, cp, uint32_t(flag) | 0x80000000u)) return hit;
  return self;
}

html::element* block_svg_class::child_at_point(html::element* self, html::view* v, point pt, bool flag) const {
  return block_svg_element_class::content_at(v, self, pt, uint32_t(flag) | 0x80000000u);
}

}  // namespace html
