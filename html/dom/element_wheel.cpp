// Whether a wheel turn belongs to an element rather than to the scroller around it: controls that
// step on the wheel (the slider) take it only when they hold the focus or nothing could scroll.
#include "html/dom/element.h"
#include "html/view/element_scrolling.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr int overflow_scrolls = 2;  // auto, scroll and the kinds after them

bool scrolls(html::element* e, html::view* v) {
  return (element_scrolling::overflow_y(e, v) >= overflow_scrolls && element_scrolling::can_scroll_y(e, v)) ||
         (element_scrolling::overflow_x(e, v) >= overflow_scrolls && element_scrolling::can_scroll_x(e, v));
}

}  // namespace

bool element::takes_wheel(html::view* v) {
  if (!v) return false;
  html::element* focus = v->focus_element.ptr();
  if (focus && focus->is_inside(this, true)) return true;
  for (html::element* p = layout_parent(v); p; p = p->layout_parent(v))
    if (scrolls(p, v)) return false;
  return true;
}

}  // namespace html
