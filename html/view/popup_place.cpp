// Popup placement geometry: the code table with its fallback partners, the reference-point
// placement and keeping a popup inside its work area.
#include "html/view/popup_place.h"

#include <algorithm>

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

constexpr int coord_limit = 16777216;

int sat(int v) { return std::clamp(v, -coord_limit, coord_limit); }
rect sat(rect r) { return {sat(r.left), sat(r.top), sat(r.right), sat(r.bottom)}; }
point sat(point p) { return {sat(p.x), sat(p.y)}; }

// Which coordinates an attempt's fit test compares.
enum fit_axis { fit_none, fit_horizontal, fit_vertical };

struct code_row {
  uint32_t code;
  fit_axis fit;
  uint32_t partner;
  const char* hpos_ltr;  // null: no attributes
  const char* hpos_rtl;
  const char* vpos;
};

constexpr code_row code_table[] = {
    {1, fit_none, 0, nullptr, nullptr, nullptr},
    {2, fit_none, 0, "at-left", "at-right", "at-bottom"},
    {3, fit_none, 0, nullptr, nullptr, nullptr},
    {4, fit_horizontal, 6, "at-left", "at-right", "at-center"},
    {5, fit_none, 0, nullptr, nullptr, nullptr},
    {6, fit_horizontal, 4, "at-right", "at-left", "at-center"},
    {7, fit_none, 0, nullptr, nullptr, nullptr},
    {8, fit_none, 0, "at-left", "at-right", "at-top"},
    {9, fit_none, 0, nullptr, nullptr, nullptr},
    {18, fit_vertical, 8, "at-left", "at-right", "at-bottom"},
    {20, fit_horizontal, 22, "at-left", "at-right", "at-middle"},
    {22, fit_horizontal, 20, "at-right", "at-left", "at-middle"},
    {23, fit_horizontal, 25, "at-left", "at-right", "at-top"},
    {24, fit_vertical, 2, "at-left", "at-right", "at-top"},
    {25, fit_horizontal, 23, "at-right", "at-left", "at-top"},
    {32, fit_none, 0, nullptr, nullptr, nullptr},
};

const code_row* row_of(uint32_t code) {
  for (const code_row& r : code_table)
    if (r.code == code) return &r;
  return nullptr;
}

// Moves the rectangle, keeping its size.
rect at_x(rect r, int left) { return {left, r.top, left + (r.right - r.left), r.bottom}; }
rect at_y(rect r, int top) { return {r.left, top, r.right, top + (r.bottom - r.top)}; }
rect at_right(rect r, int right) { return at_x(r, right - (r.right - r.left)); }
rect at_bottom(rect r, int bottom) { return at_y(r, bottom - (r.bottom - r.top)); }

// P positioned by the code around the anchor A (or at the given point for 32).
rect position(uint32_t code, rect p, const rect& a, point at, bool rtl) {
  int pw = p.right - p.left, ph = p.bottom - p.top;
  int middle_top = (a.top + a.bottom) / 2 - (ph + 1) / 2;
  switch (code) {
    case 1: return at_bottom(at_x(p, a.left), a.bottom);
    case 2:
    case 18: return at_y(rtl ? at_right(p, a.right) : at_x(p, a.left), a.bottom);
    case 3: return at_bottom(at_right(p, a.right), a.bottom);
    case 4:
    case 20: return at_y(rtl ? at_x(p, a.right) : at_right(p, a.left), middle_top);
    case 5: return at_y(at_x(p, (a.left + a.right) / 2 - (pw + 1) / 2), middle_top);
    case 6:
    case 22: return at_y(rtl ? at_right(p, a.left) : at_x(p, a.right), middle_top);
    case 7: return at_y(at_x(p, a.left), a.top);
    case 8:
    case 24: return at_bottom(rtl ? at_right(p, a.right) : at_x(p, a.left), a.top);
    case 9: return at_y(at_right(p, a.right), a.top);
    case 23: return at_y(rtl ? at_x(p, a.right) : at_right(p, a.left), a.top);
    case 25: return at_y(rtl ? at_right(p, a.left) : at_x(p, a.right), a.top);
    case 32: return at_y(rtl ? at_right(p, at.x) : at_x(p, at.x), at.y);
    default: return p;
  }
}

bool fits(fit_axis axis, const rect& before, const rect& after) {
  switch (axis) {
    case fit_horizontal: return before.left == after.left && before.right == after.right;
    case fit_vertical: return before.top == after.top && before.bottom == after.bottom;
    default: return true;
  }
}

