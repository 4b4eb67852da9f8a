// SVG elements: the layout class, its attribute hooks, the lazy geometry rebuild and the shape
// builders (path, rect, circle, ellipse, line, polyline, polygon and use).
#include "html/svg/svg_element.h"

#include <algorithm>
#include <cmath>

#include "gool/application.h"
#include "gool/process_services.h"
#include "html/css/length_value.h"
#include "html/css/number_scanner.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/css/transforms.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/float_to_int.h"
#include "html/layout/layout_factory.h"
#include "html/svg/svg_path_parser.h"
#include "html/svg/svg_root.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

const char block_svg_element_tag = 0;

// The longest chain of use elements followed to the shape they show.
constexpr int max_use_steps = 16;

// A shape length: a bare number is a plain number, percentages of the viewBox size (truncated),
// width- or height-relative; an absent attribute is `def` (0 when unset).
float shape_length(html::view* v, html::element* e, const attribute_list& attrs, int32_t id, bool vertical,
                   const svg_root_data& rd, const length_value& def = length_value()) {
  length_value l = attrs.get_length(id, def, 0);
  return resolve_shape_length(v, e, l, vertical, rd);
}

}  // namespace

float resolve_shape_length(html::view* v, html::element* e, const length_value& l, bool vertical,
                           const svg_root_data& rd) {
  if (l.unit() == length_value::unset) return 0;
  html::pixels px(v, e, l, layout_px::saturate_to_int(rd.vb_w), layout_px::saturate_to_int(rd.vb_h));
  float r = vertical ? px.height_pixels() : px.width_pixels();
  return std::isfinite(r) ? r : 0.0f;
}

int32_t xlink_href_id() {
  static const int32_t id = attribute_name_to_id(tool::chars("xlink:href"));
  return id;
}

tool::handle<gool::path> new_svg_path(html::view* v) {
  gool::application* app = v ? v->graphics_application() : gool::process_application();
  return app ? app->create_path() : tool::handle<gool::path>();
}

gool::affine svg_transform_matrix(html::view* v, html::element* e, const html::style& s) {
  gool::affine m;
  if (!s.transform_list) return m;
  const auto& items = s.transform_list->items;
  for (size_t i = items.size(); i-- > 0;)
    if (items[i]) items[i]->apply(v, e, m);
  return m;
}

// ---- Layout data.

void svg_element_layout_data::release_paint() {
  path = nullptr;
  fill = nullptr;
  stroke = nullptr;
}

void svg_element_layout_data::reset(html::view* v) {
  block_layout_data::reset(v);
  release_paint();
  dirty = 1;
}

// ---- The class.

const block_svg_element_class& block_svg_element_class::instance() {
  static const block_svg_element_class cls;
  return cls;
}

const void* block_svg_element_class::type_tag(node*) const { return &block_svg_element_tag; }
bool block_svg_element_class::is_kind(node* self, const void* tag) const {
  return tag == &block_svg_element_tag || block_class::is_kind(self, tag);
}
tool::chars block_svg_element_class::type_name(node*) const { return tool::chars("block_svg_element"); }
int block_svg_element_class::layout_kind(html::element*) const { return kind_svg_element; }

svg_element_layout_data* block_svg_element_class::data_of(html::element* e) {
  return e ? dynamic_cast<svg_element_layout_data*>(e->ldata.ptr()) : nullptr;
}

html::layout_data* block_svg_element_class::morph(html::view* v, html::element* e) {
  if (e->ops() == &instance() && data_of(e)) return e->ldata.ptr();
  e->retype(instance());
  tool::handle<html::layout_data> old = e->ldata;
  e->ldata = new svg_element_layout_data();
  if (old) old->let_go(e);
  e->flags |= flag_layout_in_place;
  e->on_layout_installed(v);
  return e->ldata.ptr();
}

void block_svg_element_class::unbind(node* self, html::view* v) const {
  if (svg_element_layout_data* d = data_of(static_cast<html::element*>(self))) d->release_paint();
  block_class::unbind(self, v);
}

