// The text painter over the arithmetic analysis (10 px per character; a 10 px font has ascent 8
// and descent 2): glyph runs and fills as one call log on the recording surface — text colours
// and the block's colour override, right-to-left order, baselines by vertical-align, selections
// and compositions, the text paint filter, inline backgrounds, decorations, and the end, start and
// path ellipses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gool/font.h"
#include "html/dom/element.h"
#include "html/layout/text_block.h"
#include "html/paint/text_painter.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/text_block_fixture.h"
#include "tool/utf8.h"

namespace {

using strings = std::vector<std::string>;
using html::text_block;
using html::text_selection_colors;

// A font that knows every BMP character as the glyph of its own code, as the analysis shapes.
struct coded_font : gool::font {
  using gool::font::font;
  uint16_t glyph_index(uint32_t c) const override { return c < 0x10000 ? uint16_t(c) : 0; }
};

// The analysis of the layout tests, with coded fonts, writing each glyph run it is asked to draw
// into the recording surface's call log.
struct painting_app : layout_test::fake_analysis_app {
  tool::handle<gool::font> create_font(tool::wchars family, float size, int weight, bool italic,
                                       bool design) override {
    tool::handle<gool::font> f(new coded_font(family, weight, italic, size, design));
    f->ascent = int(size * 0.8f + 0.5f);
    f->descent = int(size * 0.2f + 0.5f);
    f->x_height = int(size * 0.5f + 0.5f);
    return f;
  }
  bool draw_glyph_run(html::view*, gool::graphics* g, html::tflow::text_flow* flow,
                      const html::tflow::glyph_run& run, gool::pointf at, gool::argb color,
                      const gool::element_style* words) override {
    auto* rec = dynamic_cast<gool_test::recording_graphics*>(g);
    if (!rec || !flow) return false;
    std::u16string text;
    for (int32_t i = 0; i < run.glyph_count; ++i) text += char16_t(flow->glyph_indices.at(run.first_glyph + i));
    tool::string u = tool::to_utf8(tool::wchars(text.data(), text.size()));
    std::string call = "glyphs '" + std::string(u.c_str(), u.length()) + "' " + gool_test::pt(at) + " " +
                       gool_test::hex(color);
    // Shadows as the backend gets them: offset, blur and own colour (or "text" for the text's).
    for (const gool::text_shadow& s : words ? words->text_shadows() : tool::slice<gool::text_shadow>()) {
      call += " shadow " + gool_test::pt({s.x, s.y}) + " " + gool_test::num(s.blur) + " " +
              (s.has_color ? gool_test::hex(s.color) : std::string("text"));
    }
    rec->calls.push_back(call);
    return true;
  }
};

struct painting_app_holder {
  painting_app app;
};

struct paint_page : painting_app_holder, layout_test::page {
  explicit paint_page(const std::string& markup) : page(markup) {
    view()->graphics_app = &app;
    lay_out();
  }
  text_block::layout_data* flow(const char* id) { return text_block::data_of(find(id)); }
  void size(const char* id, int width, int height) {
    html::current_view_scope scope(view());
    html::element* e = find(id);
    html::ensure_styled(e, view());
    e->layout_width(view(), width);
    e->layout_height(view(), height);
  }
  // The calls of painting the block's flow at the origin.
  strings paint(const char* id, const text_selection_colors* colors = nullptr, gool::point origin = {0, 0},
                gool_test::recording_graphics* into = nullptr) {
    gool_test::recording_graphics own(200, 60);
    gool_test::recording_graphics& g = into ? *into : own;
    html::current_view_scope scope(view());
    text_block::draw_text(view(), &g, find(id), *flow(id), origin, colors);
    return g.take();
  }
};

const std::string font = "margin:0;padding:0;font:10px x;";

std::string block(const char* id, const std::string& style, const std::string& content,
                  const char* attributes = "") {
  return std::string("<p id=") + id + " " + attributes + " style='" + font + style + "'>" + content + "</p>";
}

// Selection colours in the engine's encoding (alpha inverted): blue behind white text.
text_selection_colors selection(int32_t start, int32_t end, uint32_t text = 0x00FFFFFFu) {
  text_selection_colors c;
  c.background = 0x00D77800u;
  c.overlay = 0x7FD77800u;
  c.text = text;
  c.selected_start = start;
  c.selected_end = end;
  return c;
}

TEST(TextPainter, ColoursOverrideAndDirection) {
  paint_page pg(block("p", "color:blue", "ab<span style='color:red'>cd</span><i>ef</i>") +
                block("r", "direction:rtl", "ab<b>cd</b>"));
  pg.size("p", 100, 10);
  pg.size("r", 100, 10);
  EXPECT_EQ(pg.paint("p"), (strings{"glyphs 'ab' 0,8 ff0000ff", "glyphs 'cd' 20,8 ffff0000",
                                    "glyphs 'ef' 40,8 ff0000ff"}));
  // The override colours only the runs styled by the block's own style: the inline children keep
  // theirs, inherited or not.
  pg.flow("p")->color_override = gool::direct_word(0xFF00FF00u);
  EXPECT_EQ(pg.paint("p"), (strings{"glyphs 'ab' 0,8 ff00ff00", "glyphs 'cd' 20,8 ffff0000",
                                    "glyphs 'ef' 40,8 ff0000ff"}));
  // Right to left: the runs from the last to the first.
  // Right to left: the runs from the last (the visual start, on the right) to the first.
  EXPECT_EQ(pg.paint("r"), (strings{"glyphs 'ab' 99,8 ff000000", "glyphs 'cd' 79,8 ff000000"}));
}

TEST(TextPainter, AColourChangeRepaintsWithoutRelayout) {
  // A colour is a repaint-level change: the laid-out runs stay, and the next paint shows the new
  // colour of the block and of an inline child.
  paint_page pg("<style>p.on, p.on span { color: red }</style>" +
                block("p", "", "ab<span style='color:blue'>cd</span>"));
  pg.size("p", 100, 10);
  EXPECT_EQ(pg.paint("p"), (strings{"glyphs 'ab' 0,8 ff000000", "glyphs 'cd' 20,8 ff0000ff"}));
  const void* runs = pg.flow("p")->runs.head();
  html::element* p = pg.find("p");
  p->attributes.set(html::attribute_names::a_class, tool::wstring(u"on"));
  p->restyle_now(pg.view());
  ASSERT_EQ(pg.flow("p")->runs.head(), runs);
  EXPECT_EQ(pg.paint("p"), (strings{"glyphs 'ab' 0,8 ffff0000", "glyphs 'cd' 20,8 ff0000ff"}));
}

TEST(TextPainter, TextShadowsReachTheBackendInListOrderAndPixels) {
  // Lengths in pixels of the run's element (1em = 10 px), a shadow without colour takes the
  // text's; an inline child inherits the list, "none" clears it.
  paint_page pg(block("p", "text-shadow: 3px 3px 0 #f00, 1em -2px 0.5em", "ab<b>cd</b><i style='text-shadow:none'>ef</i>"));
  pg.size("p", 100, 10);
  const std::string both = " shadow 3,3 0 ffff0000 shadow 10,-2 5 text";
  EXPECT_EQ(pg.paint("p"), (strings{"glyphs 'ab' 0,8 ff000000" + both, "glyphs 'cd' 20,8 ff000000" + both,
                                    "glyphs 'ef' 40,8 ff000000"}));
}

TEST(TextPainter, OnlyLinesNearTheClipBoxArePainted) {
  // Thirty lines of 10 px, painted 100 px up on a 60 px surface: lines 10 to 15 show. Lines a
  // line's height and two font sizes away may still reach the box; the rest are not drawn.
  std::string text;
  for (int i = 0; i < 30; ++i) text += "L" + std::to_string(i) + "\n";
  paint_page pg(block("p", "white-space:pre", text));
  pg.size("p", 100, 300);
  ASSERT_EQ(pg.flow("p")->lines.size(), 30u);
  strings calls = pg.paint("p", nullptr, {0, -100});
  std::string painted;
  for (const std::string& c : calls) painted += c.substr(0, c.find(' ', 8)) + ";";
  for (int shown = 10; shown <= 15; ++shown)
    EXPECT_NE(painted.find("'L" + std::to_string(shown) + "'"), std::string::npos) << painted;
  EXPECT_EQ(painted.find("'L0'"), std::string::npos) << painted;
  EXPECT_EQ(painted.find("'L29'"), std::string::npos) << painted;
  EXPECT_LT(calls.size(), 16u);
}

TEST(TextPainter, BaselinesByVerticalAlign) {
  paint_page pg(block("p", "", "ab<span id=s>cd</span>"));
  pg.size("p", 100, 10);
  struct row {
    uint8_t code;
    int32_t height;
    int want;  // the baseline of the span's run
  } rows[] = {
      {1, 30, 8}, {7, 30, 8},            // top, text-top: the ascent
      {2, 30, 18}, {2, 29, 17},           // middle: 8 + (h - 2 - 8) / 2
      {2, 5, 6},                          // truncated towards zero: 8 + (-5 / 2)
      {3, 30, 28}, {8, 30, 28},           // bottom, text-bottom: h - descent
      {6, 30, 20}, {0, 30, 20}, {9, 30, 20},  // the line's baseline
  };
  for (const row& r : rows) {
    html::text_block::layout_data* d = pg.flow("p");
    ASSERT_EQ(d->runs.size(), 2u);
    d->lines[0].height = r.height;
    d->lines[0].baseline = 20;
    d->runs[1].valign = r.code;
    gool_test::recording_graphics tall(200, 200);  // the line at y 100 lies inside the surface
    strings calls = pg.paint("p", nullptr, {0, 100}, &tall);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "glyphs 'cd' 20," + std::to_string(100 + r.want) + " ff000000")
        << int(r.code) << " " << r.height;
  }
}

