// A paragraph's text flow built through the view from a parsed document on DejaVu Sans: the
// gathered text with its spans (nodes, node offsets, the atomic element's NUL), the break bytes
// and glyphs of the default backend, and lines broken at a width from the shaped advances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "html/layout/text_flow.h"
#include "html/layout/view_run_reader.h"
#include "html/view/view.h"
#include "tests/gool/d2d/shape_fixture.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using html::tflow::text_flow;

struct built {
  layout_test::page page;
  tool::handle<text_flow> flow{new text_flow};
  html::element* p = nullptr;

  explicit built(const std::string& markup) : page(markup) {
    page.view()->graphics_app = &shape_test::app();
    page.lay_out();
    html::current_view_scope scope(page.view());
    p = page.find("p");
    std::vector<html::node*> nodes;
    for (int i = 0; i < p->child_count(); ++i) nodes.push_back(p->child(i));
    ok = html::tflow::build_text_flow(page.view(), p, *flow,
                                     tool::slice<html::node*>(nodes.data(), nodes.size()));
    p->ldata = flow;
  }
  bool ok = false;
};

TEST(ParagraphFlow, BuiltThroughTheViewFromItsNodes) {
  built b("<p id=p style='font:16px DejaVu Sans'>Hello  <b id=b>world</b> <img id=i style='width:20px;height:10px'>!</p>");
  ASSERT_TRUE(b.ok);
  const text_flow& f = *b.flow;
  std::u16string text(f.text.head(), f.text.size());
  EXPECT_EQ(text, std::u16string(u"Hello world ") + char16_t(0) + u"!");
  struct expected {
    int32_t start, length, node_offset;
    const char* element;  // the id of the span's element, "" for the paragraph
  } spans[] = {{0, 6, 0, "p"}, {6, 5, 0, "b"}, {11, 1, 0, "p"}, {12, 1, 0, "i"}, {13, 1, 0, "p"}};
  ASSERT_EQ(f.spans.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    const html::tflow::text_span& s = f.spans[k];
    EXPECT_EQ(s.start, spans[k].start) << k;
    EXPECT_EQ(s.length, spans[k].length) << k;
    EXPECT_EQ(s.node_offset, spans[k].node_offset) << k;
    EXPECT_EQ(s.element(), b.page.find(spans[k].element)) << k;
    EXPECT_GT(s.glyph_count, 0) << k;
  }
  // One break byte per character: a break may follow "Hello ", none inside "world".
  ASSERT_EQ(f.breaks.size(), text.size());
  EXPECT_EQ(html::tflow::breaks::after(f.breaks[5]), html::tflow::breaks::can_break);
  EXPECT_EQ(html::tflow::breaks::after(f.breaks[7]), html::tflow::breaks::may_not_break);
  EXPECT_TRUE(f.is_space_at(5));
  EXPECT_FALSE(f.is_space_at(6));
}

TEST(ParagraphFlow, LinesBreakAtTheShapedWidths) {
  built b("<p id=p style='font:16px DejaVu Sans'>abc def</p>");
  ASSERT_TRUE(b.ok);
  text_flow& f = *b.flow;
  html::tflow::cursor from, space, end;
  f.seek(from, 0);
  f.seek(space, 3);
  f.seek(end, 7);
  float whole = f.width_between(from, end);
  float first = f.width_between(from, space);
  ASSERT_GT(whole, first);
  html::current_view_scope scope(b.page.view());
  b.page.view()->float_root = b.p;
  for (auto [width, lines] : {std::pair<int, size_t>{int(std::ceil(whole)), 1u}, {int(std::ceil(whole)) - 1, 2u}}) {
    f.width = f.client_width = width;
    int32_t height = f.layout_lines(b.page.view(), b.p);
    ASSERT_EQ(f.lines.size(), lines) << width;
    EXPECT_EQ(f.lines.last().text_end, 7);
    EXPECT_GT(height, 0);
  }
  EXPECT_EQ(f.lines[0].text_end, 4);  // the space stays on the first line
}

// Lines of a built flow laid out at a width.
int32_t lay_out(built& b, int width) {
  html::current_view_scope scope(b.page.view());
  b.page.view()->float_root = b.p;
  b.flow->width = b.flow->client_width = width;
  return b.flow->layout_lines(b.page.view(), b.p);
}

