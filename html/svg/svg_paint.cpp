// SVG paint: an element's bounds, matrix, fill and stroke brushes and stroke parameters from its
// computed style, and the linear and radial gradient brushes built from gradient elements.
#include <algorithm>
#include <cmath>

#include "html/css/length_value.h"
#include "html/css/number_scanner.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/float_to_int.h"
#include "html/svg/svg_element.h"
#include "html/svg/svg_root.h"
#include "html/view/view.h"
#include "tool/color_word.h"
#include "tool/utf8.h"

namespace html {

namespace {

// Overflow as a number: not set and inherit count as 0 (visible).
int32_t overflow_level(int32_t v) { return is_set(v) ? v : 0; }

// alpha × k / 256 for an opacity byte below 255.
gool::argb with_opacity(gool::argb pixel, uint32_t k) {
  if (k >= 255) return pixel;
  uint32_t alpha = pixel >> 24;
  return (pixel & 0x00FFFFFFu) | (((alpha * k / 256) & 0xFF) << 24);
}

// A colour that paints: set, and neither the inherit marker nor "none" (stored as transparent).
bool paints(const gool::color_v& c) {
  uint64_t w = c.word();
  return c.is_set() && w != gool::color_word::inherit && w != gool::color_word::transparent;
}

bool names_paint(const tool::string& id) {
  tool::chars t = id.view();
  return t.length && !(t == tool::chars("none")) && !(t == tool::chars("inherit"));
}

tool::handle<gool::brush> solid(gool::argb pixel) { return tool::handle<gool::brush>(new gool::solid_brush(pixel)); }

gool::rectf unite(gool::rectf a, gool::rectf b) {
  bool a_empty = a.right < a.left || a.bottom < a.top;
  bool b_empty = b.right < b.left || b.bottom < b.top;
  if (a_empty) return b;
  if (b_empty) return a;
  return gool::rectf(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom));
}

float resolve_plain(html::view* v, html::element* e, const length_value& l) {
  html::pixels px(v, e, l, 0, 0);
  float r = px.width_pixels();
  return std::isfinite(r) ? r : 0.0f;
}

}  // namespace

void block_svg_element_class::apply_style(html::view* v, html::element* e) {
  svg_element_layout_data* d = data_of(e);
  html::style* sp = e->style(v, nullptr, 1);
  if (!d || !sp) return;
  const html::style& s = *sp;
  // Bounds: the path grown by the stroke width of the previous application, then the children's
  // bounds in their own coordinates unless the element clips.
  gool::rectf b(0, 0, -1, -1);
  if (d->path) {
    b = d->path->bounds();
    float w = d->stroke_width;
    b = gool::rectf(b.left - w, b.top - w, b.right + w, b.bottom + w);
  }
  if (std::max(overflow_level(s.overflow_x), overflow_level(s.overflow_y)) < 1)
    for (int i = 0; i < e->child_count(); ++i)
      if (html::node* c = e->child(i); c && c->is_element() && data_of(static_cast<html::element*>(c)))
        b = unite(b, bounds(v, static_cast<html::element*>(c)));
  d->bounds = b;
  d->matrix = svg_transform_matrix(v, e, s);

  d->fill = nullptr;
  if (names_paint(s.fill_reference)) d->fill = gradient_brush(e, v, tool::from_utf8(s.fill_reference.view()).view());
  if (!d->fill && paints(s.fill_color)) {
    uint32_t k = s.fill_opacity >= 0xFFFFFFFEu ? 255 : s.fill_opacity;
    d->fill = solid(with_opacity(s.fill_color.to_pixel(e), k));
  }
  d->stroke = nullptr;
  if (names_paint(s.stroke_reference)) d->stroke = gradient_brush(e, v, tool::from_utf8(s.stroke_reference.view()).view());
  if (!d->stroke && paints(s.stroke_color)) {
    uint32_t k = s.stroke_opacity >= 0xFFFFFFFEu ? 255 : s.stroke_opacity;
    d->stroke = solid(with_opacity(s.stroke_color.to_pixel(e), k));
  }
  if (d->stroke) {
    d->stroke_width = s.stroke_width.unit() != length_value::unset ? resolve_plain(v, e, s.stroke_width) : 1.0f;
    d->line_cap = is_set(s.stroke_linecap) ? s.stroke_linecap : 0;
    d->line_join = is_set(s.stroke_linejoin) ? s.stroke_linejoin : 0;
    d->miter_limit = std::isfinite(s.stroke_miterlimit) ? s.stroke_miterlimit : 4.0f;
    d->dashes.clear();
    const tool::value& dv = s.stroke_dasharray;
    if (dv.is_array()) {
      for (size_t i = 0; i < dv.size(); ++i) d->dashes.push_back(float(dv.get_item(i).get_double()));
    } else if (!dv.is_undefined() && !dv.is_null()) {
      d->dashes.push_back(float(dv.get_double()));
    }
    // An odd list repeats its last entry, so dashes and gaps alternate.
    if (d->dashes.size() % 2) d->dashes.push_back(d->dashes.back());
    for (float& f : d->dashes)
      if (!std::isfinite(f) || f < 0) f = 0;
    d->dash_offset = s.stroke_dashoffset.unit() != length_value::unset ? resolve_plain(v, e, s.stroke_dashoffset) : 0.0f;
  }
  if (!d->fill && !d->stroke) d->fill = solid(s.color.to_pixel(e));
}