TEST(TextPainter, SelectionParts) {
  paint_page pg(block("p", "", "hello world"));
  pg.size("p", 200, 10);
  // Three parts; the selected one over the full line height, in the selection's text colour.
  text_selection_colors c = selection(2, 7);
  EXPECT_EQ(pg.paint("p", &c), (strings{"glyphs 'he' 0,8 ff000000", "fill_rect ff0078d7 20 0 69 9",
                                        "glyphs 'llo w' 20,8 ffffffff", "glyphs 'orld' 70,8 ff000000"}));
  // A text colour of alpha 0 keeps the run's own.
  c = selection(2, 7, 0xFF000000u);
  EXPECT_EQ(pg.paint("p", &c)[2], "glyphs 'llo w' 20,8 ff000000");
  // An empty selection paints plain text; so does one that ends before the run.
  c = selection(3, 3);
  EXPECT_EQ(pg.paint("p", &c), (strings{"glyphs 'hello world' 0,8 ff000000"}));
}

TEST(TextPainter, CompositionBar) {
  paint_page pg(block("p", "", "hello"));
  pg.size("p", 200, 10);
  text_selection_colors c = selection(0, 0);
  c.composition_start = 1;
  c.composition_end = 3;
  // The bar: the line's bottom row and the row below it, under the composed glyphs only.
  EXPECT_EQ(pg.paint("p", &c, {0, 20}),
            (strings{"glyphs 'h' 0,28 ff000000", "glyphs 'el' 10,28 ff000000", "fill_rect ff0078d7 10 29 29 30",
                     "glyphs 'lo' 30,28 ff000000"}));
}

