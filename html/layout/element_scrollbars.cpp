// The element's scroll bars: update by mode, placement inside the padding edge, and the scroll
// position set through them.
#include "html/layout/element_scrollbars.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/scrollbar.h"

namespace html::element_scrollbars {

namespace {

int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

// The update mode the element's overflow on the axis asks for.
int mode_of_overflow(int32_t overflow) {
  switch (enum_value(overflow)) {
    case overflow_scroll: return mode_always;
    case overflow_auto: return mode_auto;
    case overflow_scroll_indicator: return mode_indicator;
    default: return mode_from_style;
  }
}

bool update(html::view* v, html::element* e, bool vertical, int32_t min, int32_t max, int32_t page, int mode) {
  html::layout_data* d = e->ldata.ptr();
  if (d->is_shared_default()) return false;
  tool::handle<html::scrollbar>& bar = vertical ? d->vbar : d->hbar;
  if (bar && bar->is_embedded()) return false;
  int32_t& stored = vertical ? d->vpos : d->hpos;
  const html::style& s = used(e, v);
  if (mode == mode_from_style) mode = mode_of_overflow(vertical ? s.overflow_y : s.overflow_x);
  int64_t end = int64_t(max) + 1;
  bool fits = min >= end || page >= end - min;
  // An axis that does not scroll (visible, hidden) shows no bar whatever its content.
  if (mode == mode_from_style || (mode != mode_always && fits)) {
    if (mode != mode_from_style) stored = min;
    if (!bar) return false;
    bar.clear();
    d->scroll_state &= ~layout_data::scroll_laid_out;
    return true;
  }
  bool changed = false;
  if (!bar) {
    if (mode == mode_indicator) {
      bar = new html::scrollbar_indicator(vertical);
    } else {
      bar = new html::scrollbar(vertical);
      changed = true;
    }
    bar->reversed = vertical ? s.content_vertical_alignment() == 3 : s.content_horizontal_alignment() == 3;
  }
  int32_t page2 = vertical ? clamp_i32(std::min<int64_t>(int64_t(max) + 2, page)) : page;
  int32_t step2 = std::min(page2, std::max(page2 / 12, 10));
  bar->set_range(v, e, min, clamp_i32(end), page2, step2);
  d->scroll_state &= ~layout_data::scroll_laid_out;
  return changed;
}

}  // namespace

bool update_vertical(html::view* v, html::element* e, int32_t min, int32_t max, int32_t page, int mode) {
  return update(v, e, true, min, max, page, mode);
}

bool update_horizontal(html::view* v, html::element* e, int32_t min, int32_t max, int32_t page, int mode) {
  return update(v, e, false, min, max, page, mode);
}

bool set_vpos(html::view* v, html::element* e, int32_t min, int32_t max, int32_t page, int32_t position) {
  update_vertical(v, e, min, max, page, mode_from_style);
  html::scrollbar* bar = own_bar(e->ldata->vbar);
  if (bar) bar->set_pos(v, e, position, true);
  return bar != nullptr;
}

void layout(html::view* v, html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  if (d->is_shared_default()) return;
  d->scroll_state |= layout_data::scroll_laid_out;
  // The used box, less the inner borders, plus the outer paddings: the padding edge.
  int64_t ux = int64_t(d->outer_border[0]) + d->outer_padding[0], uy = int64_t(d->outer_border[1]) + d->outer_padding[1];
  int64_t left = ux + d->inner_border[0] - d->outer_padding[0];
  int64_t top = uy + d->inner_border[1] - d->outer_padding[1];
  int64_t right = ux + d->width - 1 - d->inner_border[2] + d->outer_padding[2];
  int64_t bottom = uy + d->height - 1 - d->inner_border[3] + d->outer_padding[3];
  bool rtl = enum_value(used(e, v).direction) == 1;
  html::scrollbar* vbar = own_bar(d->vbar);
  html::scrollbar* hbar = own_bar(d->hbar);
  int64_t t = vbar ? vbar->get_width(v, e) : 0;
  int64_t h = hbar ? hbar->get_height(v, e) : 0;
  int64_t c = hbar ? bottom - h + 1 : bottom;
  auto rect = [](int64_t l, int64_t tp, int64_t r, int64_t b) {
    return gool::geom::rect_t<int>{clamp_i32(l), clamp_i32(tp), clamp_i32(r), clamp_i32(b)};
  };
  if (vbar) {
    vbar->set_rect(rtl ? rect(left, top, left + t - 1, c) : rect(right - t + 1, top, right, c));
    vbar->layout(v, e);
  }
  if (hbar) {
    if (vbar)
      hbar->set_rect(rtl ? rect(left + t - 1, c, right, bottom) : rect(left, c, right - t + 1, bottom));
    else
      hbar->set_rect(rect(left, c, right, bottom));
    hbar->layout(v, e);
  }
}

}  // namespace html::element_scrollbars

