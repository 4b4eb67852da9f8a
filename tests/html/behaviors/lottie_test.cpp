// The Lottie player on the hand-written animations of tests/fixtures/lottie/: a 60-frame 30 fps
// shape animation of 90 × 70 (a blue square moving over an orange disc, two markers), the same with
// its end frame at its start frame and with frame rate 0. Frames shown while playing are told
// apart by comparing their pixels with frames rendered one at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/image_writer.h"
#include "html/behaviors/media/lottie_ctl.h"
#include "html/css/color_value.h"
#include "html/css/master_style.h"
#include "html/dom/attribute_names.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::lottie_ctl;

const std::string fixtures = std::string(LX_SOURCE_DIR) + "/tests/fixtures/lottie/";

std::string read_fixture(const char* name) {
  std::ifstream in(fixtures + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

tool::bytes bytes_of(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

std::string src(const char* name) { return "file://" + fixtures + name; }

using pixels = std::vector<gool::argb>;

pixels pixels_of(gool::bitmap* b) {
  if (!b) return {};
  const gool::argb* p = b->pixels();
  return pixels(p, p + size_t(b->width) * size_t(b->height));
}

// The animation events the element's chain hears: "end", "start", "loop:DATA:UNITS".
class animation_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::ANIMATION) {
      tool::value d = evt.data();
      if (evt.reason() == 0) log.push_back("end");
      else if (evt.reason() == 1) log.push_back("start");
      else log.push_back("loop:" + narrow(d.get_chars()) + ":" + std::to_string(d.units()));
    } else if (evt.code() == 26) {
      log.push_back("modified");
    }
    return false;
  }
  strings log;
};

struct lottie_page : editor_page {
  tool::handle<animation_log> events{new animation_log()};
  uint32_t now = 1000;

  // The master sheet binds the tag to the player.
  explicit lottie_page(const std::string& body)
      : editor_page((html::behavior::register_lottie_maker(), html::master_style_bag(), body)) {
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    view->set_clock(now);
  }
  lottie_ctl* player(const char* id) {
    html::element* e = el(id);
    return e ? dynamic_cast<lottie_ctl*>(e->find_behavior(tool::chars("lottie"))) : nullptr;
  }
  void tick(uint32_t ms = 40) {
    now += ms;
    view->set_clock(now);
    view->animation_tick(now);
  }
  strings take_events() {
    view->do_idle_now();
    strings out = events->log;
    events->log.clear();
    return out;
  }
};

// A page whose element "a" plays the shape animation, with every frame rendered once as a
// reference.
struct shapes_page : lottie_page {
  lottie_ctl* p = nullptr;
  std::vector<pixels> reference;
  explicit shapes_page(const std::string& attributes = "")
      : lottie_page("<lottie id=a style='display:block; width:90px; height:70px' src='" + src("shapes.json") + "' " +
                    attributes + "></lottie>") {
    p = player("a");
    if (!p) return;
    for (int n = 0; n < p->frame_count; ++n) {
      p->show_frame(n);
      reference.push_back(pixels_of(p->frame.ptr()));
    }
    p->show_frame(0);
    take_events();
  }
  // The frame whose reference the bitmap equals; -1 for none.
  int frame_of(gool::bitmap* b) {
    pixels got = pixels_of(b);
    for (size_t n = 0; n < reference.size(); ++n)
      if (reference[n] == got) return int(n);
    return -1;
  }
  // Ticks until playing ends (at most `limit` steps): the frames shown, repeats dropped.
  std::vector<int> play_out(int limit = 200) {
    std::vector<int> shown{frame_of(p->frame.ptr())};
    for (int i = 0; i < limit && p->playing; ++i) {
      tick();
      int f = frame_of(p->frame.ptr());
      if (f != shown.back()) shown.push_back(f);
    }
    return shown;
  }
  gool::argb pixel(int x, int y) { return p->frame ? p->frame->pixels()[y * p->frame->width + x] : 0; }
};

std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n) out.push_back(n);
  return out;
}

