// Fuzzes popup placement geometry. The input is whitespace-separated integers, in order: the
// anchor (left top right bottom), the popup size (w h), margins (l t r b), shadow outsets
// (l t r b), the work area (l t r b), the view origin (x y), the point (x y), the placement word,
// the mode, the direction (non-zero rtl) and the style's anchor and popup points; missing numbers
// are 0. No arithmetic may overflow; with margins and outsets 0, modes 1 and 2 must place a known
// code's popup inside a non-empty work area.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "html/view/popup_place.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The next integer of the text (its magnitude held below 2^41); 0 when none is left.
int64_t next_number(const std::string& text, size_t& at) {
  while (at < text.size() && text[at] != '-' && (text[at] < '0' || text[at] > '9')) ++at;
  if (at >= text.size()) return 0;
  bool negative = text[at] == '-';
  if (negative) ++at;
  int64_t v = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    if (v < (int64_t(1) << 40)) v = v * 10 + (text[at] - '0');
    ++at;
  }
  return negative ? -v : v;
}

bool inside(const gool::geom::rect_t<int>& r, const gool::geom::rect_t<int>& w) {
  return r.left >= w.left && r.top >= w.top && r.right <= w.right && r.bottom <= w.bottom;
}

bool known_code(uint32_t word) {
  if ((word >> 16) & 0xF) return true;
  switch (word) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 18: case 20: case 22: case 23: case 24: case 25: case 32:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  // Numbers saturated to 32 bits; the placement word wraps to its 32 bits.
  auto n = [&]() {
    int64_t v = next_number(text, at);
    return int(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
  };

  html::popup_geometry g;
  g.anchor = {n(), n(), n(), n()};
  g.size = {n(), n()};
  for (int32_t& m : g.margins) m = n();
  for (int32_t& s : g.shadow) s = n();
  g.work = {n(), n(), n(), n()};
  g.origin = {n(), n()};
  g.point = {n(), n()};
  g.placement = uint32_t(uint64_t(next_number(text, at)));
  g.mode = n();
  g.rtl = n() != 0;
  g.style_anchor_point = n();
  g.style_popup_point = n();

  html::popup_spot s = html::place_popup_geometry(g);
  html::popup_available_size(g.placement, g.anchor, g.work);

  constexpr int limit = 16777216;
  bool plain = true;
  for (int k = 0; k < 4; ++k) plain = plain && g.margins[k] == 0 && g.shadow[k] == 0;
  bool area_in_range = !g.work.empty() && g.work.left >= -limit && g.work.top >= -limit &&
                       g.work.right <= limit && g.work.bottom <= limit;
  uint32_t word = g.placement;
  if (g.style_anchor_point > 0) {
    int32_t k = g.style_popup_point;
    word = uint32_t(g.style_anchor_point) | uint32_t(k > 0 && k <= 15 ? k : 0) << 16;
  }
  if (plain && area_in_range && (g.mode == 1 || g.mode == 2) && known_code(word)) {
    check(s.placed);
    check(inside(s.window, g.work));
    check(s.window == s.border);
  }
  return 0;
}
