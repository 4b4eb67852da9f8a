// The list item marker painter: an image, a drawn disc, circle or square, a marker text element
// whose baseline meets the item's first line, or the tree lines that join an item to its parent.
#include "html/paint/list_markers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gool/graphics.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/element_extents.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/line_metrics.h"
#include "html/layout/text_block.h"
#include "html/paint/box_geometry.h"
#include "html/view/view.h"
#include "tool/number_text.h"

namespace html {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

list_marker::~list_marker() {
  if (text) text->set_parent(nullptr);
}

tool::handle<html::element> create_marker(html::element* owner, html::document*, tool::wchars text) {
  if (!owner) return nullptr;
  tool::handle<html::element> m = text_block::create(tag::t_marker);
  if (text.length) {
    tool::handle<html::node> t(new html::text(text));
    t->attach(m, 0);
    m->children.push(t);
  }
  m->set_parent(owner);
  m->set_owner(owner);
  m->flags |= flag_rendering_part | flag_layout_in_place;
  return m;
}

namespace markers {

namespace {

enum : int32_t {
  type_none = 0, type_disc = 1, type_circle = 2, type_square = 3, type_decimal = 4, type_lower_roman = 5,
  type_upper_roman = 6, type_lower_alpha = 7, type_upper_alpha = 8, type_index = 9, type_tree_line = 11
};

tool::wstring ascii(const std::string& s) {
  tool::wstring out;
  for (char c : s) out += char16_t(c);
  return out;
}

tool::wstring with_point(tool::wchars digits) {
  tool::wstring out(digits);
  out += u'.';
  return out;
}

}  // namespace

tool::wstring marker_text(int32_t type, int32_t n, bool has_parent) {
  switch (type) {
    case type_decimal: return ascii(std::to_string(n) + ".");
    case type_lower_roman:
    case type_upper_roman: return with_point(tool::roman_numeral(n, type == type_upper_roman).text());
    case type_lower_alpha:
    case type_upper_alpha: return with_point(tool::alpha_numeral(n, type == type_upper_alpha).text());
    case type_index: return ascii(std::to_string(n));
    default: break;
  }
  if (type < 10 || type == type_tree_line || !has_parent) return tool::wstring();
  // A single character: the type is its code point.
  if (type > 0x10FFFF || (type >= 0xD800 && type <= 0xDFFF)) return tool::wstring();
  tool::wstring out;
  if (type >= 0x10000) {
    out += char16_t(0xD800 + ((type - 0x10000) >> 10));
    out += char16_t(0xDC00 + ((type - 0x10000) & 0x3FF));
  } else {
    out += char16_t(type);
  }
  return out;
}

html::element* marker_element(html::view* v, html::element* item, int32_t type, int32_t n) {
  html::layout_data* d = item ? item->ldata.ptr() : nullptr;
  if (!d) return nullptr;
  auto* kept = static_cast<list_marker*>(d->list_marker.ptr());
  if (kept && kept->text && kept->number == uint32_t(n) && kept->type == type) return kept->text;
  tool::wstring text = marker_text(type, n, item->parent() != nullptr);
  if (text.is_empty()) {
    d->list_marker = nullptr;
    return nullptr;
  }
  tool::handle<list_marker> m(new list_marker());
  m->number = uint32_t(n);
  m->type = type;
  m->text = create_marker(item, item->document(), text.view());
  if (v && m->text) {
    html::element* e = m->text;
    html::ensure_styled(e, v);
    if (text_block::text_flow(v, e)) {
      e->layout_width(v, e->max_content_width(v));
      e->layout_height(v, e->max_content_height(v));
    }
  }
  d->list_marker = m.ptr();
  return m->text;
}

tree_lines tree_line_rects(const tree_line_input& in) {
  tree_lines out;
  const int32_t v = std::max(1, in.v);
  const int32_t w = (v - 1) / 2;
  const bool has_box = in.parent_box.right >= in.parent_box.left && in.parent_box.bottom >= in.parent_box.top;
  int32_t x;
  if (!has_box)
    x = in.rtl ? in.item.right + in.parent_padding / 2 : in.item.left - in.parent_padding / 2;
  else {
    const int32_t bw = in.parent_box.right - in.parent_box.left + 1;
    x = in.rtl ? in.parent_box.right - bw / 2 : in.parent_box.left + bw / 2;
  }
  int32_t top = in.item.top;
  if (has_box && in.starts_at_parent_box) top = in.parent_box.bottom;
  const int32_t bottom = in.later_sibling_shown ? in.item.bottom : in.anchor.y;
  if (bottom >= top) out.vertical = {x - w, top, x + (v - w - 1), bottom};
  const int32_t from = in.rtl ? in.anchor.x : x;
  const int32_t to = in.rtl ? x : in.anchor.x;
  if (to >= from) out.horizontal = {from, in.anchor.y - w, to, in.anchor.y + (v - w - 1)};
  return out;
}

void draw_tree_line(gool::graphics* g, rect r, bool vertical, int32_t style, int32_t v, uint32_t color) {
  if (!g || r.right < r.left || r.bottom < r.top) return;
  int offset = 0;
  if (style == 2 || style == 3) {
    const int32_t dash = style == 2 ? v : 3 * v;
    const int32_t period = style == 2 ? 2 * v : 5 * v;
    if (vertical)
      g->draw_v_dashes(r, color, dash, period, &offset);
    else
      g->draw_h_dashes(r, color, dash, period, &offset);
    return;
  }
  g->fill_rect(color, r);
}

}  // namespace markers

namespace {

bool has_area(const rect& r) { return r.right >= r.left && r.bottom >= r.top; }

rect moved(rect r, point by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

int32_t padding_of(html::layout_data* d, int side) { return d ? d->outer_padding[side] + d->inner_padding[side] : 0; }

// The first line's top, height and ascent, relative to the content box.
struct first_line {
  int32_t top = 0, height = 0, ascent = 0;
};

// The text block holding the element's first line and that block's content top below the
// element's: the element itself, or down its first in-flow layout children that have a line (an
// item holding a nested list has its own text, in an anonymous text block, before the list).
// Null when no line is found.
html::element* first_line_block(html::view* v, html::element* e, int64_t& top) {
  top = 0;
  html::element* at = e;
  for (int level = 0; at && level < max_layout_depth; ++level) {
    if (at->is_text_block()) return at;
    html::element* next = nullptr;
    auto lined = [&](html::element* c) {
      int ignored = 0;
      if (!c || !is_in_flow_for_baseline(v, c) || !c->first_baseline(v, ignored)) return false;
      next = c;
      return true;
    };
    // The layout list holds the anonymous text blocks that the element's children do not.
    const html::layout_data* d = at->ldata.ptr();
    if (const auto* list = d && !d->is_shared_default() ? d->layout_children() : nullptr) {
      for (const tool::handle<html::element>& c : *list)
        if (lined(c.ptr())) break;
    } else {
      at->visit_layout_children(lined);
    }
    if (!next) return nullptr;
    top += next->offset_from(v, at).y;
    at = next;
  }
  return nullptr;
}

first_line first_line_of(html::view* v, html::element* e) {
  first_line f;
  int64_t top = 0;
  if (html::element* b = first_line_block(v, e, top)) {
    int y = 0, height = 0, baseline = 0;
    if (text_block::first_line_metrics(v, b, y, height, baseline)) {
      f.top = int32_t(std::clamp<int64_t>(top + y, INT32_MIN, INT32_MAX));
      f.height = height;
      f.ascent = baseline;
      return f;
    }
  }
  // No line: the box's own baseline metrics.
  int a = 0, d = 0, total = 0;
  e->baseline_metrics(v, a, d, total);
  f.ascent = a;
  f.height = std::max(total, a + d);
  int base = 0;
  if (e->first_baseline(v, base)) f.top = base - a;
  return f;
}

// Where the marker goes: the inset width before the item and whether the marker sits against the
// content box (the inset came from the item's own padding) rather than the border box.
struct placement {
  int32_t inset = 0;
  bool at_content = false;
  rect box;  // the placement box, moved to the paint position
};

placement place(html::view* v, html::element* e, point content_origin, bool rtl) {
  placement p;
  html::layout_data* d = e->ldata.ptr();
  html::element* parent = e->parent();
  html::layout_data* pd = parent ? parent->ldata.ptr() : nullptr;
  const int side = rtl ? 2 : 0;
  if (d && d->margin[side] != 0)
    p.inset = d->margin[side];
  else if (pd && pd->margin[side] != 0)
    p.inset = pd->margin[side];
  else if (padding_of(pd, side) != 0)
    p.inset = padding_of(pd, side);
  else {
    p.inset = padding_of(d, side);
    p.at_content = true;
  }
  p.inset = std::max(p.inset, 10);
  p.box = moved(p.at_content ? e->content_box(v, 0) : e->border_box(v, 0), content_origin);
  return p;
}

gool::argb marker_pixel(const html::style& s, html::element* e) {
  if (s.list_marker_color.is_set() && s.list_marker_color.word() != gool::color_v::none &&
      s.list_marker_color.word() != gool::color_v::inherit)
    return resolve_colour(s.list_marker_color.word(), e);
  return resolve_colour(s.color.word(), e);
}

void draw_shape(html::view* v, gool::graphics* g, html::element* e, const html::style& s, const placement& p,
                bool outside, bool rtl, point at, gool::argb color) {
  const int32_t type = enum_value(s.list_style_type);
  int32_t size = absolute_pixels(v, e, s.font_size);
  if (s.list_marker_size.is_set() && !s.list_marker_size.is_auto()) {
    float px = html::pixels(v, e, s.list_marker_size).width_pixels();
    size = std::isfinite(px) ? int32_t(std::lround(std::clamp(px, -1e6f, 1e6f))) : 0;
  }
  const int32_t o = size / 4;
  if (o <= 0) return;
  int32_t cx;
  if (outside)
    cx = rtl ? p.box.right + (p.inset - o) / 2 : p.box.left - (p.inset + o) / 2;
  else
    cx = rtl ? p.box.right : p.box.left;
  const first_line f = first_line_of(v, e);
  const float cy = float(at.y + f.top + f.ascent + (f.height - 2 * f.ascent) / 2) + 0.5f;
  const gool::pointf c{float(cx), cy};
  g->save();
  if (type == 1) {
    g->set_fill_color(color);
    g->ellipse(c, {float(o), float(o)}, false, true);
  } else if (type == 2) {
    g->set_stroke_width(1);
    g->set_stroke_color(color);
    g->ellipse(c, {float(o) - 0.5f, float(o) - 0.5f}, true, false);
  } else {
    const float vv = std::max(1.0f, float(o) / 1.5f);
    g->set_fill_color(color);
    g->rectangle({c.x - vv, c.y - vv}, {2 * vv + 1, 2 * vv + 1}, false, true);
  }
  g->restore();
}

void draw_text_marker(html::view* v, gool::graphics* g, html::element* e, const html::style& s, const placement& p,
                      bool outside, bool rtl, point at, gool::argb color) {
  const int32_t type = enum_value(s.list_style_type);
  const int32_t n = type == 9 ? e->element_index() + 1 : list_item_number(e);
  html::element* m = markers::marker_element(v, e, type, n);
  text_block::layout_data* md = m ? text_block::data_of(m) : nullptr;
  if (!md) return;
  md->color_override = gool::direct_word(color);
  const first_line mine = first_line_of(v, e);
  const first_line theirs = first_line_of(v, m);
  const int32_t width = m->size().x;
  int32_t x = rtl ? p.box.right : p.box.left;
  if (outside) x = rtl ? x + theirs.ascent / 2 : x - (width + theirs.ascent / 2);
  const int32_t y = at.y + mine.top + mine.ascent - theirs.ascent;
  m->paint_content(v, g, {x, y}, true);
}

void draw_tree(html::view* v, gool::graphics* g, html::element* e, const html::style& s, point at,
               gool::argb color) {
  html::element* parent = e->parent();
  if (!parent) return;
  markers::tree_line_input in;
  const int32_t dir = enum_value(s.direction);
  in.rtl = dir == 1;
  int32_t width = 1;
  if (s.list_marker_size.is_set() && !s.list_marker_size.is_auto()) {
    float px = html::pixels(v, e, s.list_marker_size).width_pixels();
    if (std::isfinite(px)) width = int32_t(std::lround(std::clamp(px, -1e6f, 1e6f)));
  }
  in.v = std::max(1, width);
  in.item = e->border_box(v, 1);
  const point pos{in.item.left - e->border_box(v, 0).left, in.item.top - e->border_box(v, 0).top};
  html::layout_data* d = e->ldata.ptr();
  if (d && has_area(d->content_image)) {
    const rect ci = moved(d->content_image, pos);
    in.anchor = {(ci.left + ci.right) / 2, (ci.top + ci.bottom) / 2};
  } else {
    const first_line f = first_line_of(v, e);
    const rect cb = e->content_box(v, 1);
    in.anchor = {(in.rtl || dir == 2) ? in.item.right : in.item.left, cb.top + f.top + f.height / 2};
  }
  const html::style* ps = parent->used_style(v, nullptr, 1);
  in.parent_box = ps ? marker_box(v, parent, ps->foreground) : rect{0, 0, -1, -1};
  in.parent_padding = padding_of(parent->ldata.ptr(), in.rtl ? 2 : 0);
  for (html::element* n = e->next_element_sibling(); n; n = n->next_element_sibling())
    if (n->is_visible(v)) {
      in.later_sibling_shown = true;
      break;
    }
  bool option_before = false;
  for (html::element* n = e->previous_element_sibling(); n; n = n->previous_element_sibling())
    if (n->tag_id() == tag::t_option) option_before = true;
  in.starts_at_parent_box = e->is_visible(v) && !option_before;
  const markers::tree_lines lines = markers::tree_line_rects(in);
  // From the parent's coordinates to the paint position: add the item's paint origin less its
  // place inside the parent.
  const rect cb1 = e->content_box(v, 1);
  const point shift{at.x - cb1.left, at.y - cb1.top};
  const int32_t style = is_set(s.list_marker_style) ? enum_value(s.list_marker_style) : 1;
  markers::draw_tree_line(g, moved(lines.vertical, shift), true, style, in.v, color);
  markers::draw_tree_line(g, moved(lines.horizontal, shift), false, style, in.v, color);
}

}  // namespace

void element_class::draw_marker(html::element* self, html::view* v, gool::graphics* g, point at) const {
  const html::style* sp = self ? self->used_style(v, nullptr, 1) : nullptr;
  if (!sp || !g) return;
  const html::style& s = *sp;
  const int32_t type = is_set(s.list_style_type) ? enum_value(s.list_style_type) : 0;
  if (type == 0 && !s.list_style_image.image()) return;
  const gool::argb color = marker_pixel(s, self);
  if (type == 11 && !s.list_style_image.image()) {
    draw_tree(v, g, self, s, at, color);
    return;
  }
  const bool rtl = enum_value(s.direction) == 1;
  const bool outside = !is_set(s.list_style_position) || enum_value(s.list_style_position) == 0;
  const placement p = place(v, self, at, rtl);
  if (gool::image* img = s.list_style_image.image()) {
    tool::handle<gool::image> use(img);
    const uint32_t mode = s.mapping_mode(mapping_list_style_image);
    if (mode == 3) use = img->mirrored();
    else if (mode == 4) use = img->transposed();
    if (!use) return;
    const point sz = use->size();
    int32_t x = outside ? (rtl ? p.box.right + (p.inset - sz.x) / 2 : p.box.left - (p.inset + sz.x) / 2)
                        : (rtl ? p.box.right - sz.x + 1 : p.box.left);
    const first_line f = first_line_of(v, self);
    const int32_t y = at.y + f.top + (f.height - sz.y) / 2;
    g->draw_image_in_int(use, {x, y, x + sz.x - 1, y + sz.y - 1}, 255);
    return;
  }
  if (type >= 1 && type <= 3)
    draw_shape(v, g, self, s, p, outside, rtl, at, color);
  else
    draw_text_marker(v, g, self, s, p, outside, rtl, at, color);
}

}  // namespace html
