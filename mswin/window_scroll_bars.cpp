// mswin::window's native scroll bars: ranges with the client size as the page, positions, and
// whether a bar's range needs it. A change of either position lays the document out again and
// repaints, scrolling back to 0 included.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "mswin/window.h"
#include "pal/window/scroll_bars.h"

namespace mswin {

namespace {

gool::geom::point_t<int> client_size_of(pal::window_handle h) {
  pal::window_rect r;
  if (!pal::client_rect(h, r)) return {0, 0};
  return {r.width(), r.height()};
}

bool set_scroll_range(window& w, int bar, uint64_t range, bool disable_when_not_needed,
                      gool::geom::point_t<int>& client) {
  pal::window_handle h = w.hwnd();
  if (!h) return false;
  gool::geom::point_t<int> before = client_size_of(h);
  pal::scroll_info info;
  info.mask = pal::SIF_RANGE | pal::SIF_PAGE | (disable_when_not_needed ? pal::SIF_DISABLENOSCROLL : 0);
  if (before.x < 2 || before.y < 2) {
    pal::set_scroll_info(h, bar, info, false);  // min, max and page 0: the bar goes
  } else {
    info.min = int32_t(uint32_t(range));
    info.max = int32_t(uint32_t(range >> 32));
    info.page = uint32_t(bar == pal::SB_HORZ ? before.x : before.y);
    pal::set_scroll_info(h, bar, info, true);
  }
  client = client_size_of(h);
  return bar == pal::SB_HORZ ? client.y != before.y : client.x != before.x;
}

bool scroll_needed(pal::window_handle h, int bar, bool& needed) {
  pal::scroll_info info;
  info.mask = pal::SIF_PAGE | pal::SIF_RANGE;
  if (!h || !pal::get_scroll_info(h, bar, info)) return false;
  needed = int64_t(info.page) < int64_t(info.max) - info.min;
  return true;
}

}  // namespace

bool window::set_hscroll(uint64_t range, bool disable_when_not_needed, gool::geom::point_t<int>& client) {
  return set_scroll_range(*this, pal::SB_HORZ, range, disable_when_not_needed, client);
}

bool window::set_vscroll(uint64_t range, bool disable_when_not_needed, gool::geom::point_t<int>& client) {
  return set_scroll_range(*this, pal::SB_VERT, range, disable_when_not_needed, client);
}

int window::set_scroll_pos(int x, int y) {
  pal::window_handle h = hwnd();
  if (!h) return 0;
  gool::geom::point_t<int> before = scroll_pos();
  pal::scroll_info info;
  info.mask = pal::SIF_POS;
  info.pos = y;
  int vertical = pal::set_scroll_info(h, pal::SB_VERT, info, true);
  info.pos = x;
  int horizontal = pal::set_scroll_info(h, pal::SB_HORZ, info, true);
  // Any change counts, a move back to 0 as much as one away from it.
  if (horizontal == before.x && vertical == before.y) return horizontal;
  html::element* root = root_element.ptr();
  if (!root || !current_document()) return horizontal;
  tool::handle<html::element> hold(root);
  root->layout_at_size(this, client_size_of(h));
  refresh();
  reposition_child_windows();
  return horizontal;
}

gool::geom::point_t<int> window::scroll_pos() {
  pal::window_handle h = hwnd();
  gool::geom::point_t<int> out{0, 0};
  if (!h) return out;
  pal::scroll_info info;
  info.mask = pal::SIF_POS;
  if (pal::get_scroll_info(h, pal::SB_HORZ, info)) out.x = info.pos;
  info = {};
  info.mask = pal::SIF_POS;
  if (pal::get_scroll_info(h, pal::SB_VERT, info)) out.y = info.pos;
  return out;
}

bool window::hscroll_needed(bool& needed) { return scroll_needed(hwnd(), pal::SB_HORZ, needed); }
bool window::vscroll_needed(bool& needed) { return scroll_needed(hwnd(), pal::SB_VERT, needed); }

}  // namespace mswin