tool::handle<gool::brush> block_svg_element_class::gradient_brush(html::element* e, html::view* v, tool::wchars id) {
  svg_root_data* rd = nullptr;
  html::element* root = svg_root(e, &rd);
  if (!root || !rd) return nullptr;
  html::element* g = root->find_by_id(id, true, false);
  if (!g) return nullptr;
  bool linear = g->tag_id() == tag::t_lineargradient;
  if (!linear && g->tag_id() != tag::t_radialgradient) return nullptr;
  using namespace attribute_names;

  tool::wstring units = g->attributes.get(a_gradientunits);
  bool user_space = units.view().length == 14;
  if (user_space) {
    const char16_t* want = u"userspaceonuse";
    for (size_t i = 0; i < 14; ++i) {
      char16_t c = units.view()[i];
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
      if (c != want[i]) user_space = false;
    }
  }
  gool::pointf origin{0, 0}, size{rd->vb_w, rd->vb_h};
  if (!user_space) {
    gool::rectf b = bounds(v, e);
    if (!(b.right < b.left || b.bottom < b.top)) {
      origin = {b.left, b.top};
      size = {b.right - b.left + 1, b.bottom - b.top + 1};
    }
  }
  int kind = user_space ? 0 : 3;
  auto coordinate = [&](int32_t attr, double def_percent, bool vertical) {
    length_value l = g->attributes.get_length(attr, length_value::make(def_percent, length_value::percent), kind);
    html::pixels px(v, g, l, layout_px::saturate_to_int(size.x), layout_px::saturate_to_int(size.y));
    float r = vertical ? px.height_pixels() : px.width_pixels();
    return std::isfinite(r) ? r : 0.0f;
  };

  std::vector<gool::color_stop> stops;
  html::element* stop_source = g;
  tool::wstring href = g->attributes.get(xlink_href_id());
  if (!href.is_empty() && href.view()[0] == u'#')
    if (html::element* other = root->find_by_id(href.view().sub(1), true, false)) stop_source = other;
  collect_stops(v, stops, stop_source);

  html::style* gs = g->style(v, nullptr, 1);
  gool::affine m = gs ? svg_transform_matrix(v, g, *gs) : gool::affine();
  bool transformed = gs && gs->transform_list;
  tool::handle<gool::gradient_brush> brush;
  if (linear) {
    tool::handle<gool::linear_brush> lb(new gool::linear_brush());
    gool::pointf start{coordinate(a_x1, 0, false) + origin.x, coordinate(a_y1, 0, true) + origin.y};
    gool::pointf end{coordinate(a_x2, 100, false) + origin.x, coordinate(a_y2, 0, true) + origin.y};
    if (transformed) {
      // The colour lines stay perpendicular to the gradient vector under the transform.
      gool::pointf s2 = m.apply(start), e2 = m.apply(end);
      float px = end.y - start.y, py = -(end.x - start.x);
      gool::pointf n{px * m.m11 + py * m.m21, px * m.m12 + py * m.m22};
      float nn = n.x * n.x + n.y * n.y;
      if (nn != 0 && std::isfinite(nn)) {
        float k = ((e2.x - s2.x) * n.x + (e2.y - s2.y) * n.y) / nn;
        e2 = {e2.x - n.x * k, e2.y - n.y * k};
      }
      start = s2;
      end = e2;
    }
    lb->start = start;
    lb->end = end;
    brush = lb.ptr();
  } else {
    tool::handle<gool::radial_brush> rb(new gool::radial_brush());
    rb->center = {coordinate(a_cx, 50, false) + origin.x, coordinate(a_cy, 50, true) + origin.y};
    float r = coordinate(a_r, 50, false);
    rb->radii = {r, r};
    if (transformed) rb->matrix = m;
    brush = rb.ptr();
  }
  for (const gool::color_stop& st : stops) brush->add_stop(st.color, st.position);
  return tool::handle<gool::brush>(brush.ptr());
}

bool block_svg_element_class::collect_stops(html::view* v, std::vector<gool::color_stop>& stops, html::element* g) {
  bool percent = false;
  for (int i = 0; i < g->child_count(); ++i) {
    html::node* n = g->child(i);
    if (!n || !n->is_element() || static_cast<html::element*>(n)->tag_id() != tag::t_stop) continue;
    auto* stop = static_cast<html::element*>(n);
    tool::wstring text = stop->attributes.get(attribute_names::a_offset);
    tool::wchars t = text.view();
    float position = gool::color_stop::unset;
    float value = 0;
    // The offset is read from its first character: a leading blank reads no number.
    if (t.length && !number_scanner::is_space(t[0]) && number_scanner::try_parse(t, value)) {
      if (t.length && t[0] == u'%') {
        value /= 100;
        percent = true;
      }
      position = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    }
    html::style* s = stop->style(v, nullptr, 1);
    gool::argb color = 0xFF000000u;
    if (s) {
      color = s->stroke_color.to_pixel(g);
      uint32_t k = s->stroke_opacity >= 0xFFFFFFFEu ? 255 : s->stroke_opacity;
      color = with_opacity(color, k);
    }
    stops.push_back(gool::color_stop{color, position});
  }
  return percent;
}

}  // namespace html
