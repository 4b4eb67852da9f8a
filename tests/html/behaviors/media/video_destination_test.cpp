// The video element fed by a producer: the bind protocol, frames refused before a stream and after
// the element left, "play" and "ended" once each, premultiplied 32-bit pixels on both paths,
// clipped and refused parts, the repaint rectangles over the dirty union, "videoframeready" for a
// coordinating handler, "custom-video" offering itself again, and the script calls.
#include "tests/html/behaviors/media/video_page.h"

#include <atomic>
#include <cstring>

#include "html/behaviors/media/ds_video_ctl.h"
#include "html/layout/element_extents.h"
#include "tool/member_def.h"

namespace {

using namespace video_test;
using gool::make_pixel;

constexpr const char* one_video = "<video id=v style='behavior: test-producer video; width: 128px; height: 96px'></video>";

TEST(VideoBind, OnlyAHandlerThatTakesAReferenceGetsTheDestination) {
  struct row {
    answer mode;
    int offers;
    bool destination_fed;
  } rows[] = {{answer::nothing, 1, false}, {answer::query_only, 2, false}, {answer::take, 2, true}};
  for (const row& r : rows) {
    video_page p(one_video, {r.mode, false});
    test_producer* producer = p.producer("v");
    ASSERT_NE(producer, nullptr);
    EXPECT_EQ(producer->offers, r.offers) << int(r.mode);
    // An unwanted destination leaves the element the built-in player.
    EXPECT_EQ(p.video("v") != nullptr, r.destination_fed) << int(r.mode);
    EXPECT_EQ(dynamic_cast<html::behavior::ds_video_ctl*>(p.el("v")->find_behavior(tool::chars("video"))) != nullptr,
              !r.destination_fed)
        << int(r.mode);
    if (!r.destination_fed) continue;
    auto* video = p.video("v");
    EXPECT_EQ(producer->destination, static_cast<Velkin::fragmented_video_destination*>(video));
    EXPECT_TRUE(producer->destination->is_alive());
    // Both names give the same object with a reference; any other name nothing.
    void* a = nullptr;
    void* b = nullptr;
    int32_t count = video->ref_count();
    EXPECT_TRUE(producer->destination->asset_get_interface(Velkin::video_destination_interface, &a));
    EXPECT_TRUE(producer->destination->asset_get_interface(Velkin::fragmented_video_destination_interface, &b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(video->ref_count(), count + 2);
    void* none = nullptr;
    EXPECT_FALSE(producer->destination->asset_get_interface("velkin.video.other", &none));
    EXPECT_EQ(none, nullptr);
    producer->destination->asset_release();
    producer->destination->asset_release();
    EXPECT_EQ(video->name(), tool::chars("video"));
  }
}

TEST(VideoBind, WithoutAViewNothingIsOfferedOrMade) {
  video_page p("");
  tool::handle<html::element> lone(new html::element(uint32_t(html::tag::t_video)));
  EXPECT_EQ(html::behavior::make_video_ctl(lone), nullptr);
  EXPECT_EQ(html::behavior::make_custom_video_ctl(lone), nullptr);
  EXPECT_NE(html::behavior::make_custom_video_ctl(p.view->current_document()), nullptr);
}

TEST(VideoFrames, RefusedBeforeAStreamAfterTheElementLeftAndWhenShort) {
  video_page p(one_video);
  auto* d = p.destination("v");
  ASSERT_NE(d, nullptr);
  auto frame = solid(4, 4, {1, 2, 3, 255});
  EXPECT_FALSE(d->render_frame(frame.data(), uint32_t(frame.size())));
  EXPECT_FALSE(d->render_frame_part(frame.data(), uint32_t(frame.size()), 0, 0, 2, 2));
  EXPECT_FALSE(d->start_streaming(0, 4, 8, nullptr));
  EXPECT_FALSE(d->start_streaming(5, 4, 1, nullptr));  // planar 4:2:0 needs even sizes
  EXPECT_FALSE(d->start_streaming(4, 3, 3, nullptr));
  EXPECT_FALSE(d->start_streaming(1 << 20, 1 << 20, 8, nullptr));  // past the picture budget
  ASSERT_TRUE(d->start_streaming(4, 4, 8, nullptr));
  EXPECT_FALSE(d->render_frame(frame.data(), uint32_t(frame.size() - 1)));
  EXPECT_TRUE(d->render_frame(frame.data(), uint32_t(frame.size())));
  // A part whose buffer is shorter than its own size, an empty part, one wholly outside.
  EXPECT_FALSE(d->render_frame_part(frame.data(), 15, 0, 0, 2, 2));
  EXPECT_FALSE(d->render_frame_part(frame.data(), 64, 0, 0, 0, 2));
  EXPECT_FALSE(d->render_frame_part(frame.data(), 64, 4, 0, 2, 2));
  EXPECT_FALSE(d->render_frame_part(frame.data(), 64, -2, -2, 2, 2));
  EXPECT_FALSE(d->render_frame_part(frame.data(), 64, 0, 0, 100000, 100000));

  tool::handle<html::element> gone(p.el("v"));
  auto* video = p.video("v");
  tool::handle<html::ctl> hold(video);
  gone->detach(true, p.view);
  p.lay();
  EXPECT_FALSE(d->is_alive());
  uint32_t generation = video->frame ? video->frame->generation() : 0;
  EXPECT_FALSE(d->render_frame(frame.data(), uint32_t(frame.size())));
  EXPECT_FALSE(d->render_frame_part(frame.data(), uint32_t(frame.size()), 0, 0, 2, 2));
  EXPECT_EQ(video->frame ? video->frame->generation() : 0, generation);
}

TEST(VideoFrames, OddPlanarPartsAreRefused) {
  video_page p(one_video);
  auto* d = p.destination("v");
  ASSERT_TRUE(d->start_streaming(8, 8, 2, nullptr));
  std::vector<uint8_t> part(64, 128);
  EXPECT_FALSE(d->render_frame_part(part.data(), uint32_t(part.size()), 0, 0, 3, 2));
  EXPECT_TRUE(d->render_frame_part(part.data(), uint32_t(part.size()), 0, 0, 4, 2));
}

TEST(VideoEvents, PlayAndEndedOnceEach) {
  video_page p(one_video);
  auto* d = p.destination("v");
  EXPECT_TRUE(p.take_events().empty());
  EXPECT_TRUE(d->start_streaming(4, 4, 8, nullptr));
  EXPECT_TRUE(d->start_streaming(4, 4, 8, nullptr));
  EXPECT_EQ(p.take_events(), (std::vector<std::string>{"210 0"}));
  EXPECT_TRUE(p.video("v")->is_playing());
  EXPECT_TRUE(d->stop_streaming());
  EXPECT_TRUE(d->stop_streaming());
  EXPECT_EQ(p.take_events(), (std::vector<std::string>{"211 1"}));
  EXPECT_FALSE(p.video("v")->is_playing());
  EXPECT_TRUE(d->start_streaming(4, 4, 8, nullptr));
  EXPECT_EQ(p.take_events(), (std::vector<std::string>{"210 0"}));
}

// (200, 100, 50) at alpha 128 from either 32-bit layout, whole or as a part: stored premultiplied
// (100, 50, 25, 128), red and blue in their places.
TEST(VideoFrames, StraightAlphaIsPremultipliedOnBothPaths) {
  struct row {
    int code;
    std::vector<uint8_t> pixel;
  } rows[] = {{8, {50, 100, 200, 128}}, {9, {200, 100, 50, 128}}};
  const gool::argb want = make_pixel(128, 100, 50, 25);
  for (const row& r : rows) {
    video_page p(one_video);
    auto* d = p.destination("v");
    auto* video = p.video("v");
    ASSERT_TRUE(d->start_streaming(4, 2, r.code, nullptr));
    auto part = solid(2, 2, r.pixel);
    ASSERT_TRUE(d->render_frame_part(part.data(), uint32_t(part.size()), 1, 0, 2, 2));
    gool::argb* px = video->frame->pixels();
    EXPECT_EQ(px[1], want) << r.code;
    EXPECT_EQ(px[0], r.code == 8 ? 0u : 0xFF000000u) << r.code;  // untouched: the blank pixel
    auto whole = solid(4, 2, r.pixel);
    ASSERT_TRUE(d->render_frame(whole.data(), uint32_t(whole.size())));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(px[i], want) << r.code << " at " << i;
    EXPECT_EQ(video->frame->has_alpha(), r.code == 8);
  }
}

TEST(VideoFrames, APartOverTheEdgeIsClippedToTheFrame) {
  video_page p(one_video);
  auto* d = p.destination("v");
  auto* video = p.video("v");
  ASSERT_TRUE(d->start_streaming(3, 3, 5, nullptr));
  // A 2 x 2 RGB24 part at (-1, -1): only its last pixel lands, at (0, 0).
  std::vector<uint8_t> part = {1, 1, 1, 2, 2, 2, 3, 3, 3, 40, 50, 60};
  ASSERT_TRUE(d->render_frame_part(part.data(), uint32_t(part.size()), -1, -1, 2, 2));
  gool::argb* px = video->frame->pixels();
  EXPECT_EQ(px[0], make_pixel(255, 40, 50, 60));
  for (int i = 1; i < 9; ++i) EXPECT_EQ(px[i], 0xFF000000u) << i;
  EXPECT_EQ(video->dirty, (rect{0, 0, 0, 0}));
  // At the bottom right corner: its first pixel lands at (2, 2).
  ASSERT_TRUE(d->render_frame_part(part.data(), uint32_t(part.size()), 2, 2, 2, 2));
  EXPECT_EQ(px[8], make_pixel(255, 1, 1, 1));
  EXPECT_EQ(video->dirty, (rect{0, 0, 2, 2}));
}

// The video box is 128 wide for a 64-wide frame: parts repaint at twice their size, and once parts
// came, whole frames repaint their union rather than the element.
TEST(VideoRepaint, PartsRepaintTheirScaledUnionFromThenOn) {
  video_page p(one_video);
  auto* d = p.destination("v");
  auto* video = p.video("v");
  html::element* e = p.el("v");
  ASSERT_TRUE(d->start_streaming(64, 48, 8, nullptr));
  p.take_events();
  auto frame = solid(64, 48, {0, 0, 255, 255});
  ASSERT_TRUE(d->render_frame(frame.data(), uint32_t(frame.size())));
  ASSERT_TRUE(p.view->paint());
  rect box = html::video_box(p.view, e);
  ASSERT_EQ(box.right - box.left + 1, 128);

  p.view->refreshed.clear();
  ASSERT_TRUE(d->render_frame(frame.data(), uint32_t(frame.size())));
  EXPECT_EQ(video->repaint_step(p.view, e), 16);
  ASSERT_EQ(p.view->refreshed.size(), 1u);
  EXPECT_TRUE(p.view->refreshed[0].empty());  // no parts yet: the whole element

  // Nothing new: nothing repainted.
  p.view->refreshed.clear();
  video->repaint_step(p.view, e);
  EXPECT_TRUE(p.view->refreshed.empty());

  auto part = solid(4, 4, {0, 255, 0, 255});
  ASSERT_TRUE(d->render_frame_part(part.data(), uint32_t(part.size()), 8, 4, 4, 4));
  video->repaint_step(p.view, e);
  rect first{16 + box.left, 8 + box.top, int(11 * 2.0f + 0.5f) + box.left, int(7 * 2.0f + 0.5f) + box.top};
  ASSERT_EQ(p.view->refreshed.size(), 1u);
  EXPECT_EQ(p.view->refreshed[0], first);

  p.view->refreshed.clear();
  ASSERT_TRUE(d->render_frame(frame.data(), uint32_t(frame.size())));
  video->repaint_step(p.view, e);
  ASSERT_EQ(p.view->refreshed.size(), 1u);
  EXPECT_EQ(p.view->refreshed[0], first);

  p.view->refreshed.clear();
  ASSERT_TRUE(d->render_frame_part(part.data(), uint32_t(part.size()), 0, 40, 4, 4));
  video->repaint_step(p.view, e);
  ASSERT_EQ(p.view->refreshed.size(), 1u);
  EXPECT_EQ(p.view->refreshed[0], (rect{box.left, 8 + box.top, first.right, int(43 * 2.0f + 0.5f) + box.top}));
}

TEST(VideoEvents, ACoordinatingHandlerGetsFrameReadyInsteadOfTheAnimation) {
  for (bool coordinates : {false, true}) {
    video_page p(one_video, {answer::take, coordinates});
    auto* d = p.destination("v");
    ASSERT_TRUE(d->start_streaming(4, 4, 8, nullptr));
    p.take_events();  // "play" delivered: the element asks who coordinates
    auto frame = solid(4, 4, {1, 2, 3, 255});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(d->render_frame(frame.data(), uint32_t(frame.size())));
    ASSERT_TRUE(d->render_frame_part(frame.data(), uint32_t(frame.size()), 0, 0, 2, 2));
    p.take_events();
    html::element* e = p.el("v");
    EXPECT_EQ(p.producer("v")->frames_ready, coordinates ? 4 : 0);
    EXPECT_EQ(e->rare().animations != nullptr, !coordinates);
    EXPECT_EQ(p.video("v")->frame_site.ptr(), coordinates ? e : nullptr);
    // "ended" stops the repaint animation.
    d->stop_streaming();
    p.take_events();
    EXPECT_EQ(e->rare().animations, nullptr);
  }
}

TEST(CustomVideo, OffersItselfAgainOn213AndIsItsOwnRenderingSite) {
  video_page p("<div id=v style='behavior: test-producer custom-video; width: 40px; height: 30px'></div>");
  test_producer* producer = p.producer("v");
  auto* video = p.video("v", "custom-video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(producer->offers, 0);  // nothing offered at creation
  EXPECT_EQ(video->name(), tool::chars("custom-video"));
  html::element* e = p.el("v");

  html::event_behavior flagged(e, e, html::behavior::video_offer_again | html::HANDLED, 0);
  EXPECT_FALSE(video->on_behavior_event(p.view, e, flagged));
  EXPECT_EQ(producer->offers, 0);
  html::event_behavior again(e, e, html::behavior::video_offer_again, 0);
  EXPECT_TRUE(e->on_behavior_event(p.view, again));
  EXPECT_EQ(producer->offers, 2);
  ASSERT_EQ(producer->destination, static_cast<Velkin::fragmented_video_destination*>(video));

  // "renderingSite" from the behaviour's record and from the destination's: the destination.
  Velkin::om::set_atom_maker([](const char* name) { return uint64_t(std::hash<std::string>()(name) | 1); });
  vom_passport_t* passport = video->asset_get_passport();
  ASSERT_NE(passport, nullptr);
  ASSERT_EQ(passport->n_properties, 1u);
  EXPECT_EQ(passport, producer->destination->asset_get_passport());
  vom_asset_t* faces[] = {static_cast<Velkin::om::iasset*>(static_cast<html::ctl*>(video)),
                          producer->destination->as_asset()};
  for (vom_asset_t* face : faces) {
    int32_t count = video->ref_count();
    tool::value site;
    ASSERT_TRUE(passport->properties[0].getter(face, reinterpret_cast<VALUE*>(&site)));
    EXPECT_EQ(site.get_asset(), producer->destination->as_asset());
    EXPECT_EQ(video->ref_count(), count + 1);
  }
}

// A producer's controls: counts what the element's script calls reach.
class test_source : public Velkin::video_source {
 public:
  int32_t asset_add_ref() override { return ++count; }
  int32_t asset_release() override { return --count; }
  int32_t asset_get_interface(const char*, void**) override { return 0; }
  vom_passport_t* asset_get_passport() override { return nullptr; }
  bool play() override { return ++plays, true; }
  void stop() override { ++stops; }
  void unload() override { ++unloads; }
  bool get_is_ended(bool& ended) override { return ended = false, true; }
  bool get_position(double& s) override { return s = at, true; }
  void set_position(double s) override { at = s; }
  bool get_duration(double& s) override { return s = 12.5, true; }
  bool get_volume(double& v) override { return v = level, true; }
  void set_volume(double v) override { level = v; }
  bool get_balance(double&) override { return false; }  // leaves it unanswered
  void set_balance(double b) override { pan = b; }
  std::atomic<int32_t> count{0};
  int plays = 0, stops = 0, unloads = 0;
  double at = 0, level = 1, pan = 0;
};

TEST(VideoScript, TheCallTable) {
  video_page p(one_video);
  auto* d = p.destination("v");
  auto* video = p.video("v");
  html::element* e = p.el("v");
  test_source source;
  ASSERT_TRUE(d->start_streaming(6, 4, 8, &source));
  EXPECT_EQ(source.count.load(), 1);

  struct call {
    const char* name;
    std::vector<tool::value> args;
    bool handled;
    tool::value result;
  };
  std::vector<call> calls = {
      {"videoPlay", {}, true, tool::value(true)},
      {"videoPlay", {tool::value(2.0)}, true, tool::value(true)},
      {"videoPosition", {}, true, tool::value(2.0)},
      {"videoPlay", {tool::value(1), tool::value(2)}, false, tool::value()},
      {"videoPosition", {tool::value(4.5)}, true, tool::value(4.5)},
      {"videoPosition", {tool::value(u"x")}, true, tool::value(0.0)},  // not a number reads 0
      {"videoRewind", {}, true, tool::value(0.0)},
      {"videoStop", {}, true, tool::value(false)},  // a destination-fed video is never loaded
      {"videoIsPlaying", {}, true, tool::value(true)},
      {"videoIsEnded", {}, true, tool::value(false)},
      {"videoDuration", {}, true, tool::value(12.5)},
      {"videoWidth", {}, true, tool::value(6)},
      {"videoHeight", {}, true, tool::value(4)},
      {"audioVolume", {tool::value(0.25)}, true, tool::value(0.25)},
      {"audioBalance", {tool::value(-1.0)}, true, tool::value(0.0)},  // unanswered: 0
      {"videoUnload", {}, true, tool::value(true)},
      {"videoLoad", {tool::value(7)}, true, tool::value()},  // handled, no result
      {"videoLoad", {tool::value(u"clip.mp4")}, true, tool::value(true)},
      {"videoWidth", {tool::value(1)}, false, tool::value()},
      {"videoSeek", {}, false, tool::value()},
  };
  for (const call& c : calls) {
    tool::value result;
    bool handled = video->on_script_call(p.view, e, tool::chars(c.name), int(c.args.size()), c.args.data(), result);
    EXPECT_EQ(handled, c.handled) << c.name << " " << c.args.size();
    EXPECT_TRUE(result == c.result) << c.name << " " << c.args.size();
  }
  EXPECT_EQ(source.plays, 2);
  EXPECT_EQ(source.stops, 0);
  EXPECT_EQ(source.unloads, 1);
  EXPECT_EQ(source.pan, -1.0);
  EXPECT_EQ(std::string(video->url.view().start, video->url.view().length), "file:///t/clip.mp4");

  tool::value box;
  ASSERT_TRUE(video->on_script_call(p.view, e, tool::chars("videoBox"), 0, nullptr, box));
  EXPECT_TRUE(box.is_array());

  // A new source is taken before the old one goes; stopping lets go of it.
  test_source other;
  ASSERT_TRUE(d->start_streaming(6, 4, 8, &other));
  EXPECT_EQ(source.count.load(), 0);
  EXPECT_EQ(other.count.load(), 1);
  d->stop_streaming();
  EXPECT_EQ(other.count.load(), 0);
}

}  // namespace
