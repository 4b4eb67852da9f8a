// Scroll-bar part scenes: arrow buttons, track pieces, thumbs and the corner, each painted on its
// own through the part painter from the computed style of a styled element, as the scroll bars
// of a scrolled box paint them.
#include <string>
#include <vector>

#include "gool/graphics.h"
#include "gool/stock_image.h"
#include "html/paint/scrollbar_parts.h"
#include "tools/scenes/html/decor_page.h"
#include "tools/scenes/scene.h"

namespace {

using rect = gool::geom::rect_t<int>;
using std::string;

// One style per part and state; the elements only carry the styles, they are not painted. The
// buttons' arrows are the stock glyphs, set on their styles by hand (drawn in `color`).
const char* const part_styles = R"(
html, body { margin: 0; padding: 0 }
div { width: 10px; height: 10px }
.button { background-color: #e6e6e6; border: 1px solid #c4c4c4; color: #5a5a5a;
          foreground-repeat: no-repeat; foreground-position: 50% 50% }
.track { background-color: #f2f2f2 }
.thumb { background-color: #b4b4b4; border: 2px solid #f2f2f2; border-radius: 6px; background-clip: padding-box }
.corner { background-color: #e6e6e6 }
.hover.button { background-color: #dce8f8; border-color: #7c9ed4; color: #1e4a90 }
.hover.thumb { background-color: #8c8c8c }
.pressed.button { background-color: #9cb8e4; border-color: #4a78c0; color: #0c2450 }
.pressed.thumb { background-color: #5a5a5a }
.pressed.track { background-color: #d2d2d2 }
.disabled.button { color: #c8c8c8 }
.disabled.track { background-color: #f8f8f8 }
.slim { background-color: #3070c0; border-radius: 3px; padding: 2px; background-clip: content-box;
        box-shadow: 0 0 3px rgba(0,0,0,0.6) }
.framed { background-color: #70a040; border: 3px solid #305010; box-sizing: border-box }
)";

const char* const states[] = {"", "hover", "pressed", "disabled"};
const char* const kinds[] = {"up", "down", "left", "right", "track", "thumb", "corner"};

string element_id(int state, const string& kind) { return kind + "_" + std::to_string(state); }

string markup() {
  string body;
  for (int s = 0; s < 4; ++s)
    for (const char* kind : kinds) {
      const string k = kind;
      string cls = k == "track" || k == "thumb" || k == "corner" ? k : "button " + k;
      if (*states[s]) cls += string(" ") + states[s];
      body += "<div id=" + element_id(s, k) + " class='" + cls + "'></div>";
    }
  body += "<div id=slim class=slim></div><div id=framed class=framed></div><div id=scroller></div>";
  return "<html><head><style>" + string(part_styles) + "</style></head><body>" + body + "</body></html>";
}

struct part {
  string id;
  rect r;
};

// The parts of a 140 x 140 scrolled box at (x, y) in one state: a vertical bar on the right, a
// horizontal bar at the bottom (17 pixels each) and the corner between them. The thumbs of the
// pressed box sit further along, the pressed track piece being the one before them; a disabled
// bar has no thumb, its track filling the space between the buttons.
std::vector<part> bars(int state, int x, int y) {
  auto id = [&](const char* kind) { return element_id(state, kind); };
  const int end = 139, bar = 17, inner = end - bar;  // inner: the last row/column before the bars
  const int thumb_at = state == 2 ? 55 : 35, thumb_len = 40;
  std::vector<part> out;
  // Vertical bar: up button, tracks around the thumb, down button.
  const int vx = x + inner + 1;
  out.push_back({id("up"), {vx, y, x + end, y + bar - 1}});
  out.push_back({id("down"), {vx, y + inner - bar + 1, x + end, y + inner}});
  // Horizontal bar: left button, tracks around the thumb, right button.
  const int hy = y + inner + 1;
  out.push_back({id("left"), {x, hy, x + bar - 1, y + end}});
  out.push_back({id("right"), {x + inner - bar + 1, hy, x + inner, y + end}});
  if (state == 3) {
    out.push_back({id("track"), {vx, y + bar, x + end, y + inner - bar}});
    out.push_back({id("track"), {x + bar, hy, x + inner - bar, y + end}});
  } else {
    out.push_back({id("track"), {vx, y + bar, x + end, y + thumb_at - 1}});
    out.push_back({element_id(state == 2 ? 0 : state, "track"),
                   {vx, y + thumb_at + thumb_len, x + end, y + inner - bar}});
    // The track runs on under the thumb, whose rounded corners show it.
    out.push_back({element_id(state == 2 ? 0 : state, "track"), {vx, y + thumb_at, x + end, y + thumb_at + thumb_len - 1}});
    out.push_back({id("thumb"), {vx, y + thumb_at, x + end, y + thumb_at + thumb_len - 1}});
    out.push_back({id("track"), {x + bar, hy, x + thumb_at - 1, y + end}});
    out.push_back({element_id(state == 2 ? 0 : state, "track"),
                   {x + thumb_at + thumb_len, hy, x + inner - bar, y + end}});
    out.push_back({element_id(state == 2 ? 0 : state, "track"), {x + thumb_at, hy, x + thumb_at + thumb_len - 1, y + end}});
    out.push_back({id("thumb"), {x + thumb_at, hy, x + thumb_at + thumb_len - 1, y + end}});
  }
  out.push_back({id("corner"), {vx, hy, x + end, y + end}});
  return out;
}

// Four scrolled boxes, left to right: normal (grey arrows, a rounded grey thumb inset in the track
// by a track-coloured border), hover (blue-tinted buttons with blue arrows, a darker thumb),
// pressed (deep blue buttons, the darkest thumb further along, the track piece before it darker)
// and disabled (light grey arrows, no thumb). Below, a slim blue overlay thumb drawn inside its
// 2-pixel padding with a soft shadow, and a green thumb under border-box sizing, which draws no
// border (a flat green bar).
png_io::picture scrollbar_parts() {
  constexpr int width = 4 * 150 + 10, height = 230;
  scenes::decor_page page(markup(), width, height);
  html::current_view_scope scope(page.view);
  html::element* scroller = page.find(u"scroller");
  for (int s = 0; s < 4; ++s)
    for (const char* kind : {"up", "down", "left", "right"}) {
      const string id = element_id(s, kind);
      if (html::element* e = page.find(std::u16string(id.begin(), id.end()).c_str()))
        page.own_style(e).foreground.image.base = gool::stock_image::get(tool::chars(("arrow-" + string(kind)).c_str()));
    }
  std::vector<part> parts;
  for (int s = 0; s < 4; ++s) {
    std::vector<part> box = bars(s, 10 + s * 150, 10);
    parts.insert(parts.end(), box.begin(), box.end());
  }
  parts.push_back({"slim", {20, 170, 29, 219}});
  parts.push_back({"slim", {50, 200, 149, 209}});
  parts.push_back({"framed", {180, 180, 299, 196}});

  tool::handle<gool::bitmap> b(new gool::bitmap({width, height}, true));
  {
    tool::handle<gool::graphics> g = scenes::decor_page::app()->create_bitmap_bits_graphics(b, 0xFFFFFFFF, true);
    if (g)
      for (const part& p : parts) {
        const std::u16string id(p.id.begin(), p.id.end());
        html::element* e = page.find(id.c_str());
        const html::style* s = e ? e->used_style(page.view, nullptr, 1) : nullptr;
        if (s) html::draw_scrollbar_part(*s, page.view, g, p.r, scroller);
      }
  }
  return {width, height, std::vector<uint32_t>(b->pixels(), b->pixels() + size_t(width) * size_t(height))};
}

scenes::registrar scrollbar_scene({"scrollbar_parts",
                                   "scroll-bar parts painted one by one: boxes with normal, hover, pressed and "
                                   "disabled bars (arrow buttons, track pieces, rounded thumbs, corners), a slim "
                                   "shadowed overlay thumb and a border-box thumb without borders",
                                   scrollbar_parts});

}  // namespace
