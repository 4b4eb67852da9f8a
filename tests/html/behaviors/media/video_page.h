// A page with a video element fed by a test producer: a native behaviour of the element that
// answers the destination offers (or not) and keeps a reference to the destination, on an
// offscreen view that records the repaint rectangles and a window handler that logs the video
// events (the format change, "play", "ended") as they are delivered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/include/velkin_video.hpp"
#include "gool/d2d/application.h"
#include "html/behaviors/media/video_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"

namespace video_test {

using rect = gool::geom::rect_t<int>;

// How the producer answers the two offers of event 212.
enum class answer { nothing, query_only, take };

struct producer_setup {
  answer mode = answer::take;
  bool coordinates = false;  // answers "videocoordinate"
};
inline producer_setup& next_producer() {
  static producer_setup s;
  return s;
}

class test_producer;
// The producers alive: a page lets each go of its destination before it closes, since a document
// that goes away does not detach its behaviours one by one.
inline std::vector<test_producer*>& live_producers() {
  static std::vector<test_producer*> all;
  return all;
}

class test_producer : public html::ctl {
 public:
  test_producer() : setup(next_producer()) { live_producers().push_back(this); }
  ~test_producer() override {
    let_go();
    std::erase(live_producers(), this);
  }
  tool::chars name() const override { return tool::chars("test-producer"); }
  bool is_control() const override { return false; }
  // A producer lets go of the destination when its element goes, as the destination's chain
  // neighbour it would otherwise keep the chain alive.
  void detached(html::view*, html::element*) override { let_go(); }

  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.code() == html::behavior::video_destination_offer) {
      ++offers;
      if (setup.mode == answer::nothing) return false;
      if (evt.reason_ == 0 || setup.mode == answer::query_only) return true;
      auto* d = reinterpret_cast<Velkin::video_destination*>(uintptr_t(evt.reason_));
      void* out = nullptr;
      if (d->asset_get_interface(Velkin::fragmented_video_destination_interface, &out)) {
        let_go();
        destination = static_cast<Velkin::fragmented_video_destination*>(out);
      }
      return true;
    }
    if (evt.code() == html::VIDEO_COORDINATE && !evt.is_sinking()) return setup.coordinates;
    if (evt.code() == html::VIDEO_FRAME_READY && !evt.is_sinking()) ++frames_ready;
    return false;
  }
  void let_go() {
    if (destination) destination->asset_release();
    destination = nullptr;
  }

  producer_setup setup;
  int offers = 0;
  int frames_ready = 0;
  Velkin::fragmented_video_destination* destination = nullptr;
};

inline tool::handle<html::ctl> make_test_producer(html::element*) { return new test_producer(); }

// Records what the video asks to repaint.
class recording_view : public html::offscreen_view {
 public:
  using html::offscreen_view::offscreen_view;
  void refresh_element(html::element* e, const rect& area) override {
    refreshed.push_back(area);
    html::offscreen_view::refresh_element(e, area);
  }
  std::vector<rect> refreshed;
};

class event_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::VIDEO_INITIALIZED || evt.code() == html::VIDEO_STARTED ||
        evt.code() == html::VIDEO_STOPPED)
      log.push_back(std::to_string(evt.code()) + " " + std::to_string(evt.reason()));
    return false;
  }
  std::vector<std::string> log;
};

inline gool::application* backend() {
  static tool::handle<d2d::application> app = d2d::create_application();
  return app.ptr();
}

inline tool::wstring wide(const char* s) {
  tool::wstring w;
  for (const char* c = s; *c; ++c) w += char16_t(*c);
  return w;
}

struct video_page {
  tool::handle<recording_view> view{new recording_view(backend(), {300, 200}, {96, 96})};
  tool::handle<event_log> events{new event_log()};

  // The body holds the video elements; "behavior: test-producer video" puts the producer first.
  explicit video_page(const std::string& body, producer_setup setup = {}) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_video_makers();
    html::set_behavior_maker(tool::chars("test-producer"), &make_test_producer);
    html::ensure_maker_factory(tool::chars("test-producer"));
    next_producer() = setup;
    std::string m = "<html><body style='margin:0'>" + body + "</body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/video.htm")));
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    lay();
  }
  ~video_page() {
    view->window_handlers = nullptr;
    for (test_producer* p : live_producers()) p->let_go();
  }

  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {300, 200});
  }
  html::element* el(const char* id) { return view->current_document()->element_by_id(wide(id).view()); }
  test_producer* producer(const char* id) {
    return dynamic_cast<test_producer*>(el(id)->find_behavior(tool::chars("test-producer")));
  }
  html::behavior::zero_video_ctl* video(const char* id, const char* name = "video") {
    return dynamic_cast<html::behavior::zero_video_ctl*>(el(id)->find_behavior(tool::chars(name)));
  }
  Velkin::fragmented_video_destination* destination(const char* id) {
    test_producer* p = producer(id);
    return p ? p->destination : nullptr;
  }
  std::vector<std::string> take_events() {
    view->do_idle_now();
    auto out = events->log;
    events->log.clear();
    return out;
  }
};

// A solid frame of the layout: every pixel the same bytes.
inline std::vector<uint8_t> solid(int w, int h, std::vector<uint8_t> pixel) {
  std::vector<uint8_t> out;
  for (int i = 0; i < w * h; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
  return out;
}

}  // namespace video_test