rect without_margins(rect p, const int32_t m[4]) { return {p.left + m[0], p.top + m[1], p.right - m[2], p.bottom - m[3]}; }

}  // namespace

point keypad_point(const rect& r, int code) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (code) {
    case 7: return {r.left, r.top};
    case 8: return {cx, r.top};
    case 9: return {r.right, r.top};
    case 4: return {r.left, cy};
    case 5: return {cx, cy};
    case 6: return {r.right, cy};
    case 1: return {r.left, r.bottom};
    case 2: return {cx, r.bottom};
    case 3: return {r.right, r.bottom};
    default: return {0, 0};
  }
}

rect place_at(const rect& r, int code, point p) {
  if (code < 1 || code > 9) return r;
  point k = keypad_point(r, code);
  int dx = p.x - k.x, dy = p.y - k.y;
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

rect move_inside(rect r, const rect& area) {
  if (area.empty()) return r;
  if (r.right - r.left > area.right - area.left) r.right = r.left + (area.right - area.left);
  if (r.bottom - r.top > area.bottom - area.top) r.bottom = r.top + (area.bottom - area.top);
  if (r.left < area.left)
    r = at_x(r, area.left);
  else if (r.right > area.right)
    r = at_right(r, area.right);
  if (r.top < area.top)
    r = at_y(r, area.top);
  else if (r.bottom > area.bottom)
    r = at_bottom(r, area.bottom);
  return r;
}

point popup_available_size(uint32_t placement, const rect& anchor, const rect& work) {
  rect a = sat(anchor), w = sat(work);
  point avail{std::max(0, w.width()), std::max(0, w.height())};
  switch (placement) {
    case 2:
    case 8: avail.y = std::max(w.bottom - a.bottom, a.top - w.top); break;
    case 20:
    case 22:
    case 23:
    case 25: avail.x = std::max(w.right - a.right, a.left - w.left); break;
    default: break;
  }
  return avail;
}

popup_spot place_popup_geometry(const popup_geometry& in) {
  rect a = sat(in.anchor), w = sat(in.work);
  point origin = sat(in.origin), given = sat(in.point);
  point size{std::clamp(in.size.x, 0, coord_limit), std::clamp(in.size.y, 0, coord_limit)};
  int32_t m[4], sh[4];
  for (int k = 0; k < 4; ++k) {
    m[k] = sat(in.margins[k]);
    sh[k] = sat(in.shadow[k]);
  }
  bool keep_inside = in.mode == 1 || in.mode == 2;
  auto kept = [&](const rect& r) { return keep_inside ? move_inside(r, w) : r; };

  popup_spot out;
  // The margin box with the border box's top-left at (0, 0).
  rect p{-m[0], -m[1], size.x - 1 + m[2], size.y - 1 + m[3]};

  uint32_t word = in.placement;
  if (in.style_anchor_point > 0) {
    int32_t k = in.style_popup_point;
    word = uint32_t(in.style_anchor_point) | uint32_t(k > 0 && k <= 15 ? k : 0) << 16;
  }

  uint32_t k2 = (word >> 16) & 0xF;
  if (k2 != 0) {
    int k1 = int(word & 0xF);
    point target = k2 <= 9 ? keypad_point(a, k1) : point{origin.x + given.x, origin.y + given.y};
    p = place_at(p, k2 <= 9 ? int(k2) : k1, target);
    out.border = without_margins(kept(p), m);
    out.code = word;
  } else {
    const code_row* row = row_of(word);
    if (!row) {
      out.border = p;
      out.window = p;
      out.code = word;
      return out;
    }
    point at{origin.x + given.x, origin.y + given.y};
    rect first = position(row->code, p, a, at, in.rtl);
    rect inside = kept(first);
    if (!fits(row->fit, first, inside)) {
      // The partner side; when it fails as well its kept-inside rectangle stands.
      row = row_of(row->partner);
      inside = kept(position(row->code, p, a, at, in.rtl));
    }
    out.border = without_margins(inside, m);
    out.code = row->code;
    if (row->vpos) {
      out.hpos = in.rtl ? row->hpos_rtl : row->hpos_ltr;
      out.vpos = row->vpos;
    }
  }
  out.placed = true;
  out.window = {out.border.left - sh[0], out.border.top - sh[1], out.border.right + sh[2], out.border.bottom + sh[3]};
  return out;
}

}  // namespace html
