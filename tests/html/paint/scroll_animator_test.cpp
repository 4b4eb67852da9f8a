// The scroll animator on a laid-out scroller of an offscreen view with a manual clock: glides by
// a third of the distance per step, the 3-pixel glide, the fling's slow motion and its end, the
// scroll events in order (recorded through the element's on_scroll), and the glide on content
// shorter than its viewport, which ends instead of aiming below 0 for ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/tag_default_styles.h"
#include "html/dom/block.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/paint/scroll_animator.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"

namespace {

using strings = std::vector<std::string>;

// A vertical block that records the scroll events it receives: "command position v|h source".
class scroll_recording_block : public html::block_vertical_class {
 public:
  static const scroll_recording_block& instance() {
    static const scroll_recording_block cls;
    return cls;
  }
  static inline strings log;
  bool on_scroll(html::element*, html::view*, html::event_scroll& evt) const override {
    log.push_back(std::to_string(evt.code()) + " " + std::to_string(evt.pos) + (evt.vertical ? " v " : " h ") +
                  std::to_string(evt.source_kind));
    return false;
  }
};

struct scroll_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(nullptr, {300, 300}, {96, 96})};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::element* scroller = nullptr;

  explicit scroll_page(int content_height) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup =
        "<html><body style='margin:0'><div id=s style='overflow:auto; width:100px; height:100px'>"
        "<div style='width:60px; height:" +
        std::to_string(content_height) + "px'></div></div></body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->flush_updates_now();  // the parse's updates, before the page is laid out by hand
    doc->layout_at_size(view, {300, 300});
    scroller = doc->element_by_id(tool::wchars(u"s"));
    scroller->retype(scroll_recording_block::instance());
    scroll_recording_block::log.clear();
    view->hover_checks = 0;  // the parse's flush re-checked the hover once
    view->set_clock(1000);
  }
  int y() const { return scroller->scroll_position().y; }
  // Ticks every 16 ms until the animation ends (at most n ticks); the scroll y after each.
  std::vector<int> run(int n) {
    std::vector<int> ys;
    uint32_t now = view->ms_clock();
    for (int i = 0; i < n && view->has_animations(); ++i) {
      now += 16;
      view->set_clock(now);
      view->animation_tick(now);
      ys.push_back(y());
    }
    return ys;
  }
};

TEST(ScrollAnimator, AGlideCoversAThirdOfTheDistancePerStep) {
  scroll_page p(1000);
  // The two flag bits that mark a component element are no animation's to clear.
  p.scroller->flags |= 0xC0000000u;
  tool::handle<html::scroll_animator> glide(new html::scroll_animator(html::scroll_animator::glide, {0, 30}));
  ASSERT_TRUE(p.view->start_animation(p.scroller, glide, nullptr, nullptr));
  EXPECT_TRUE(p.scroller->extra_flags & html::extra_flag_animated_scroll);
  std::vector<int> ys = p.run(40);
  ASSERT_GE(ys.size(), 4u);
  EXPECT_EQ((std::vector<int>(ys.begin(), ys.begin() + 4)), (std::vector<int>{10, 16, 20, 23}));
  EXPECT_EQ(p.y(), 30);
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_FALSE(p.scroller->extra_flags & html::extra_flag_animated_scroll);
  EXPECT_EQ(p.scroller->flags & 0xC0000000u, 0xC0000000u);
  const strings& log = scroll_recording_block::log;
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "11 0 v 3");
  EXPECT_EQ(log[1], "6 10 v 3");
  EXPECT_EQ(log[2], "6 16 v 3");
  EXPECT_EQ(log.back(), "12 30 v 3");
  EXPECT_EQ(p.view->hover_checks, 1);
}

TEST(ScrollAnimator, AGlideOfThreePixelsMovesOnePixelPerStep) {
  scroll_page p(1000);
  ASSERT_TRUE(p.view->start_animation(
      p.scroller, tool::handle<html::scroll_animator>(new html::scroll_animator(html::scroll_animator::glide, {0, 3})),
      nullptr, nullptr));
  EXPECT_EQ(p.run(10), (std::vector<int>{1, 2, 3, 3}));  // the last step finds the target and ends
  EXPECT_EQ(scroll_recording_block::log,
            (strings{"11 0 v 3", "6 1 v 3", "6 2 v 3", "6 3 v 3", "12 3 v 3"}));
}

// Content shorter than its viewport: the range's top is 0, so the glide ends after one step instead
// of aiming below 0 for ever.
TEST(ScrollAnimator, AGlideOnAShortPageEnds) {
  scroll_page p(50);
  ASSERT_TRUE(p.view->start_animation(
      p.scroller, tool::handle<html::scroll_animator>(new html::scroll_animator(html::scroll_animator::glide, {0, 0})),
      nullptr, nullptr));
  EXPECT_EQ(p.run(100).size(), 1u);
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(scroll_recording_block::log, (strings{"11 0 v 3", "12 0 v 3"}));
}

TEST(ScrollAnimator, FlingSlowMotionAndItsEnd) {
  scroll_page p(1000);
  p.scroller->set_scroll_position(p.view, {0, 100}, false);
  ASSERT_EQ(p.y(), 100);
  // 0.5 px per 16 ms step after the first step's decay: one pixel, then the next step in 32 ms.
  tool::handle<html::scroll_animator> fling(new html::scroll_animator(html::scroll_animator::fling, {0, 0}));
  fling->velocity = {0, float(0.5 / 16 + 16 * 0.95256 / 1000)};
  ASSERT_TRUE(p.view->start_animation(p.scroller, fling, nullptr, nullptr));
  p.view->animation_tick(1016);
  EXPECT_EQ(p.y(), 101);
  EXPECT_EQ(fling->due_time, 1016 + 32);
  // By then the decay has eaten the velocity: under 0.3 px, the fling ends.
  p.view->animation_tick(1048);
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(scroll_recording_block::log, (strings{"11 100 v 3", "6 101 v 3", "12 101 v 3"}));

  // A fast fling moves by whole displacements and clamps its target into the range.
  scroll_recording_block::log.clear();
  tool::handle<html::scroll_animator> fast(new html::scroll_animator(html::scroll_animator::fling, {0, 5000}));
  fast->velocity = {0, -1};
  p.view->set_clock(2000);
  ASSERT_TRUE(p.view->start_animation(p.scroller, fast, nullptr, nullptr));
  p.view->animation_tick(2016);
  EXPECT_EQ(p.y(), 101 - 15);  // (1 - 0.0152) px/ms over 16 ms, truncated
  EXPECT_EQ(fast->target.y, 900);
}

}  // namespace