TEST(Lottie, TheMasterSheetBindsTheTagAndTheLoadGivesTheAnimationsNumbers) {
  shapes_page page;
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->control_kind(), 39);
  EXPECT_EQ(p->frame_count, 60);
  EXPECT_EQ(p->frame_time, 33u);     // (int)(1000 / 30)
  EXPECT_EQ(p->duration_ms, 1966u);  // (int)(59 / 30 × 1000)
  EXPECT_EQ(p->segment_start, 0);
  EXPECT_EQ(p->segment_end, 59);
  EXPECT_EQ(p->render_width, 90);
  EXPECT_EQ(p->render_height, 70);
  ASSERT_TRUE(p->frame);
  EXPECT_EQ(page.el("a")->foreground_image(page.view), p->frame.ptr());
  // Distinct frames: the square moves.
  EXPECT_NE(page.reference[0], page.reference[30]);
  EXPECT_EQ(narrow(p->markers().to_string().view()), "[[\"intro\",10,30],[\"hold\",30,30]]");
  // The same URL again starts nothing.
  const tool::string same = tool::string(src("shapes.json").c_str());
  EXPECT_FALSE(p->load(same.view()));
  // An animation without markers has an empty list.
  std::string bare = read_fixture("shapes.json");
  bare.replace(bare.find("\"markers\""), std::string("\"markers\"").size(), "\"unused\"");
  EXPECT_TRUE(p->take_animation(bytes_of(bare), tool::chars("file:///bare.json")));
  EXPECT_EQ(narrow(p->markers().to_string().view()), "[]");
  // An attribute change tells the document, once while queued.
  page.el("a")->set_attribute(html::attribute_name_to_id(tool::chars("speed")), tool::wstring(u"2"), page.view);
  page.el("a")->set_attribute(html::attribute_name_to_id(tool::chars("loop")), tool::wstring(u""), page.view);
  EXPECT_EQ(page.take_events(), strings{"modified"});
}

TEST(Lottie, AnimationsWithoutFramesOrRateAreRefusedAndTheEarlierOneStays) {
  shapes_page page;
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  p->show_frame(12);
  gool::bitmap* shown = p->frame.ptr();
  for (const char* name : {"still.json", "no_rate.json"}) {
    EXPECT_FALSE(p->take_animation(bytes_of(read_fixture(name)), tool::chars("file:///x.json"))) << name;
    EXPECT_EQ(p->frame_count, 60) << name;
    EXPECT_EQ(p->current_frame, 12) << name;
    EXPECT_EQ(p->frame.ptr(), shown) << name;
  }
  EXPECT_FALSE(p->take_animation(bytes_of("{\"v\": 1"), tool::chars("file:///x.json")));
  EXPECT_EQ(p->frame_count, 60);

  // Loaded first, through the element: nothing to play, override or show.
  for (const char* name : {"still.json", "no_rate.json"}) {
    lottie_page fresh("<lottie id=b style='display:block; width:50px; height:50px' autoplay src='" + src(name) +
                      "'></lottie>");
    lottie_ctl* q = fresh.player("b");
    ASSERT_NE(q, nullptr) << name;
    EXPECT_EQ(q->frame_count, 0) << name;
    EXPECT_FALSE(q->frame) << name;
    EXPECT_FALSE(q->playing) << name;
    EXPECT_FALSE(q->play(tool::value(1), tool::value(5))) << name;
    EXPECT_FALSE(q->update(tool::chars("**"), u"fillopacity", tool::value(50))) << name;
    EXPECT_FALSE(q->set_position(0.5)) << name;
    EXPECT_FALSE(q->show_frame(3)) << name;
    fresh.tick();
  }
}

TEST(Lottie, PlayShowsTheSegmentUpToItsExclusiveEndThenEnds) {
  shapes_page page;
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->play(tool::value(10), tool::value(20)));
  EXPECT_TRUE(p->playing);
  EXPECT_EQ(p->segment_start, 10);
  EXPECT_EQ(p->segment_end, 19);
  // Playing already: the segment is taken and its start shown, but nothing starts. The start's
  // step left a render in flight into the next frame: showing waits for it first.
  EXPECT_TRUE(p->render_pending);
  EXPECT_FALSE(p->play(tool::value(1), tool::value(2)));
  EXPECT_FALSE(p->render_pending);
  EXPECT_EQ(page.frame_of(p->frame.ptr()), 1);
  EXPECT_FALSE(p->play(tool::value(10), tool::value(20)));
  EXPECT_EQ(page.play_out(), range(10, 19));
  EXPECT_FALSE(p->playing);
  EXPECT_EQ(page.take_events(), (strings{"start", "end"}));
  EXPECT_FALSE(p->stop());  // nothing plays

  // Positions: 0.5 is rlottie's frame 29; to 0 ends after showing from alone.
  ASSERT_TRUE(p->play(tool::value(0.5), tool::value(0)));
  EXPECT_EQ(p->segment_start, 29);
  EXPECT_EQ(p->segment_end, -1);
  EXPECT_FALSE(p->playing);
  EXPECT_EQ(page.frame_of(p->frame.ptr()), 29);
  EXPECT_EQ(page.take_events(), strings{"end"});  // its first step ended it

  // Undefined ends take the whole animation; a negative frame counts from the end.
  ASSERT_TRUE(p->play(tool::value(-2), tool::value()));
  EXPECT_EQ(p->segment_start, 58);
  EXPECT_EQ(p->segment_end, 59);
  EXPECT_EQ(page.play_out(), range(58, 59));
}

