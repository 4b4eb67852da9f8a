// The built-in video player: a "video" element whose destination no producer takes gets
// html::behavior::ds_video_ctl. It opens the clip of "src" (or of "videoLoad") with the platform
// media layer (pal::media::video_player) and receives its frames through a renderer of its own,
// html::behavior::VideoRenderer, which converts every sample into the element's frame bitmap.
//
// Threads: the renderer is called on the player's streaming thread (formats and frames) and on
// the UI thread (start and stop of streaming). Formats and frames are written under the video
// lock; the streaming thread takes it with a wait that gives up when the player is stopping, so
// `unload` may hold the lock while it stops the streaming thread and joins it. Only then are the
// bitmap dropped and the renderer cut off its owner.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "html/behaviors/media/video_ctl.h"
#include "pal/media/video_player.h"

namespace html::behavior {

// The frame header a format change carries (the 40-byte bitmap header layout).
struct video_frame_header {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bit_count = 0;
  uint32_t compression = 0;
  uint32_t size_image = 0;
  int32_t x_pels_per_meter = 0;
  int32_t y_pels_per_meter = 0;
  uint32_t colors_used = 0;
  uint32_t colors_important = 0;
};
static_assert(sizeof(video_frame_header) == 40);

class ds_video_ctl;

class VideoRenderer : public pal::media::video_sink {
 public:
  explicit VideoRenderer(ds_video_ctl* player) : owner(player) {}

  // The layouts the renderer takes: the converters' codes 0 and 2 ... 7.
  static bool check_media_type(const pal::media::video_format& f);
  // Records the type and header, picks the colour-space code and hands both to the owner.
  bool set_media_type(const pal::media::video_format& f) override;
  // Converts the sample into the owner's frame bitmap (false without an owner).
  bool render_sample(const uint8_t* data, size_t size) override;
  void on_start_streaming() override;
  void on_stop_streaming() override;
  void on_end_of_stream() override { end_of_stream.store(true); }

  // Ends the graph's streaming (the owner's "ended" follows when it was streaming).
  void stop_streaming();
  bool is_end_of_stream() const { return end_of_stream.load(); }

  void* reserved = nullptr;
  std::atomic<ds_video_ctl*> owner;
  video_frame_header format{};
  pal::media::video_format media_type{};
  pal::media::video_player* graph = nullptr;  // the owner's, set when it builds one
  std::atomic<bool> end_of_stream{false};
};

class ds_video_ctl : public video_ctl {
 public:
  ds_video_ctl() = default;
  ~ds_video_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::ds_video_ctl"); }

  bool load(const tool::string& url) override;
  void unload() override;
  bool is_loaded() override { return loaded.load() == 1; }
  bool is_ended() override;
  double duration() override;
  gool::geom::point_t<int> video_size() override;
  bool play() override;
  void stop() override;
  bool is_playing() override { return playing.load() == 1; }
  void rewind() override;
  void set_position(double seconds) override;
  double position() override;
  void set_volume(double v) override;
  double volume() override;
  void set_balance(double b) override;
  double balance() override;
  void notify_started() override;
  void notify_stopped(uint32_t reason);
  int32_t repaint_step(html::view* v, html::element* e) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // The renderer's format change, under the video lock: stores header and code, drops the
  // bitmap and converter, posts 209 reason 1.
  bool format_change(int code, const video_frame_header& header);

  // The file name load hands the graph, and its whitelist (empty name: refused).
  static pal::media::open_name file_name_for(const tool::string& url);

  tool::handle<gool::color_space_converter> converter;
  std::unique_ptr<pal::media::video_player> graph;
  bool basic_audio = false;  // the clip has a soundtrack
  std::unique_ptr<VideoRenderer> renderer;
  std::atomic<uint32_t> loaded{255};
  std::atomic<uint32_t> playing{255};
  video_frame_header format{};
  int kind = 0;
  uint32_t last_generation = 0;
  std::string last_error;

 private:
  bool build_graph();
  void release_graph();
};

tool::handle<html::ctl> make_ds_video_ctl(html::element* e);

}  // namespace html::behavior