// The sum of the placed advances over a line's runs.
float placed_width(const text_flow& f, int32_t line) {
  float w = 0;
  for (const html::tflow::glyph_run& r : f.runs)
    if (r.line == line)
      for (int32_t g = r.first_glyph; g < r.first_glyph + r.glyph_count; ++g) w += f.line_advances[size_t(g)];
  return w;
}

TEST(ParagraphLines, LineHeightSplitsTheLeadingOverTheFontsAscentAndDescent) {
  for (int line_height : {0, 30, 40}) {
    std::string style = "font:16px DejaVu Sans";
    if (line_height) style += "; line-height:" + std::to_string(line_height) + "px";
    built b("<p id=p style='" + style + "'>abc def</p>");
    ASSERT_TRUE(b.ok);
    int32_t height = lay_out(b, 1000);
    const gool::font* font = b.flow->spans[0].font.ptr();
    ASSERT_NE(font, nullptr);
    int32_t a = font->ascent, d = font->descent;
    ASSERT_GT(a, 10);
    ASSERT_GT(d, 2);
    ASSERT_EQ(b.flow->lines.size(), 1u);
    int32_t baseline = line_height ? a + (line_height - d - a) / 2 : a;
    EXPECT_EQ(b.flow->lines[0].baseline, baseline) << line_height;
    EXPECT_EQ(b.flow->lines[0].height, line_height ? line_height : a + d) << line_height;
    EXPECT_EQ(height, b.flow->lines[0].height);
  }
}

TEST(ParagraphLines, JustifiedLinesFillTheWidthButTheLast) {
  built b("<p id=p style='font:16px DejaVu Sans; text-align:justify'>aa bbb cc dddd ee f ggg hh iiii jj k "
          "lll mm nnnn oo p qqq rr ssss tt</p>");
  ASSERT_TRUE(b.ok);
  lay_out(b, 200);
  const text_flow& f = *b.flow;
  ASSERT_GT(f.lines.size(), 2u);
  for (size_t line = 0; line + 1 < f.lines.size(); ++line)
    EXPECT_NEAR(placed_width(f, int32_t(line)), 200, 0.01) << line;
  int32_t last = int32_t(f.lines.size()) - 1;
  EXPECT_LT(placed_width(f, last), 190);
  EXPECT_EQ(f.runs[size_t(f.lines[size_t(last)].first_run)].x, 0);
}

TEST(ParagraphLines, RightToLeftStartsAtTheRight) {
  built b("<p id=p style='font:16px DejaVu Sans; direction:rtl'>abc</p>");
  ASSERT_TRUE(b.ok);
  lay_out(b, 200);
  ASSERT_EQ(b.flow->runs.size(), 1u);
  html::tflow::cursor from, to;
  b.flow->seek(from, 0);
  b.flow->seek(to, 3);
  EXPECT_FLOAT_EQ(b.flow->runs[0].x, 199 - b.flow->width_between(from, to));
}

TEST(ParagraphLines, OutOfFlowElementAtItsStaticPosition) {
  // Alone, it makes one empty line; after text, it stands where the text ends.
  built alone("<p id=p style='font:16px DejaVu Sans'><img id=a style='position:absolute;width:5px;height:5px'></p>");
  ASSERT_TRUE(alone.ok);
  EXPECT_EQ(lay_out(alone, 100), 0);
  ASSERT_EQ(alone.flow->lines.size(), 1u);
  EXPECT_EQ(alone.flow->lines[0].text_end, 1);
  EXPECT_TRUE(alone.flow->runs.is_empty());

  built after("<p id=p style='font:16px DejaVu Sans'>ab <img id=a style='position:absolute;width:5px;height:5px'></p>");
  ASSERT_TRUE(after.ok);
  lay_out(after, 100);
  ASSERT_EQ(after.flow->lines.size(), 1u);
  html::tflow::cursor from, to;
  after.flow->seek(from, 0);
  after.flow->seek(to, 3);
  html::element* a = after.page.find("a");
  EXPECT_EQ(a->ldata->x, int(std::floor(after.flow->width_between(from, to))));
  EXPECT_EQ(a->ldata->y, 0);
}

}  // namespace