TEST(TextPainter, FilterPaintsOnlySelectedText) {
  paint_page pg(block("p", "", "<b style='background:#00ff00;text-decoration:underline'>one</b> two three"));
  pg.size("p", 200, 10);
  text_selection_colors c = selection(4, 7);
  for (int32_t filter : {0, -1, 255}) {
    pg.view()->text_paint_filter = filter;
    EXPECT_EQ(pg.paint("p", &c).size(), 7u) << filter;  // background, glyphs, underline, then 3 parts
  }
  // Filter 1: neither the unselected run (no text, background or decoration) nor the unselected
  // parts of the selected one.
  pg.view()->text_paint_filter = 1;
  EXPECT_EQ(pg.paint("p", &c), (strings{"fill_rect ff0078d7 40 0 69 9", "glyphs 'two' 40,8 ffffffff"}));
  // Nothing selected: nothing painted.
  EXPECT_EQ(pg.paint("p"), strings{});
  pg.view()->text_paint_filter = 255;
}

TEST(TextPainter, InlineBackgroundsAndDecorations) {
  paint_page pg(block("p", "background:#ff0000", "ab<span style='background:#00ff00'>cd</span>ef") +
                block("u", "font-size:16px;text-decoration:underline", "ab") +
                block("c", "color:blue;text-decoration:overline;text-decoration-color:currentcolor", "ab") +
                block("o", "color:blue;text-decoration:overline", "ab"));
  for (const char* id : {"p", "c", "o"}) pg.size(id, 100, 10);
  pg.size("u", 100, 20);
  // The span's colour behind its own runs, from the ascent to the descent; the block's own
  // background is its background layer's, not painted again behind its text.
  EXPECT_EQ(pg.paint("p"), (strings{"glyphs 'ab' 0,8 ff000000", "fill_rect ff00ff00 20 0 39 9",
                                    "glyphs 'cd' 20,8 ff000000", "glyphs 'ef' 40,8 ff000000"}));
  // One style shared by the bold text of two spans: the background is still each one's own.
  paint_page shared(block("s", "", "<span style='background:#00ff00'><b>x</b></span><span><b>y</b></span>"));
  shared.size("s", 100, 10);
  html::text_block::layout_data* d = shared.flow("s");
  ASSERT_EQ(d->runs.size(), 2u);
  d->runs[1].style = d->runs[0].style;
  EXPECT_EQ(shared.paint("s"), (strings{"fill_rect ff00ff00 0 0 9 9", "glyphs 'x' 0,8 ff000000",
                                        "glyphs 'y' 10,8 ff000000"}));
  // 16 px text: a 2-pixel underline (ceil(16 / 15)) two rows below the baseline... at y + t.
  strings u = pg.paint("u");
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[1], "fill_rect ff000000 0 15 19 16");
  // currentcolor is the element's colour; without a colour the lines take the text pixel, the
  // override's when there is one.
  pg.flow("c")->color_override = gool::direct_word(0xFF00FF00u);
  pg.flow("o")->color_override = gool::direct_word(0xFF00FF00u);
  EXPECT_EQ(pg.paint("c"), (strings{"glyphs 'ab' 0,8 ff00ff00", "fill_rect ff0000ff 0 0 19 0"}));
  EXPECT_EQ(pg.paint("o"), (strings{"glyphs 'ab' 0,8 ff00ff00", "fill_rect ff00ff00 0 0 19 0"}));
}

