// The video element: html::behavior::video_ctl keeps the current frame as a bitmap, shows it as
// the element's foreground image below the children, repaints on new frames, answers the
// "video..." and "audio..." script calls and posts "play", "ended" and "videoframeready".
// zero_video_ctl is fed by a native producer through the destination interface; custom_video_ctl
// is a destination only, visible to script through its "renderingSite".
//
// Threads: producers call the destination from any thread. One recursive video lock per element
// serialises frames against painting, the repaint step and script calls. Lock order: the video
// lock, then the process-wide pixel lock, then the view's queue lock (events from producer
// threads are only ever queued). `view` and `element` are atomics so is_alive never races detach.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "api/include/velkin_video.hpp"
#include "gool/bitmap.h"
#include "gool/color_space_converter.h"
#include "html/paint/animation.h"
#include "html/view/ctl.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/weak.h"

namespace html::behavior {

class video_ctl : public html::ctl {
 public:
  // The repaint step, run on the view's animation timer.
  class repaint_animation : public html::animation {
   public:
    explicit repaint_animation(video_ctl* owner) : video(owner) {}
    tool::chars type_name() const override { return tool::chars("html::behavior::video_ctl::repaint_animation"); }
    const char* name() const override { return "video"; }
    bool stop_when_hidden(html::view*, html::element*) override { return false; }
    int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override {
      return step(v, e, 0);
    }
    int32_t step(html::view* v, html::element* e, int32_t) override;
    gool::image* foreground_image() override;
    std::atomic<video_ctl*> video;  // cleared when the behaviour goes first
  };

  video_ctl();
  ~video_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::video_ctl"); }
  tool::chars name() const override { return tool::chars("video"); }
  bool is_control() const override { return false; }

  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  gool::image* foreground_image(html::view* v, html::element* e) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_foreground(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;

  // ---- The player
  virtual bool load(const tool::string& url) = 0;
  virtual void unload() = 0;
  virtual bool is_loaded() = 0;
  virtual bool is_ended() = 0;
  virtual double duration() = 0;
  virtual gool::geom::point_t<int> video_size();
  virtual bool play() = 0;
  virtual void stop() = 0;
  virtual bool is_playing() = 0;
  virtual void rewind() { set_position(0); }
  virtual void set_position(double seconds) = 0;
  virtual double position() = 0;
  virtual void set_volume(double volume) = 0;
  virtual double volume() = 0;
  virtual void set_balance(double balance) = 0;
  virtual double balance() = 0;
  virtual void notify_started() = 0;
  // One repaint step under the video lock: the delay to the next, 0 to end.
  virtual int32_t repaint_step(html::view* v, html::element* e) = 0;

  // Starts (stops) the repaint animation on the attached element.
  void start_repaint();
  void stop_repaint();
  // Posts "videoframeready" to the frame site, when one answered "videocoordinate".
  void post_frame_ready();
  // Posts a behaviour event of the video element while attached.
  void post_event(uint32_t code, uint32_t reason);

  std::atomic<html::view*> view{nullptr};
  std::atomic<html::element*> element{nullptr};
  tool::string url;
  std::atomic<bool> is_attached{false};
  std::recursive_mutex lock;
  tool::weak_handle<html::element> frame_site;
  tool::handle<gool::bitmap> frame;
  // The frame last handed to a painter: it stays alive until the next one is handed out, so a
  // stream replaced on another thread never frees a bitmap the UI thread is drawing.
  tool::handle<gool::bitmap> shown_frame;
  tool::handle<repaint_animation> animator;
};

// The engine's destination face.
class fragmented_video_destination : public Velkin::fragmented_video_destination {};

class zero_video_ctl : public fragmented_video_destination, public video_ctl {
 public:
  zero_video_ctl() = default;
  ~zero_video_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::zero_video_ctl"); }

  // ---- Both asset faces count the object's one resource count.
  int32_t asset_add_ref() override { return add_ref(); }
  int32_t asset_release() override { return release(); }
  // The two destination names give the destination face; others go to the behaviour face.
  int32_t asset_get_interface(const char* name, void** out) override;
  vom_passport_t* asset_get_passport() override { return nullptr; }

  // ---- The destination
  bool is_alive() override;
  bool start_streaming(int frame_width, int frame_height, int color_space, Velkin::video_source* src) override;
  bool stop_streaming() override;
  bool render_frame(const uint8_t* data, uint32_t size) override;
  bool render_frame_part(const uint8_t* data, uint32_t size, int x, int y, int width, int height) override;
  void notify_stopped(uint8_t reason);

  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // ---- The player: forwarded to the producer's source
  bool load(const tool::string&) override { return true; }
  void unload() override;
  bool is_loaded() override { return loaded == 1; }
  bool is_ended() override;
  double duration() override;
  bool play() override;
  void stop() override;
  bool is_playing() override { return started != 0 && started != 255; }
  void set_position(double seconds) override;
  double position() override;
  void set_volume(double volume) override;
  double volume() override;
  void set_balance(double balance) override;
  double balance() override;
  void notify_started() override;
  int32_t repaint_step(html::view* v, html::element* e) override;

  // The destination pointer as it travels in an offer's reason.
  Velkin::video_destination* destination() { return this; }
  // Offers the destination to the element's handlers: a query, then the pointer. True when the
  // second offer was taken.
  bool offer(html::view* v, html::element* e);

  tool::handle<gool::color_space_converter> converter;
  int color_space = 0;
  Velkin::video_source* source = nullptr;  // one reference held through its record
  uint32_t loaded = 255;
  uint32_t started = 255;
  uint32_t last_generation = 0;
  gool::geom::rect_t<int> dirty{0, 0, -1, -1};
};

class custom_video_ctl : public zero_video_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::custom_video_ctl"); }
  tool::chars name() const override { return tool::chars("custom-video"); }
  vom_passport_t* asset_get_passport() override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
};

// Event 212 offers a destination; 213 asks a "custom-video" element to offer itself again.
inline constexpr uint32_t video_destination_offer = 212;
inline constexpr uint32_t video_offer_again = 213;

// The "video" factory's work: a destination taken by a handler of the element, else the fallback
// player (null until one is built).
tool::handle<html::ctl> make_video_ctl(html::element* e);
// "custom-video": null without a view.
tool::handle<html::ctl> make_custom_video_ctl(html::element* e);
// Sets the makers of "video" and "custom-video".
void register_video_makers();

}  // namespace html::behavior
