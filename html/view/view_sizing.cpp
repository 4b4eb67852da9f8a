// The view's answer to a window rectangle the user drags: the window's aspect ratio for the client
// area, else the root's minimum and maximum sizes against the monitor's work area.
#include <algorithm>
#include <cmath>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "html/view/window_sizing.h"

namespace html {

namespace {

int within(int v, int high) { return high <= 0 ? 0 : std::clamp(v, 0, high); }

}  // namespace

bool view::on_sizing(int edge, gool::geom::rect_t<int>& r) {
  int mode = sizing_mode();
  tool::handle<html::document> d(current_document());
  if ((mode != 1 && mode != 2) || !d) return false;
  gool::geom::rect_t<int> m = frame_margins();

  double ratio = aspect_ratio();
  if (std::isfinite(ratio) && ratio > 0.1) {
    gool::geom::rect_t<int> c{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
    keep_aspect_ratio(edge, c, ratio);
    r = {c.left - m.left, c.top - m.top, c.right + m.right, c.bottom + m.bottom};
    return true;
  }

  if (!is_resizable()) return false;
  html::style* s = d->style(this, nullptr, 1);
  if (!s || !s->width.is_set() || !s->min_width.is_set()) return false;

  gool::geom::rect_t<int> work = monitor_work_area(r);
  int usable_w = work.empty() ? 0 : work.width();
  int usable_h = work.empty() ? 0 : work.height();
  html::element::sides insets = d->outer_insets();
  int around_x = m.left + insets.at[0] + insets.at[2] + m.right;
  int around_y = m.top + insets.at[1] + insets.at[3] + m.bottom;

  limit_window_width(edge, r, around_x + within(d->used_min_width(this), usable_w),
                     around_x + within(d->used_max_width(this), usable_w));

  // The heights the root allows at the width the rectangle now gives; its width comes back after.
  int previous = d->size().x;
  d->set_width(this, std::max(0, r.width() - m.left - m.right));
  int min_h = within(d->used_min_height(this), usable_h);
  int max_h = within(d->used_max_height(this), usable_h);
  d->set_width(this, previous);

  limit_window_height(edge, r, around_y + min_h, around_y + max_h);
  return true;
}

}  // namespace html
