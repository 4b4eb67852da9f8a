// The view's window sizing and transparency: the aspect ratio through the frame insets, the root's
// minimum and maximum sizes against the work area, and the transparency a window update scope
// decides when the outermost one closes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/window_update_scope.h"
#include "tests/html/view/test_window.h"

namespace {

using rect = gool::geom::rect_t<int>;

// A window whose ratio, frame and sizing mode the test sets, counting frame refreshes.
class sizing_window : public view_test::test_window {
 public:
  double ratio = std::numeric_limits<double>::infinity();
  rect frame{0, 0, 0, 0};
  int mode = 1;
  int frame_refreshes = 0;
  double aspect_ratio() override { return ratio; }
  rect frame_margins() override { return frame; }
  int sizing_mode() override { return mode; }
  void refresh_frame() override {
    ++frame_refreshes;
    test_window::refresh_frame();
  }
};

tool::handle<sizing_window> window_with(const char* markup) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<sizing_window> w(new sizing_window());
  w->record_view = false;
  std::string m = markup;
  EXPECT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                           tool::chars("file:///t/sizing.htm")));
  w->flush_updates_now();
  w->current_document()->layout_at_size(w, {400, 300});
  return w;
}

struct sizing_case {
  int edge;
  rect before;
  rect after;
};

TEST(ViewSizing, AspectRatioThroughTheFrame) {
  auto w = window_with("<html><body></body></html>");
  w->ratio = 2;
  w->frame = {8, 30, 8, 8};
  // The client rectangle 400 × 100 dragged at its bottom-right corner becomes exactly 400 × 200.
  rect r{-8, -30, 407, 107};
  EXPECT_TRUE(w->on_sizing(3, r));
  EXPECT_EQ(r, (rect{-8, -30, 407, 207}));
  // At the right edge the height grows by 50 on each side.
  r = {-8, -30, 407, 107};
  EXPECT_TRUE(w->on_sizing(6, r));
  EXPECT_EQ(r, (rect{-8, -80, 407, 157}));
  // Sizing modes other than 1 and 2 leave the rectangle alone.
  w->mode = 2;
  EXPECT_TRUE(w->on_sizing(3, r));
  w->mode = 0;
  r = {-8, -30, 407, 107};
  EXPECT_FALSE(w->on_sizing(3, r));
  EXPECT_EQ(r, (rect{-8, -30, 407, 107}));
}

TEST(ViewSizing, NoRatioAndNoDocument) {
  auto w = window_with("<html><body></body></html>");
  for (double ratio : {0.1, 0.05, std::numeric_limits<double>::infinity()}) {
    w->ratio = ratio;
    rect r{0, 0, 399, 99};
    EXPECT_FALSE(w->on_sizing(3, r)) << ratio;  // not resizable: no limits either
    EXPECT_EQ(r, (rect{0, 0, 399, 99}));
  }
  tool::handle<sizing_window> empty(new sizing_window());
  empty->ratio = 2;
  ASSERT_EQ(empty->current_document(), nullptr);
  rect r{0, 0, 399, 99};
  EXPECT_FALSE(empty->on_sizing(3, r));
}

