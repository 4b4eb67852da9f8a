// An SVG document shown by a view: it is laid out at the client size as its drawing, paints its
// shapes through the viewBox, and answers hit tests with the shape under the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/svg_document.h"
#include "html/view/offscreen_view.h"
#include "tests/html/svg/svg_fixture.h"

namespace {

// Recording paths, and recording surfaces over the view's bitmap (the last one kept).
class surface_app : public svg_test::path_app {
 public:
  tool::handle<gool_test::recording_graphics> last;
  tool::handle<gool::graphics> create_bitmap_bits_graphics(gool::bitmap* b, gool::argb, bool) override {
    last = new gool_test::recording_graphics(b->size().x, b->size().y);
    return last.ptr();
  }
};

struct svg_view {
  tool::handle<surface_app> app{new surface_app()};
  tool::handle<html::offscreen_view> view{new html::offscreen_view(nullptr, {200, 100}, {96, 96})};
  tool::handle<html::svg_document> doc{new html::svg_document(tool::chars("file:///t/pic.svg"))};

  explicit svg_view(const std::string& markup) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->graphics_app = app.ptr();
    view->set_client_size({200, 100});
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/pic.svg"));
    in.set_utf8();
    html::parse_html(view, in, doc, nullptr, nullptr);
  }
  ~svg_view() { view->graphics_app = nullptr; }
  html::element* find(const char* id) {
    tool::wstring w = tool::from_utf8(tool::chars(id));
    return doc->element_by_id(w.view());
  }
};

bool has(const std::vector<std::string>& calls, const std::string& prefix) {
  return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

const char* picture =
    "<svg width=200 height=100 viewBox='0 0 20 10'>"
    "<rect id=left width=10 height=10 fill='#ff0000' /><rect id=right x=10 width=10 height=10 fill='#0000ff' />"
    "</svg>";

TEST(SvgDocument, LaidOutAndPaintedAsItsDrawing) {
  svg_view s(picture);
  ASSERT_TRUE(s.view->paint());
  EXPECT_EQ(s.doc->ldata->width, 200);
  EXPECT_EQ(s.doc->ldata->height, 100);
  std::vector<std::string> calls = s.app->last->take();
  EXPECT_TRUE(has(calls, "fill_color ffff0000")) << testing::PrintToString(calls);
  EXPECT_TRUE(has(calls, "fill_color ff0000ff"));
  EXPECT_TRUE(has(calls, "draw_path"));
  // The drawing builds no block layout list; its children are visited in DOM order.
  EXPECT_TRUE(s.doc->ldata->is_valid());
  EXPECT_EQ(s.doc->ldata->layout_children()->size(), 0u);
  std::string seen;
  s.doc->visit_layout_children([&](html::element* e) {
    seen += svg_test::id_of(e) + " ";
    return false;
  });
  EXPECT_EQ(seen, "left right ");
}

TEST(SvgDocument, HitTestsFindTheShapeThroughTheViewBox) {
  svg_view s(picture);
  ASSERT_TRUE(s.view->paint());
  html::current_view_scope scope(s.view);
  // The viewBox is scaled ten times: x 50 is user x 5, x 150 user x 15.
  EXPECT_EQ(svg_test::id_of(s.doc->element_at(s.view, {50, 50}, false)), "left");
  EXPECT_EQ(svg_test::id_of(s.doc->element_at(s.view, {150, 50}, false)), "right");
  EXPECT_EQ(s.doc->element_at(s.view, {250, 50}, false), nullptr);
}

}  // namespace