TEST(Lottie, BackwardWithLoopWrapsWithoutShowingTheSegmentStart) {
  shapes_page page("loop");
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->loop);
  EXPECT_EQ(p->frame_cache.size(), 60u);
  p->forward = false;
  p->show_frame(4);
  p->reset_cache();
  ASSERT_TRUE(p->play(tool::value(), tool::value(5)));  // segment 0 .. 4
  std::vector<int> shown;
  for (int i = 0; i < 12; ++i) {
    page.tick();
    int f = page.frame_of(p->frame.ptr());
    if (shown.empty() || f != shown.back()) shown.push_back(f);
  }
  EXPECT_TRUE(p->playing);
  // The step before frame 0 wraps to the segment's end: 4, 3, 2, 1, 4, 3, 2, 1, ...
  EXPECT_EQ(shown, (std::vector<int>{4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1}));
  EXPECT_EQ(page.take_events(), (strings{"start", "loop:lottie:65535", "loop:lottie:65535", "loop:lottie:65535"}));
  // Looping frames come from the cache the second time round.
  EXPECT_TRUE(p->frame_cache[3]);
  EXPECT_FALSE(p->frame_cache[0]);
  EXPECT_TRUE(p->stop());
  EXPECT_FALSE(p->playing);
  EXPECT_FALSE(p->frame_cache[3]);  // a stop empties the cache
  EXPECT_EQ(page.take_events(), strings{"end"});

  // Forward, the loop goes back to the segment's start.
  p->forward = true;
  ASSERT_TRUE(p->play(tool::value(57), tool::value()));
  std::vector<int> ahead;
  for (int i = 0; i < 6; ++i) {
    page.tick();
    int f = page.frame_of(p->frame.ptr());
    if (ahead.empty() || f != ahead.back()) ahead.push_back(f);
  }
  EXPECT_EQ(ahead, (std::vector<int>{57, 58, 59, 57, 58, 59}));
  p->stop();
}

TEST(Lottie, TheDelayIsTheFrameTimeOverTheSpeedAtLeastSixteen) {
  shapes_page page;
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  const struct {
    float speed;
    int32_t delay;
  } rows[] = {{1, 33}, {2, 16}, {0.5f, 66}, {1.5f, 22}, {4, 16}, {0, 33000}, {-1, 33000}, {0.0005f, 33000}};
  for (const auto& r : rows) {
    p->speed = r.speed;
    EXPECT_EQ(p->step_delay(), r.delay) << r.speed;
  }
  // The attribute: a number, else 1.
  for (const auto& [attr, speed] : {std::pair{"speed=2.5", 2.5f}, {"speed=fast", 1.0f}, {"speed=''", 1.0f}}) {
    shapes_page other(attr);
    ASSERT_NE(other.p, nullptr);
    EXPECT_EQ(other.p->speed, speed) << attr;
  }
}

