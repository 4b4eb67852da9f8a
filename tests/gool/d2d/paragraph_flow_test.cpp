// A paragraph's text flow built through the view from a parsed document on DejaVu Sans: the
// gathered text with its spans (nodes, node offsets, the atomic element's NUL), the break bytes
// and glyphs of the default backend, and lines broken at a width from the shaped advances.
#include <gtest/gtest.h>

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

}  // namespace
