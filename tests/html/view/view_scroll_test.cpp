// The view's scroll-to of an element: mode 0 follows the element's scroll manner, mode 3 glides
// with a scroll animator (a second request retargets the running one) when the view allows
// smooth scrolling, and the immediate modes stop a running glide and scroll at once.
#include <gtest/gtest.h>

#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/paint/scroll_animator.h"
#include "html/view/offscreen_view.h"

namespace {

struct scroll_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(nullptr, {300, 300}, {96, 96})};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::element* scroller = nullptr;

  explicit scroll_page(const char* manner = "") {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup = std::string(
                             "<html><body style='margin:0'><div id=s style='overflow:auto; width:100px; "
                             "height:100px; ") +
                         manner + "'><div style='height:1000px'></div></div></body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->flush_updates_now();  // the parse's updates, before the page is laid out by hand
    doc->layout_at_size(view, {300, 300});
    scroller = doc->element_by_id(tool::wchars(u"s"));
    view->set_clock(1000);
  }
  html::scroll_animator* glide() const {
    html::animation* a = scroller->rare().animations.ptr();
    return a && std::string(a->name()) == "scroll" ? static_cast<html::scroll_animator*>(a) : nullptr;
  }
};

TEST(ViewScrollTo, ModeZeroGlidesAndASecondRequestRetargets) {
  scroll_page p;
  EXPECT_TRUE(p.view->scroll_to({0, 50}, p.scroller, 0));
  html::scroll_animator* g = p.glide();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind, html::scroll_animator::glide);
  EXPECT_EQ(g->target, (gool::geom::point_t<int>{0, 50}));
  EXPECT_EQ(p.scroller->scroll_position().y, 0);  // nothing moved yet
  EXPECT_TRUE(p.view->scroll_to({0, 80}, p.scroller, 3));
  EXPECT_EQ(p.glide(), g);  // the same animator, a new target
  EXPECT_EQ(g->target, (gool::geom::point_t<int>{0, 80}));
  EXPECT_EQ(p.view->animating_elements.size(), 1u);
}

TEST(ViewScrollTo, ImmediateScrollsStopTheGlide) {
  scroll_page p;
  ASSERT_TRUE(p.view->scroll_to({0, 50}, p.scroller, 3));
  ASSERT_NE(p.glide(), nullptr);
  EXPECT_TRUE(p.view->scroll_to({0, 40}, p.scroller, 2));
  EXPECT_EQ(p.glide(), nullptr);
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(p.scroller->scroll_position().y, 40);
  // The position already there: nothing to do.
  int checks = p.view->hover_checks;
  EXPECT_TRUE(p.view->scroll_to({0, 40}, p.scroller, 2));
  EXPECT_EQ(p.view->hover_checks, checks);
}

TEST(ViewScrollTo, AnimationNeedsTheMannerAndTheViewsPermission) {
  struct row {
    const char* manner;
    bool smooth;
    int mode;
    bool glides;
  };
  const row rows[] = {
      {"", true, 0, true},
      {"overflow: auto scroll-manner(animation: false)", true, 0, false},
      {"overflow: auto scroll-manner(animation: false)", true, 3, true},  // asked for outright
      {"", false, 3, false},
      {"", false, 4, false},
      {"", true, 4, true},
      {"", true, 1, false},
  };
  for (const row& r : rows) {
    scroll_page p(r.manner);
    p.view->smooth_scrolling = r.smooth;
    EXPECT_TRUE(p.view->scroll_to({0, 30}, p.scroller, r.mode));
    EXPECT_EQ(p.glide() != nullptr, r.glides) << r.manner << " smooth " << r.smooth << " mode " << r.mode;
    EXPECT_EQ(p.scroller->scroll_position().y, r.glides ? 0 : 30) << r.manner << " mode " << r.mode;
  }
}

TEST(ViewScrollTo, AMinimisedWindowScrollsAtOnce) {
  scroll_page p;
  p.view->minimized = true;
  EXPECT_TRUE(p.view->scroll_to({0, 30}, p.scroller, 3));
  EXPECT_EQ(p.glide(), nullptr);
  EXPECT_EQ(p.scroller->scroll_position().y, 30);
}

}  // namespace