namespace html::element_scroll {

void set_scroll_pos(html::view* v, html::element* e, gool::geom::point_t<int> pt, bool unclamped) {
  html::layout_data* d = e->ldata.ptr();
  if (d->is_shared_default()) return;
  auto axis = [&](html::scrollbar* bar, bool managed, int32_t coordinate, int32_t extent, int32_t min_content,
                  int32_t viewport, int32_t& stored) {
    if (bar && !managed) {
      bar->set_pos(v, e, coordinate, unclamped);
      stored = bar->value();
      return;
    }
    if (!unclamped) {
      // Content [0, max(extent, min-content) - 1]; the last position shows its end.
      int64_t content = std::max<int64_t>(extent == layout_data::not_set ? 0 : extent,
                                          min_content == layout_data::not_set ? 0 : min_content);
      int64_t hi = std::max<int64_t>(0, content - 1 - viewport + 1);
      coordinate = int32_t(std::clamp<int64_t>(coordinate, 0, hi));
    }
    stored = coordinate;
  };
  // A text block laying out a line wider than its box (no wrapping) keeps that line's width as
  // its client width: its horizontal viewport is what the client rectangle shows inside the insets.
  int32_t view_w = d->client_width;
  if (e->is_text_block() && view_w != layout_data::not_set) {
    gool::geom::rect_t<int> client = e->client_rect(v);
    int64_t inside = int64_t(client.right) - d->inner_border[2] - d->inner_padding[2] -
                     (int64_t(client.left) + d->inner_border[0] + d->inner_padding[0]) + 1;
    view_w = int32_t(std::clamp<int64_t>(inside, 0, view_w));
  }
  axis(own_bar(d->hbar), (e->flags & flag_hscroll_managed) != 0, pt.x, d->extent_width, d->min_content_width,
       view_w, d->hpos);
  axis(own_bar(d->vbar), (e->flags & flag_vscroll_managed) != 0, pt.y, d->extent_height, d->min_content_height,
       d->client_height, d->vpos);
  d->scroll_state &= ~layout_data::scroll_laid_out;
}

}  // namespace html::element_scroll

namespace html {

html::scrollbar* element::vertical_scrollbar() const {
  html::scrollbar* b = ldata ? own_bar(ldata->vbar) : nullptr;
  return b && !b->is_hidden() ? b : nullptr;
}

html::scrollbar* element::horizontal_scrollbar() const {
  html::scrollbar* b = ldata ? own_bar(ldata->hbar) : nullptr;
  return b && !b->is_hidden() ? b : nullptr;
}

bool element::scrollbar_hit(gool::geom::point_t<int> pt) const {
  html::scrollbar* v = vertical_scrollbar();
  html::scrollbar* h = horizontal_scrollbar();
  return (v && v->get_rect().contains(pt)) || (h && h->get_rect().contains(pt));
}

}  // namespace html