namespace {
void attribute_changed(html::element* e, html::view* v) {
  if (svg_element_layout_data* d = block_svg_element_class::data_of(e)) d->dirty = 1;
  if (v) {
    e->restyle(v);
    if (html::element* root = svg_root(e)) v->request_update(root, update_repaint);
  }
}
}  // namespace

bool block_svg_element_class::on_attribute_set(html::element* self, html::view* v, int attribute_id,
                                               tool::wchars value) const {
  attribute_changed(self, v);
  return block_class::on_attribute_set(self, v, attribute_id, value);
}

bool block_svg_element_class::on_attribute_removed(html::element* self, html::view* v, int attribute_id,
                                                   tool::wchars old_value) const {
  attribute_changed(self, v);
  return block_class::on_attribute_removed(self, v, attribute_id, old_value);
}

// ---- Geometry.

bool block_svg_element_class::update_geometry(html::view* v, html::element* e) {
  svg_element_layout_data* d = data_of(e);
  if (!d) return false;
  html::style* s = e->style(v, nullptr, 1);
  if (!s) return false;
  if (!d->dirty && d->geometry_style && (d->geometry_style.ptr() == s || d->geometry_style->equals(*s))) return false;
  d->geometry_style = s;
  d->dirty = 0;
  if (s->transform_list) d->matrix = svg_transform_matrix(v, e, *s);
  svg_root_data* rd = nullptr;
  if (!svg_root(e, &rd) || !rd) return false;
  int tag = e->tag_id();
  switch (tag) {
    case tag::t_g:
    case tag::t_switch: break;
    case tag::t_use: build_use(v, e, *rd); break;
    case tag::t_path:
    case tag::t_rect:
    case tag::t_circle:
    case tag::t_ellipse:
    case tag::t_line:
    case tag::t_polyline:
    case tag::t_polygon: build(v, e, tag, e->attributes, *rd); break;
    default: return true;
  }
  if (data_of(e)) apply_style(v, e);
  return true;
}

gool::rectf block_svg_element_class::bounds(html::view* v, html::element* e) {
  update_geometry(v, e);
  svg_element_layout_data* d = data_of(e);
  return d ? d->bounds : gool::rectf(0, 0, -1, -1);
}

namespace {

// One point of a "points" list: two lengths (units allowed), both present.
bool next_point(html::view* v, html::element* e, tool::wchars& t, const svg_root_data& rd, gool::pointf& out) {
  number_scanner::skip_separators(t);
  length_value x = length_value::scan(t);
  if (x.unit() == length_value::unset) return false;
  number_scanner::skip_separators(t);
  length_value y = length_value::scan(t);
  if (y.unit() == length_value::unset) return false;
  out = {resolve_shape_length(v, e, x, false, rd), resolve_shape_length(v, e, y, true, rd)};
  return true;
}

bool even_odd(html::view* v, html::element* e) {
  html::style* s = e->style(v, nullptr, 1);
  return s && s->fill_rule == 1;
}

}  // namespace