TEST(ViewSizing, RootLimitsAgainstTheWorkArea) {
  auto w = window_with(
      "<html style='width:300px; min-width:300px; max-width:600px; min-height:200px; max-height:400px; "
      "margin:0; padding:0'><body style='margin:0'></body></html>");
  w->work_area = {0, 0, 999, 799};
  w->resizable = 1;
  const sizing_case cases[] = {
      {6, {0, 0, 199, 299}, {0, 0, 299, 299}},
      {4, {0, 0, 199, 299}, {-100, 0, 199, 299}},
      {9, {0, 0, 799, 299}, {0, 0, 599, 299}},
      {7, {0, 0, 799, 299}, {200, 0, 799, 299}},
      {2, {0, 0, 199, 99}, {0, 0, 199, 199}},
      {8, {0, 0, 399, 599}, {0, 200, 399, 599}},
      {3, {0, 0, 399, 299}, {0, 0, 399, 299}},
  };
  int width_before = w->current_document()->size().x;
  for (const sizing_case& c : cases) {
    SCOPED_TRACE("edge " + std::to_string(c.edge));
    rect r = c.before;
    EXPECT_TRUE(w->on_sizing(c.edge, r));
    EXPECT_EQ(r, c.after);
  }
  // The root's width is given back after the heights were measured at the dragged width.
  EXPECT_EQ(w->current_document()->size().x, width_before);

  // The frame's insets count in the smallest width.
  w->frame = {8, 30, 8, 8};
  rect r{0, 0, 199, 299};
  EXPECT_TRUE(w->on_sizing(6, r));
  EXPECT_EQ(r, (rect{0, 0, 315, 299}));

  // A work area narrower than the minimum limits it.
  w->frame = {0, 0, 0, 0};
  w->work_area = {0, 0, 249, 799};
  r = {0, 0, 99, 299};
  EXPECT_TRUE(w->on_sizing(6, r));
  EXPECT_EQ(r, (rect{0, 0, 249, 299}));

  // Not resizable: no limits.
  w->resizable = 0;
  r = {0, 0, 99, 99};
  EXPECT_FALSE(w->on_sizing(3, r));
  EXPECT_EQ(r, (rect{0, 0, 99, 99}));
}

struct transparency_case {
  const char* name;
  const char* markup;
  int32_t frame_kind;
  int32_t blur;
  int32_t type;
  bool expected;
};

TEST(ViewSizing, UpdateScopeDecidesTransparency) {
  const char* opaque = "<html style='background-color:white'><body></body></html>";
  const char* see_through = "<html style='background-color:rgba(0,0,0,0.5)'><body></body></html>";
  const char* bare = "<html><body></body></html>";
  const transparency_case cases[] = {
      {"opaque root", opaque, 0, 0, html::WINDOW_TYPE_FRAME, false},
      {"frame 1", opaque, 1, 0, html::WINDOW_TYPE_FRAME, true},
      {"frame 2", opaque, 2, 0, html::WINDOW_TYPE_FRAME, false},
      {"blur-behind", opaque, 0, 3, html::WINDOW_TYPE_FRAME, true},
      {"half-transparent root", see_through, 0, 0, html::WINDOW_TYPE_POPUP, true},
      {"root without background", bare, 0, 0, html::WINDOW_TYPE_DIALOG, true},
  };
  for (const transparency_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint8_t was : {uint8_t(0), uint8_t(1)}) {
      auto w = window_with(c.markup);
      w->window_type = c.type;
      w->frame_kind = c.frame_kind;
      w->blur_behind = c.blur;
      w->layered = was;
      { html::window_update_scope scope(w); }
      EXPECT_EQ(w->is_layered(), c.expected);
      EXPECT_EQ(w->frame_refreshes, 1);
      EXPECT_EQ(w->update_nesting, 0);
    }
  }
}

TEST(ViewSizing, UpdateScopeWaitsForTheOutermostAndSkipsChildWindows) {
  auto w = window_with("<html><body></body></html>");
  w->window_type = html::WINDOW_TYPE_FRAME;
  w->layered = 0;
  {
    html::window_update_scope outer(w);
    { html::window_update_scope inner(w); }
    EXPECT_FALSE(w->is_layered());
    EXPECT_EQ(w->frame_refreshes, 0);
  }
  EXPECT_TRUE(w->is_layered());
  EXPECT_EQ(w->frame_refreshes, 1);

  auto child = window_with("<html><body></body></html>");
  child->window_type = html::WINDOW_TYPE_CHILD;
  child->frame_kind = 1;
  child->layered = 0;
  { html::window_update_scope scope(child); }
  EXPECT_FALSE(child->is_layered());
  EXPECT_EQ(child->frame_refreshes, 0);
}

}  // namespace