TEST(TextPainter, OneWaveOverTwoRuns) {
  const std::string wavy = "text-decoration:underline wavy;text-decoration-color:#ff0000";
  paint_page pg(block("a", wavy, "abcd") + block("b", wavy, "ab<span>cd</span>"));
  pg.size("a", 100, 10);
  pg.size("b", 100, 10);
  gool_test::recording_graphics one(60, 20), two(60, 20);
  pg.paint("a", nullptr, {3, 2}, &one);
  pg.paint("b", nullptr, {3, 2}, &two);
  int inked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      EXPECT_EQ(one.pixel(x, y), two.pixel(x, y)) << x << "," << y;
      if (one.pixel(x, y)) ++inked;
    }
  EXPECT_GT(inked, 20);
}

TEST(TextPainter, Ellipses) {
  const std::string nowrap = "white-space:nowrap;overflow:hidden;width:130px;";
  paint_page pg(block("path", nowrap + "text-overflow:path-ellipsis", "C:\\dir\\file.txt") +
                block("none", nowrap + "text-overflow:path-ellipsis", "abcdefghijklmno") +
                block("end", nowrap + "text-overflow:ellipsis", "abcdefgh<b>ijklmno</b>") +
                block("fits", nowrap + "text-overflow:ellipsis", "abcdefgh") +
                block("rtl", nowrap + "text-overflow:ellipsis;direction:rtl", "abcdefgh<b>ijklmno</b>"));
  for (const char* id : {"path", "none", "end", "fits", "rtl"}) pg.size(id, 130, 10);
  const std::string dots = "\xE2\x80\xA6";
  // The tail from the last backslash kept at the right edge; the head ends with the ellipsis.
  EXPECT_EQ(pg.paint("path"), (strings{"glyphs 'C:\\' 0,8 ff000000", "glyphs '" + dots + "' 30,8 ff000000",
                                       "glyphs '\\file.txt' 40,8 ff000000"}));
  // Without a separator: the end ellipsis, 0.85 em (8.5 px) kept for the character.
  EXPECT_EQ(pg.paint("none"),
            (strings{"glyphs 'abcdefghijkl' 0,8 ff000000", "glyphs '" + dots + "' 120,8 ff000000"}));
  // The run that crosses the limit is cut; the runs before it are whole.
  EXPECT_EQ(pg.paint("end"), (strings{"glyphs 'abcdefgh' 0,8 ff000000", "glyphs 'ijkl' 80,8 ff000000",
                                      "glyphs '" + dots + "' 120,8 ff000000"}));
  EXPECT_EQ(pg.paint("fits"), (strings{"glyphs 'abcdefgh' 0,8 ff000000"}));
  // Right to left, its lines 20 px wider than the box: moved left by the difference so that the
  // start shows; from the visual start, the runs that clear the reserve whole, the one that
  // crosses it cut, the ellipsis to the left of what is left of it.
  EXPECT_EQ(pg.paint("rtl"), (strings{"glyphs 'abcdefgh' 129,8 ff000000", "glyphs 'ijkl' 49,8 ff000000",
                                      "glyphs '" + dots + "' 8,8 ff000000"}));
}