void block_svg_element_class::build(html::view* v, html::element* e, int tag, const attribute_list& attrs,
                                    const svg_root_data& rd) {
  svg_element_layout_data* d = data_of(e);
  if (!d) return;
  using namespace attribute_names;
  switch (tag) {
    case tag::t_path: case tag::t_rect: case tag::t_circle: case tag::t_ellipse: case tag::t_line:
    case tag::t_polyline: case tag::t_polygon: break;
    default: return;
  }
  tool::handle<gool::path> p = new_svg_path(v);
  d->path = p;
  if (!p) return;
  switch (tag) {
    case tag::t_path: {
      p->reset();
      p->set_even_odd(even_odd(v, e));
      tool::wstring text = attrs.get(a_d);
      tool::wchars cursor = text.view();
      svg_path_parser::parse(*p, cursor);
      break;
    }
    case tag::t_rect: {
      gool::pointf at{shape_length(v, e, attrs, a_x, false, rd), shape_length(v, e, attrs, a_y, true, rd)};
      gool::pointf size{shape_length(v, e, attrs, a_width, false, rd), shape_length(v, e, attrs, a_height, true, rd)};
      length_value rx = attrs.get_length(a_rx, length_value(), 0);
      length_value ry = attrs.get_length(a_ry, length_value(), 0);
      bool has_rx = rx.unit() != length_value::unset, has_ry = ry.unit() != length_value::unset;
      if (!has_rx && !has_ry) {
        p->add_rect(at, size);
        break;
      }
      if (!has_rx) rx = ry;
      if (!has_ry) ry = rx;
      gool::pointf r{resolve_shape_length(v, e, rx, false, rd), resolve_shape_length(v, e, ry, true, rd)};
      // Radii beyond half the side meet in the middle.
      if (size.x > 0) r.x = std::min(r.x, size.x / 2);
      if (size.y > 0) r.y = std::min(r.y, size.y / 2);
      p->add_rounded_rect(at, size, r, r, r, r);
      break;
    }
    case tag::t_circle:
    case tag::t_ellipse: {
      float cx = shape_length(v, e, attrs, a_cx, false, rd), cy = shape_length(v, e, attrs, a_cy, true, rd);
      gool::pointf r;
      if (tag == tag::t_circle) {
        r.x = r.y = shape_length(v, e, attrs, a_r, false, rd);
      } else {
        // Both radii take their percentages from the viewBox width.
        r.x = shape_length(v, e, attrs, a_rx, false, rd);
        r.y = shape_length(v, e, attrs, a_ry, false, rd);
      }
      p->begin_figure({cx - r.x, cy}, true);
      p->svg_arc_to({cx + r.x, cy}, r, 0, false, true, false);
      p->svg_arc_to({cx - r.x, cy}, r, 0, false, true, false);
      p->close();
      break;
    }
    case tag::t_line: {
      p->reset();
      gool::pointf a{shape_length(v, e, attrs, a_x1, false, rd), shape_length(v, e, attrs, a_y1, true, rd)};
      gool::pointf b{shape_length(v, e, attrs, a_x2, false, rd), shape_length(v, e, attrs, a_y2, true, rd)};
      p->begin_figure(a, false);
      p->line_to(b, false);
      break;
    }
    default: {  // polyline, polygon
      p->reset();
      p->set_even_odd(even_odd(v, e));
      tool::wstring text = attrs.get(a_points);
      tool::wchars t = text.view();
      gool::pointf first, last, q;
      bool any = false;
      while (next_point(v, e, t, rd, q)) {
        if (!any)
          p->begin_figure(q, true), first = q;
        else
          p->line_to(q, false);
        last = q;
        any = true;
      }
      if (any && (tag == tag::t_polygon || (last.x == first.x && last.y == first.y))) p->close();
      break;
    }
  }
}

void block_svg_element_class::build_use(html::view* v, html::element* e, const svg_root_data& rd) {
  html::element* root = svg_root(e);
  if (!root) return;
  // The use element's own attributes win; each used element adds what the list still lacks. A
  // used use element is followed through its own reference, never back to one already met.
  attribute_list merged;
  merged.assign(e->attributes);
  html::element* at = e;
  tool::array<html::element*> met;
  met.push(e);
  for (int step = 0;; ++step) {
    if (step >= max_use_steps) return;
    tool::wstring href = at->attributes.get(xlink_href_id());
    if (href.is_empty() || href.view()[0] != u'#') return;
    html::element* target = root->find_by_id(href.view().sub(1), true, false);
    if (!target) return;
    for (html::element* m : met)
      if (m == target) return;
    met.push(target);
    merged.merge_missing(target->attributes);
    at = target;
    if (target->tag_id() != tag::t_use) break;
  }
  build(v, e, at->tag_id(), merged, rd);
}

}  // namespace html