TEST(Lottie, UpdateOverridesPropertiesOfTheKindsItTakes) {
  shapes_page page;
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  // The square's middle at frame 0 is blue, premultiplied opaque.
  EXPECT_EQ(page.pixel(10, 35), 0xFF0000FFu);
  const tool::value red = tool::value::make_color(gool::color_word::direct(255, 0, 0, 255));
  EXPECT_FALSE(p->update(tool::chars("**"), u"fillcolor", tool::value(5)));
  EXPECT_TRUE(p->update(tool::chars("box.**"), u"fillcolor", red));
  p->show_frame(0);
  EXPECT_EQ(page.pixel(10, 35), 0xFFFF0000u);
  EXPECT_EQ(page.pixel(45, 35), page.reference[0][35 * 90 + 45]);  // the disc's fill stays

  const tool::value pair = tool::value::make_array(tool::slice<tool::value>(
      std::vector<tool::value>{tool::value(50), tool::value::make_length(50000, html::length_value::px)}.data(), 2));
  const tool::value triple = tool::value::make_array(
      tool::slice<tool::value>(std::vector<tool::value>{tool::value(1), tool::value(2), tool::value(3)}.data(), 3));
  const struct {
    const char16_t* property;
    tool::value value;
    bool applied;
  } rows[] = {
      {u"strokecolor", red, true},
      {u"fillopacity", tool::value(50), true},
      {u"strokeopacity", tool::value::make_currency(500000), true},
      {u"strokewidth", tool::value(2.5), true},
      {u"tropacity", tool::value(80), true},
      {u"trrotation", tool::value::make_angle(0.5), true},
      {u"trrotation", tool::value(45), true},
      {u"fillopacity", tool::value::make_angle(0.5), false},
      {u"tranchor", pair, true},
      {u"trposition", pair, true},
      {u"trscale", pair, true},
      {u"trscale", triple, false},
      {u"trscale", tool::value(50), false},
      {u"fillcolor", tool::value(u"red"), false},
      {u"FillColor", red, false},
      {u"fill", red, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(p->update(tool::chars("nothing.matches"), r.property, r.value), r.applied) << narrow(r.property);

  // The group scaled by 50 % around its anchor: the square shrinks to 10 × 10 around (10, 35).
  EXPECT_EQ(page.pixel(18, 35), 0xFFFF0000u);
  EXPECT_TRUE(p->update(tool::chars("box.square"), u"trscale", pair));
  p->show_frame(0);
  EXPECT_EQ(page.pixel(10, 35), 0xFFFF0000u);
  EXPECT_EQ(page.pixel(18, 35), 0u);
}

TEST(Lottie, ParamChildrenWithPathAndPropAreApplied) {
  const struct {
    const char* params;
    gool::argb square;
  } rows[] = {
      {"<param path='box.**' prop=fillcolor value='#f00'>", 0xFFFF0000u},
      {"<param path='box.**' prop=fillcolor value='rgb(0, 255, 0)'><param path='box.**' value='#f00'>", 0xFF00FF00u},
      {"<param prop=fillcolor value='#f00'>", 0xFF0000FFu},
      {"<param path='box.**' prop=fillcolor value='#zz'>", 0xFF0000FFu},
      {"<param path='box.**' prop=fillcolor value=12>", 0xFF0000FFu},
  };
  for (const auto& r : rows) {
    lottie_page page("<lottie id=a style='display:block; width:90px; height:70px' src='" + src("shapes.json") + "'>" +
                     r.params + "</lottie>");
    lottie_ctl* p = page.player("a");
    ASSERT_NE(p, nullptr) << r.params;
    ASSERT_TRUE(p->frame) << r.params;
    EXPECT_EQ(p->frame->pixels()[35 * 90 + 10], r.square) << r.params;
  }
}

TEST(Lottie, CoverAndContainFitTheBoxWithTheirRoundings) {
  // The animation is 90 × 70: aspect 1.2857.
  const struct {
    const char* style;
    int w, h;
  } rows[] = {
      {"width:200px; height:100px; foreground-width: cover", 200, 156},   // 155.6 rounded
      {"width:200px; height:100px; foreground-width: contain", 128, 100},  // 128.6 truncated
      {"width:100px; height:200px; foreground-width: cover", 257, 200},
      {"width:100px; height:200px; foreground-width: contain", 100, 77},
      {"width:200px; height:100px", 90, 70},  // the natural size at 96 ppi
  };
  for (const auto& r : rows) {
    lottie_page page("<lottie id=a style='display:block; " + std::string(r.style) + "' src='" + src("shapes.json") +
                     "'></lottie>");
    lottie_ctl* p = page.player("a");
    ASSERT_NE(p, nullptr) << r.style;
    page.lay();
    EXPECT_EQ(p->render_width, r.w) << r.style;
    EXPECT_EQ(p->render_height, r.h) << r.style;
    p->show_frame(0);
    ASSERT_TRUE(p->frame) << r.style;
    EXPECT_EQ(p->frame->size().x, r.w) << r.style;
    EXPECT_EQ(p->frame->size().y, r.h) << r.style;
  }
}

TEST(Lottie, ANullRenderSizeIsRecomputedAtTheFirstStep) {
  // Contained in a 1 × 1 box the render height truncates to 0: nothing is drawn.
  lottie_page page("<lottie id=a style='display:block; width:1px; height:1px; foreground-width: contain' src='" +
                   src("shapes.json") + "'></lottie>");
  lottie_ctl* p = page.player("a");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->render_width, 1);
  EXPECT_EQ(p->render_height, 0);
  EXPECT_FALSE(p->frame);
  ASSERT_TRUE(p->play(tool::value(), tool::value()));
  page.tick();
  EXPECT_FALSE(p->next_frame);
  // The box grows: the size notice measures again, contained in 180 × 140, the whole box.
  page.el("a")->set_runtime_style_property(page.view, tool::chars("width"),
                                           tool::value::make_length(180000, html::length_value::px));
  page.el("a")->set_runtime_style_property(page.view, tool::chars("height"),
                                           tool::value::make_length(140000, html::length_value::px));
  page.lay();
  page.view->do_idle_now();
  EXPECT_EQ(p->render_width, 180);
  EXPECT_EQ(p->render_height, 140);
  // A size never measured (no notice came) is measured by the next step.
  p->render_width = p->render_height = 0;
  page.tick();
  page.tick();
  EXPECT_EQ(p->render_width, 180);
  EXPECT_EQ(p->render_height, 140);
  ASSERT_TRUE(p->frame);
  EXPECT_EQ(p->frame->size().x, 180);
  p->stop();
}

TEST(Lottie, AutoplayLoadAndFrameWrites) {
  shapes_page page("autoplay");
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  // The constructor's references stopped the autoplay; a new load starts again.
  EXPECT_TRUE(p->load(tool::chars("")));
  EXPECT_FALSE(p->frame);
  ASSERT_TRUE(p->load(tool::string(src("shapes.json").c_str()).view()));
  EXPECT_TRUE(p->playing);
  page.tick();
  page.tick();
  EXPECT_GT(p->current_frame, 0);
  // A frame write stops and shows that frame; a position write the frame at the position.
  EXPECT_TRUE(p->set_frame(125));
  EXPECT_FALSE(p->playing);
  EXPECT_EQ(p->current_frame, 5);
  EXPECT_EQ(page.frame_of(p->frame.ptr()), 5);
  EXPECT_TRUE(p->set_position(1.0));
  EXPECT_EQ(p->current_frame, 59);
  EXPECT_TRUE(p->set_position(-3.0));  // outside 0..1: the nearest end
  EXPECT_EQ(p->current_frame, 0);
  EXPECT_EQ(page.frame_of(p->frame.ptr()), 0);
}

TEST(Lottie, ImageHooksCopyPremultipliedPixels) {
  tool::handle<gool::bitmap> b(new gool::bitmap({2, 1}, true));
  b->pixels()[0] = gool::make_pixel(255, 10, 20, 30);
  b->pixels()[1] = gool::make_pixel(128, 64, 32, 16);
  tool::array<tool::byte> png;
  ASSERT_GT(gool::save_image(*b, png, 1, 100), 0u);
  int w = 0, h = 0, components = -1;
  unsigned char* out = html::behavior::lottie_load_image(reinterpret_cast<const char*>(png.head()), png.size(), &w,
                                                         &h, &components);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(components, 0);
  const gool::argb* got = reinterpret_cast<const gool::argb*>(out);
  EXPECT_EQ(got[0], b->pixels()[0]);
  // Premultiplied: within rounding of what was stored.
  EXPECT_EQ(gool::pixel_alpha(got[1]), 128u);
  EXPECT_NEAR(double(gool::pixel_red(got[1])), 64.0, 1.0);
  html::behavior::lottie_free_image(out);

  const char junk[] = "not an image at all";
  w = h = 7;
  EXPECT_EQ(html::behavior::lottie_load_image(junk, sizeof junk, &w, &h, &components), nullptr);
  EXPECT_EQ(w, 7);
  html::behavior::lottie_free_image(nullptr);
}

TEST(Lottie, DetachWaitsAndStops) {
  shapes_page page("loop");
  lottie_ctl* p = page.p;
  ASSERT_NE(p, nullptr);
  tool::handle<lottie_ctl> hold(p);
  ASSERT_TRUE(p->play(tool::value(), tool::value()));
  page.tick();  // a render is in flight
  html::element* e = page.el("a");
  e->detach(true, page.view);
  EXPECT_FALSE(p->render_pending);
  EXPECT_FALSE(p->playing);
  EXPECT_EQ(p->view, nullptr);
  EXPECT_EQ(p->element, nullptr);
  // Script may still hold the player: without an element nothing starts.
  EXPECT_TRUE(p->play(tool::value(1), tool::value(3)));
  EXPECT_FALSE(p->playing);
}

}  // namespace
