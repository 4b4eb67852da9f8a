// The built-in player over the platform media layer: the graph (a video_player and the renderer
// it delivers to), load and unload, the clock and seeking in seconds, the soundtrack's volume and
// balance in hundredths of a decibel, the notices of started and stopped streaming, the format
// change and the frames converted into the element's bitmap, and the repaint step that notices
// new frames and the end of the stream.
#include "html/behaviors/media/ds_video_ctl.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "gool/image_limits.h"
#include "gool/pixel_lock.h"
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/url.h"

namespace html::behavior {

using guard = std::lock_guard<std::recursive_mutex>;

namespace {

// The streaming thread's way into the video lock: it waits for it, but gives up once the graph
// is stopping, since the thread that stops it may hold the lock while it joins.
bool take_video_lock(std::recursive_mutex& m, const pal::media::video_player* graph) {
  while (!m.try_lock()) {
    if (graph && graph->stopping()) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

uint32_t fourcc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

}  // namespace

// ---- The renderer

bool VideoRenderer::check_media_type(const pal::media::video_format& f) {
  return f.code == 0 || (f.code >= gool::color_space_yuv420 && f.code <= gool::color_space_rgb565);
}

bool VideoRenderer::set_media_type(const pal::media::video_format& f) {
  if (!check_media_type(f) || f.width <= 0 || f.height <= 0) return false;
  ds_video_ctl* o = owner.load();
  if (!o) return false;
  if (!take_video_lock(o->lock, graph)) return false;
  std::lock_guard<std::recursive_mutex> held(o->lock, std::adopt_lock);
  if (!(o = owner.load())) return false;
  media_type = f;
  video_frame_header h;
  h.width = f.width;
  h.height = f.height;
  h.bit_count = uint16_t(f.bits_per_pixel);
  switch (f.code) {
    case gool::color_space_yuv420: h.compression = fourcc('I', '4', '2', '0'); break;
    case gool::color_space_nv12: h.compression = fourcc('N', 'V', '1', '2'); break;
    case gool::color_space_yuy2: h.compression = fourcc('Y', 'U', 'Y', '2'); break;
    default: h.compression = 0; break;
  }
  h.size_image = uint32_t(pal::media::packed_frame_bytes(f));
  format = h;
  return o->format_change(f.code, h);
}

bool VideoRenderer::render_sample(const uint8_t* data, size_t size) {
  ds_video_ctl* o = owner.load();
  if (!o || !data) return false;
  if (!take_video_lock(o->lock, graph)) return false;
  std::lock_guard<std::recursive_mutex> held(o->lock, std::adopt_lock);
  if (!(o = owner.load())) return false;
  if (!o->view.load() || !o->element.load()) return true;  // not attached: nothing drawn
  int w = std::abs(o->format.width), h = std::abs(o->format.height);
  if (!o->frame) {
    if (w == 0 || h == 0 || uint64_t(w) * uint64_t(h) > gool::image_pixel_limit()) return false;
    o->frame = new gool::bitmap({w, h}, false, false);
    o->frame->keep_pixels();
    o->converter = gool::make_color_space_converter(o->kind, {w, h});
  }
  if (!o->converter || size < gool::color_space_frame_bytes(o->kind, {w, h})) return false;
  tool::critical_section::lock pixels_held(gool::pixel_lock());
  gool::argb* pixels = o->frame->pixels();
  if (!pixels || !o->converter->convert(tool::bytes(data, size), pixels)) return false;
  o->frame->bump_generation();
  return true;
}

void VideoRenderer::on_start_streaming() {
  end_of_stream.store(false);
  if (ds_video_ctl* o = owner.load()) o->notify_started();
}

void VideoRenderer::on_stop_streaming() {
  if (ds_video_ctl* o = owner.load()) o->notify_stopped(end_of_stream.load() ? 1 : 0);
}

void VideoRenderer::stop_streaming() {
  if (graph) graph->stop_streaming();
}

// ---- The player

ds_video_ctl::~ds_video_ctl() {
  if (renderer) renderer->owner.store(nullptr);
  graph.reset();  // joins the streaming thread
  renderer.reset();
}

pal::media::open_name ds_video_ctl::file_name_for(const tool::string& url) {
  tool::url u(url.view());
  if (u.is_file()) {
    tool::string decoded = tool::url::unescape_bytes(u.path.view());
    std::string path(decoded.c_str(), decoded.length());
    // "file:///a" keeps slashes of its authority in the path: a local path starts with one.
    size_t extra = path.find_first_not_of('/');
    if (extra != std::string::npos && extra > 1) path.erase(0, extra - 1);
    return pal::media::name_for(path, true);
  }
  return pal::media::name_for(std::string(url.c_str(), url.length()), false);
}

void ds_video_ctl::release_graph() {
  if (renderer) renderer->owner.store(nullptr);
  graph.reset();
  renderer.reset();
  basic_audio = false;
}

bool ds_video_ctl::build_graph() {
  release_graph();
  renderer = std::make_unique<VideoRenderer>(this);
  graph = std::make_unique<pal::media::video_player>(renderer.get());
  renderer->graph = graph.get();
  return true;
}

bool ds_video_ctl::load(const tool::string& url) {
  if (graph) graph->stop_streaming();
  if (!build_graph() || !graph) return false;
  bool opened = graph->open(file_name_for(url));
  last_error = graph->error;
  basic_audio = opened && graph->has_audio();
  loaded.store(opened ? 1 : 0);
  return opened;
}

void ds_video_ctl::unload() {
  if (loaded.load() != 1) return;
  // The streaming thread ends before anything it writes to goes away.
  if (renderer) renderer->stop_streaming();
  guard g(lock);
  if (renderer) renderer->owner.store(nullptr);
  frame = nullptr;
  loaded.store(0);
  release_graph();
  html::view* v = view.load();
  html::element* e = element.load();
  if (is_attached.load() && v && e) v->refresh_element(e, {0, 0, -1, -1});
}

bool ds_video_ctl::is_ended() { return !renderer || renderer->is_end_of_stream(); }

double ds_video_ctl::duration() {
  if (!is_loaded() || !graph) return 0;
  return double(graph->duration()) / 10 / 1000 / 1000;
}

gool::geom::point_t<int> ds_video_ctl::video_size() {
  guard g(lock);
  if (!is_loaded()) return {0, 0};
  return {std::abs(format.width), std::abs(format.height)};
}

bool ds_video_ctl::play() { return is_loaded() && graph && graph->run(); }

void ds_video_ctl::stop() {
  if (is_loaded() && graph) graph->stop_streaming();
}

void ds_video_ctl::rewind() { set_position(0); }

void ds_video_ctl::set_position(double seconds) {
  if (!is_loaded() || !graph) return;
  graph->seek(pal::media::to_media_time(seconds));
  if (renderer) renderer->end_of_stream.store(false);
}

double ds_video_ctl::position() {
  if (!is_loaded() || !graph) return -1;
  return double(graph->position()) / 10 / 1000 / 1000;
}

void ds_video_ctl::set_volume(double v) {
  if (!basic_audio || !graph) return;
  double level = -10000.0 - std::trunc(v * -10000.0);
  graph->set_volume(int32_t(std::clamp(level, -10000.0, 0.0)));
}

double ds_video_ctl::volume() {
  if (!basic_audio || !graph) return 0;
  return (graph->get_volume() + 10000) / 10000.0;
}

void ds_video_ctl::set_balance(double b) {
  if (!basic_audio || !graph) return;
  graph->set_balance(int32_t(std::clamp(std::trunc(b * 10000.0), -10000.0, 10000.0)));
}

double ds_video_ctl::balance() {
  if (!basic_audio || !graph) return 0;
  return graph->get_balance() / 10000.0;
}

void ds_video_ctl::notify_started() {
  playing.store(1);
  post_event(html::VIDEO_STARTED, 0);
}

void ds_video_ctl::notify_stopped(uint32_t reason) {
  post_event(html::VIDEO_STOPPED, reason);
  playing.store(0);
}

bool ds_video_ctl::format_change(int code, const video_frame_header& header) {
  guard g(lock);
  format = header;
  kind = code;
  frame = nullptr;
  converter = nullptr;
  post_event(html::VIDEO_INITIALIZED, 1);
  return true;
}

int32_t ds_video_ctl::repaint_step(html::view* v, html::element* e) {
  {
    guard g(lock);
    if (frame && frame->generation() != last_generation) {
      last_generation = frame->generation();
      if (v && e) v->refresh_element(e, {0, 0, -1, -1});
    }
  }
  if (renderer && renderer->is_end_of_stream()) renderer->stop_streaming();
  return 16;
}

bool ds_video_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  video_ctl::on_behavior_event(v, e, evt);
  uint32_t word = evt.type() & ~html::HANDLED;
  if (word == (html::VIDEO_STARTED | html::SINKING))
    start_repaint();
  else if (word == (html::VIDEO_STOPPED | html::SINKING))
    stop_repaint();
  return false;
}

tool::handle<html::ctl> make_ds_video_ctl(html::element* e) {
  if (!e || !e->view()) return nullptr;
  return tool::handle<html::ctl>(new ds_video_ctl());
}

}  // namespace html::behavior