TEST(TextPainter, LastLineEllipsis) {
  const std::string clamp = "overflow:hidden;text-overflow:ellipsis;height:20px;";
  paint_page pg(block("cut", clamp + "width:45px", "aaaa bbbb cccc") +
                block("short", clamp + "width:100px", "aaaa bbbb cccc dddddddddd"));
  pg.size("cut", 45, 20);
  pg.size("short", 100, 20);
  const std::string dots = "\xE2\x80\xA6";
  // Two lines fit: the first is painted whole, the second ends with the ellipsis, the third goes.
  EXPECT_EQ(pg.paint("cut"), (strings{"glyphs 'aaaa' 0,8 ff000000", "glyphs 'bbb' 0,18 ff000000",
                                      "glyphs '" + dots + "' 30,18 ff000000"}));
  // A last line short of the reserve still shows that text follows.
  EXPECT_EQ(pg.paint("short"), (strings{"glyphs 'aaaa bbbb' 0,8 ff000000", "glyphs 'cccc' 0,18 ff000000",
                                        "glyphs '" + dots + "' 40,18 ff000000"}));
}

TEST(TextPainter, SelectedInlineBox) {
  paint_page pg(block("p", "", "ab<span id=box style='display:inline-block;width:20px;height:10px'></span>cd"));
  pg.size("p", 200, 10);
  text_selection_colors c = selection(0, 5);
  strings calls = pg.paint("p", &c, {5, 0});
  html::current_view_scope scope(pg.view());
  const gool::rect b = pg.find("box")->border_box(pg.view(), 1);
  ASSERT_EQ(b.right - b.left, 19);
  // The box's column over the line (12 px: the box stands on the baseline) in the selection
  // colour, the box painted (it draws nothing of its own), then the half-opaque overlay over its
  // border box.
  const std::string overlay = "fill_rect 800078d7 " + gool_test::box({b.left + 5, b.top, b.right + 5, b.bottom});
  EXPECT_EQ(calls, (strings{"fill_rect ff0078d7 5 0 24 11", "glyphs 'ab' 5,10 ffffffff",
                            "fill_rect ff0078d7 25 0 44 11", overlay, "fill_rect ff0078d7 45 0 64 11",
                            "glyphs 'cd' 45,10 ffffffff"}));
  // Not wholly selected: painted as it is.
  c = selection(0, 2);
  calls = pg.paint("p", &c, {5, 0});
  EXPECT_EQ(std::count(calls.begin(), calls.end(), overlay), 0);
}

TEST(TextPainter, RunListHoldsSixtyFourBeforeItAllocates) {
  html::text_painter::run_list runs;
  for (int i = 0; i < 64; ++i) {
    html::tflow::glyph_run r;
    r.first_glyph = i;
    runs.push(r);
  }
  EXPECT_FALSE(runs.allocated());
  html::tflow::glyph_run r;
  r.first_glyph = 64;
  runs.push(r);
  EXPECT_TRUE(runs.allocated());
  ASSERT_EQ(runs.size(), 65u);
  for (int i = 0; i < 65; ++i) EXPECT_EQ(runs[size_t(i)].first_glyph, i);
}

}  // namespace
