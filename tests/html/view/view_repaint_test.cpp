// Repainting an element's area through the window: the whole element in view coordinates, a part
// clipped by an ancestor that clips its overflow, nothing for an element under a hidden or
// undisplayed ancestor or in a hidden window (whose state is remembered), and the whole window
// for a transformed ancestor or a window that always repaints whole.
#include <gtest/gtest.h>

#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/view/offscreen_view.h"

namespace {

using rect = gool::geom::rect_t<int>;

struct repaint_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(nullptr, {400, 300}, {96, 96})};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};

  explicit repaint_page(const std::string& body) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup = "<html><body style='margin:0'>" + body + "</body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    doc->layout_at_size(view, {400, 300});
  }
  html::element* find(const char* id) {
    tool::wstring w{tool::chars(id)};
    return doc->element_by_id(w.view());
  }
  void refresh(const char* id, rect r = {0, 0, -1, -1}) { view->refresh_element(find(id), r); }
};

const char* boxes =
    "<div id=pad style='height:20px'></div>"
    "<div id=clip style='overflow:hidden; width:100px; height:50px; margin-left:10px'>"
    "<div id=tall style='height:200px; width:80px'></div></div>"
    "<div id=gone style='display:none'><div id=inside style='height:10px'></div></div>"
    "<div id=turned style='transform:rotate(10deg); width:50px; height:50px'><div id=spun "
    "style='height:10px'></div></div>";

TEST(ViewRepaint, AWholeElementInViewCoordinatesClippedByItsClippingAncestor) {
  repaint_page p(boxes);
  p.refresh("clip");
  ASSERT_EQ(p.view->invalidated.size(), 1u);
  EXPECT_EQ(p.view->invalidated[0], (rect{10, 20, 109, 69}));
  // The tall child reaches below its container: only the visible part is repainted.
  p.view->invalidated.clear();
  p.refresh("tall");
  ASSERT_EQ(p.view->invalidated.size(), 1u);
  EXPECT_EQ(p.view->invalidated[0], (rect{10, 20, 89, 69}));
  // A part of it, given in its own coordinates.
  p.view->invalidated.clear();
  p.refresh("tall", {5, 5, 14, 9});
  ASSERT_EQ(p.view->invalidated.size(), 1u);
  EXPECT_EQ(p.view->invalidated[0], (rect{15, 25, 24, 29}));
  // Entirely clipped away: nothing.
  p.view->invalidated.clear();
  p.refresh("tall", {0, 100, 10, 110});
  EXPECT_TRUE(p.view->invalidated.empty());
  EXPECT_EQ(p.view->whole_refreshes, 0);
}

TEST(ViewRepaint, HiddenAncestorsAndHiddenWindowsRepaintNothing) {
  repaint_page p(boxes);
  p.refresh("inside");
  EXPECT_TRUE(p.view->invalidated.empty());
  EXPECT_EQ(p.view->whole_refreshes, 0);
  // A hidden window: nothing, and the view remembers the window is not shown.
  p.view->visible = false;
  p.refresh("pad");
  EXPECT_TRUE(p.view->invalidated.empty());
  EXPECT_EQ(p.view->shown_state, 0);
  p.view->visible = true;
  p.refresh("pad");
  EXPECT_EQ(p.view->shown_state, 1);
  EXPECT_EQ(p.view->invalidated.size(), 1u);
  // A closing view repaints nothing.
  p.view->closed = true;
  p.refresh("pad");
  EXPECT_EQ(p.view->invalidated.size(), 1u);
  p.view->closed = false;
}

TEST(ViewRepaint, TransformsAndFullRepaintWindowsRepaintTheWholeWindow) {
  repaint_page p(boxes);
  p.refresh("spun");
  EXPECT_EQ(p.view->whole_refreshes, 1);
  EXPECT_TRUE(p.view->invalidated.empty());
  p.view->full_repaint = true;
  p.refresh("pad");
  EXPECT_EQ(p.view->whole_refreshes, 2);
  EXPECT_TRUE(p.view->invalidated.empty());
}

}  // namespace
