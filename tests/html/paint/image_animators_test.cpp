// Image animators on an offscreen view with a manual clock: frame delays, the end when the image
// changes (with the old playback dropped), pinned frames, the layer each animator follows, and two
// elements playing one image on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/animated_image.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/paint/image_animators.h"
#include "html/view/offscreen_view.h"

namespace {

using tool::handle;

handle<gool::animated_image> frames(std::vector<int32_t> delays) {
  handle<gool::animated_image> a(new gool::animated_image());
  a->width = a->height = 2;
  for (int32_t d : delays) {
    handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
    a->add_frame(b, d, 0, {0, 0}, 1);
  }
  return a;
}

// An offscreen view that counts the repaints asked for.
class counting_view : public html::offscreen_view {
 public:
  counting_view() : offscreen_view(nullptr, {300, 200}, {96, 96}) {}
  int refreshes = 0;
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& area) override {
    ++refreshes;
    offscreen_view::refresh_element(e, area);
  }
};

struct image_page {
  handle<counting_view> view{new counting_view()};
  handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};

  image_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup = "<html><body><div id=a></div><div id=b></div></body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->flush_updates_now();  // the parse's updates, before the tests set styles by hand
    view->set_clock(1000);
  }
  html::element* find(const char16_t* id) { return doc->element_by_id(tool::wchars(id)); }
  // The element's used style made private, so that a test can set its image layers.
  html::style& layers_of(html::element* e) {
    e->used_style(view, nullptr, 1);
    if (!e->used_->is_private) e->used_ = html::style::make_private(e->computed_);
    return *e->used_;
  }
  std::vector<std::string> ticks() const {
    std::vector<std::string> out;
    for (const auto& t : view->tick_log) out.push_back(std::to_string(t.now) + " " + std::to_string(t.answer));
    return out;
  }
};

TEST(ImageAnimators, FrameDelaysAndASingleFrame) {
  image_page p;
  html::element* a = p.find(u"a");
  auto gif = frames({50, 70});
  p.layers_of(a).background.image.base = gif;
  handle<html::back_image_animator> anim(new html::back_image_animator());
  ASSERT_TRUE(p.view->start_animation(a, anim, nullptr, nullptr));
  EXPECT_EQ(anim->image.ptr(), gif.ptr());
  EXPECT_EQ(anim->due_time, 1050);  // frame 0 shows for its delay
  p.view->refreshes = 0;
  p.view->animation_tick(1050);
  p.view->animation_tick(1120);
  p.view->animation_tick(1170);
  EXPECT_EQ(p.ticks(), (std::vector<std::string>{"1050 70", "1120 50", "1170 70"}));
  EXPECT_EQ(gif->state_for(a).index, 1);
  EXPECT_EQ(p.view->refreshes, 3);  // each frame repaints the element

  // One frame: the animator waits 100000 ms between steps.
  html::element* b = p.find(u"b");
  p.layers_of(b).background.image.base = frames({30});
  handle<html::back_image_animator> still(new html::back_image_animator());
  ASSERT_TRUE(p.view->start_animation(b, still, nullptr, nullptr));
  EXPECT_EQ(still->due_time, 1000 + 100000);
  // Image animators are kept while the window is hidden.
  EXPECT_FALSE(still->stop_when_hidden(p.view, b));
  EXPECT_STREQ(still->name(), "image");
}

TEST(ImageAnimators, AChangedImageEndsTheAnimatorAndDropsThePlayback) {
  image_page p;
  html::element* a = p.find(u"a");
  auto gif = frames({20, 20, 20});
  p.layers_of(a).background.image.base = gif;
  handle<html::back_image_animator> anim(new html::back_image_animator());
  ASSERT_TRUE(p.view->start_animation(a, anim, nullptr, nullptr));
  EXPECT_EQ(gif->state_count(), 1u);
  p.layers_of(a).background.image.base = frames({20, 20});
  p.view->animation_tick(1020);
  EXPECT_EQ(p.ticks(), (std::vector<std::string>{"1020 0"}));
  EXPECT_EQ(gif->state_count(), 0u);
  EXPECT_FALSE(a->rare().animations);

  // No animated image at all: nothing to animate.
  p.layers_of(a).background.image.base = nullptr;
  EXPECT_FALSE(p.view->start_animation(a, handle<html::back_image_animator>(new html::back_image_animator()), nullptr,
                                       nullptr));
}

TEST(ImageAnimators, EachAnimatorFollowsItsOwnLayersFrameSetting) {
  image_page p;
  html::element* a = p.find(u"a");
  auto back = frames({10, 10, 10, 10}), fore = frames({10, 10, 10, 10});
  html::style& s = p.layers_of(a);
  s.background.image.base = back;
  s.foreground.image.base = fore;
  s.foreground.image_frame = 3;  // pins the foreground only
  handle<html::back_image_animator> ba(new html::back_image_animator());
  handle<html::fore_image_animator> fa(new html::fore_image_animator());
  EXPECT_TRUE(p.view->start_animation(a, ba, nullptr, nullptr));
  // A pinned frame ends the animator at once; its stop drops the playback (the painter shows the
  // pinned frame itself).
  EXPECT_FALSE(p.view->start_animation(a, fa, nullptr, nullptr));
  EXPECT_EQ(fore->state_count(), 0u);
  EXPECT_EQ(back->state_count(), 1u);
  EXPECT_EQ(html::find_image_animator(a, html::back_image_animator::tag()), ba.ptr());
  EXPECT_EQ(html::find_image_animator(a, html::fore_image_animator::tag()), nullptr);
  EXPECT_EQ(html::find_image_animator(a, html::image_animator::tag()), ba.ptr());
  EXPECT_TRUE(fa->is_type(html::image_animator::tag()));
  EXPECT_FALSE(fa->is_type(html::back_image_animator::tag()));

  // Pinning the background later ends its animator at the next step, on that frame.
  s.background.image_frame = 2;
  p.view->animation_tick(1010);
  EXPECT_FALSE(a->rare().animations);
  EXPECT_EQ(back->state_count(), 0u);
}

TEST(ImageAnimators, TwoElementsPlayOneImageOnTheirOwn) {
  image_page p;
  html::element* a = p.find(u"a");
  html::element* b = p.find(u"b");
  auto gif = frames({10, 25, 40});
  p.layers_of(a).background.image.base = gif;
  ASSERT_TRUE(p.view->start_animation(a, handle<html::back_image_animator>(new html::back_image_animator()), nullptr,
                                      nullptr));
  p.view->animation_tick(1010);  // a moves to frame 1
  p.view->set_clock(1010);
  p.layers_of(b).background.image.base = gif;
  ASSERT_TRUE(p.view->start_animation(b, handle<html::back_image_animator>(new html::back_image_animator()), nullptr,
                                      nullptr));
  EXPECT_EQ(gif->state_for(a).index, 1);
  EXPECT_EQ(gif->state_for(b).index, 0);
  p.view->animation_tick(1020);  // only b is due (a waits for 1035)
  EXPECT_EQ(gif->state_for(a).index, 1);
  EXPECT_EQ(gif->state_for(b).index, 1);
  p.view->stop_animation(a, nullptr);
  EXPECT_EQ(gif->state_count(), 1u);  // a's playback dropped, b's kept
}

}  // namespace
