// The element's scroll-bar relayout: bars made or dropped by the overflow mode of each axis from
// the content's extent, the element laid out again when a bar changes the room (and its hook for
// that axis called), at most two passes; then the client size is stored and the element's
// behaviours are told.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/element_scrollbars.h"
#include "html/view/view.h"

namespace html {

namespace {

struct scroll_metrics {
  int32_t page_width = 0, page_height = 0;
  int32_t range_right = -1, range_bottom = -1;
};

int32_t larger_set(int32_t a, int32_t b) {
  constexpr int32_t unset = layout_data::not_set;
  if (a == unset) return b == unset ? 0 : b;
  return b == unset ? a : std::max(a, b);
}

// The page is the client rectangle's size; the range runs to the larger of the content extent and
// the min-content size.
scroll_metrics read_metrics(html::view* v, html::element* e) {
  const html::layout_data* d = e->ldata.ptr();
  scroll_metrics m;
  gool::geom::rect_t<int> client = e->client_rect(v);
  m.page_width = std::max(0, client.width());
  m.page_height = std::max(0, client.height());
  m.range_right = larger_set(d->extent_width, d->min_content_width) - 1;
  m.range_bottom = larger_set(d->extent_height, d->min_content_height) - 1;
  return m;
}

// The bar mode of an overflow value: scroll always (2), auto as needed (1), an overlay indicator
// (3), no bar (0).
int bar_mode(int32_t overflow) {
  switch (enum_value(overflow)) {
    case overflow_scroll: return element_scrollbars::mode_always;
    case overflow_auto: return element_scrollbars::mode_auto;
    case overflow_scroll_indicator: return element_scrollbars::mode_indicator;
    default: return 0;
  }
}

// Drops the axis's bar for mode 0, else updates it; true when the bar appeared, went or changed
// the room it takes. An axis that does not scroll goes back to 0; hidden-scroll content keeps the
// position script or a scroll-bar control gave it.
bool update_axis(html::view* v, html::element* e, bool vertical, int mode, bool keeps_position,
                 const scroll_metrics& m) {
  html::layout_data* d = e->ldata.ptr();
  if (mode == 0) {
    tool::handle<html::scrollbar>& bar = vertical ? d->vbar : d->hbar;
    if (!keeps_position) (vertical ? d->vpos : d->hpos) = 0;
    if (!bar || bar->is_embedded()) return false;
    bar.clear();
    d->scroll_state &= ~layout_data::scroll_laid_out;
    return true;
  }
  return vertical ? element_scrollbars::update_vertical(v, e, 0, m.range_bottom, m.page_height, mode)
                  : element_scrollbars::update_horizontal(v, e, 0, m.range_right, m.page_width, mode);
}

}  // namespace

void element_class::relayout_with_scrollbars(html::element* self, html::view* v) const {
  html::layout_data* d = self->ldata.ptr();
  if (d->is_shared_default()) return;
  if (self->flags & (flag_hscroll_managed | flag_vscroll_managed)) return;
  if (v && v->suppresses_scrollbars()) return;
  const html::style& s = *self->style(v, nullptr, 1);
  int mode_x = bar_mode(s.overflow_x), mode_y = bar_mode(s.overflow_y);
  const bool keep_x = enum_value(s.overflow_x) == overflow_hidden_scroll;
  const bool keep_y = enum_value(s.overflow_y) == overflow_hidden_scroll;
  bool changed = false;
  if (d->hbar || d->vbar || mode_x || mode_y) {
    tool::handle<html::element> hold(self);
    int32_t width = d->width, height = d->height;
    scroll_metrics m = read_metrics(v, self);
    for (int pass = 0; pass < 2; ++pass) {
      int32_t range_at_start = m.range_right;
      if (update_axis(v, self, false, mode_x, keep_x, m)) {
        changed = true;
        self->layout_height(v, height);
        m = read_metrics(v, self);
        self->on_hscrollbar_changed(v);
      }
      bool vertical_changed = update_axis(v, self, true, mode_y, keep_y, m);
      if (vertical_changed) {
        changed = true;
        self->layout_width(v, width);
        self->layout_height(v, height);
        m = read_metrics(v, self);
        self->on_vscrollbar_changed(v);
      }
      if (!vertical_changed && m.range_right == range_at_start) break;
    }
  }
  gool::geom::rect_t<int> client = self->client_rect(v);
  d->client_width = std::max(0, client.width());
  d->client_height = std::max(0, client.height());
  if (changed && v) v->refresh_area(self, {0, 0, -1, -1});
  // The behaviours hear of every scroll-bar relayout; the first that handles it ends the chain.
  self->behavior_scrollbars_changed(v);
}

// The hooks a bar's change calls; no layout class so far needs them.
void element_class::on_hscrollbar_changed(html::element*, html::view*) const {}
void element_class::on_vscrollbar_changed(html::element*, html::view*) const {}
// Without behaviours nothing handles the notice.
bool element_class::behavior_scrollbars_changed(html::element*, html::view*) const { return false; }

}  // namespace html
