// The destination-fed video: the bind protocol of the "video" factory, the frames a producer
// pushes from any thread (whole frames converted straight into the frame bitmap under the pixel
// lock, parts converted at their own size into a temporary array and blitted), the repaint step
// over the dirty union, the player calls forwarded to the producer's source, and "custom-video".
//
// Producer buffers are never trusted: a buffer shorter than its layout needs is refused, a part is
// clipped to the frame before it is placed, and 32-bit straight-alpha kinds are premultiplied on
// both paths so a pixel looks the same whichever way it arrives.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gool/image_limits.h"
#include "gool/pixel_lock.h"
#include "html/behaviors/media/ds_video_ctl.h"
#include "html/behaviors/media/video_ctl.h"
#include "html/dom/element.h"
#include "html/layout/element_extents.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/member_def.h"

namespace html::behavior {

using guard = std::lock_guard<std::recursive_mutex>;

namespace {

void premultiply_all(gool::argb* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) pixels[i] = gool::premultiply(pixels[i]);
}

// A frame size the layout can take and the picture budget allows (a producer cannot ask for
// gigabytes).
bool valid_size(int width, int height, int color_space) {
  if (width <= 0 || height <= 0) return false;
  if (uint64_t(width) * uint64_t(height) > gool::image_pixel_limit()) return false;
  return !gool::color_space_needs_even_size(color_space) || (width % 2 == 0 && height % 2 == 0);
}

}  // namespace

zero_video_ctl::~zero_video_ctl() {
  if (source) vom_asset_release(source->as_asset());
  source = nullptr;
}

int32_t zero_video_ctl::asset_get_interface(const char* name, void** out) {
  if (name && (std::strcmp(name, Velkin::video_destination_interface) == 0 ||
               std::strcmp(name, Velkin::fragmented_video_destination_interface) == 0)) {
    if (out) {
      add_ref();
      *out = static_cast<Velkin::fragmented_video_destination*>(this);
    }
    return 1;
  }
  return video_ctl::asset_get_interface(name, out);
}

bool zero_video_ctl::is_alive() { return view.load() != nullptr && element.load() != nullptr; }

// ---- Streams

bool zero_video_ctl::start_streaming(int frame_width, int frame_height, int space, Velkin::video_source* src) {
  guard g(lock);
  if (!valid_size(frame_width, frame_height, space)) return false;
  frame = new gool::bitmap({frame_width, frame_height}, space == gool::color_space_rgb32, true);
  frame->keep_pixels();
  converter = gool::make_color_space_converter(space, {frame_width, frame_height});
  color_space = space;
  if (src != source) {
    if (src) vom_asset_add_ref(src->as_asset());
    if (source) vom_asset_release(source->as_asset());
    source = src;
  }
  dirty = {0, 0, -1, -1};
  notify_started();
  return frame && converter;
}

bool zero_video_ctl::stop_streaming() {
  guard g(lock);
  frame = nullptr;
  converter = nullptr;
  if (Velkin::video_source* old = source) {
    source = nullptr;
    vom_asset_release(old->as_asset());
  }
  notify_stopped(1);
  return true;
}

void zero_video_ctl::notify_started() {
  guard g(lock);
  if (started != 0 && started != 255) return;
  started = 1;
  post_event(html::VIDEO_STARTED, 0);
}

void zero_video_ctl::notify_stopped(uint8_t reason) {
  guard g(lock);
  if (started == 0 || started == 255) return;
  post_event(html::VIDEO_STOPPED, reason);
  started = 0;
}

bool zero_video_ctl::render_frame(const uint8_t* data, uint32_t size) {
  if (!is_alive() || !data) return false;
  guard g(lock);
  tool::handle<gool::bitmap> f = frame;
  tool::handle<gool::color_space_converter> c = converter;
  if (!f || !c) return false;
  if (size < gool::color_space_frame_bytes(color_space, {f->width, f->height})) return false;
  {
    tool::critical_section::lock pixels_held(gool::pixel_lock());
    gool::argb* pixels = f->pixels();
    if (!pixels || !c->convert(tool::bytes(data, size), pixels)) return false;
    if (c->has_straight_alpha()) premultiply_all(pixels, size_t(f->width) * size_t(f->height));
    f->bump_generation();
  }
  post_frame_ready();
  return true;
}

bool zero_video_ctl::render_frame_part(const uint8_t* data, uint32_t size, int x, int y, int width, int height) {
  if (!is_alive() || !data) return false;
  guard g(lock);
  tool::handle<gool::bitmap> f = frame;
  if (!f || !valid_size(width, height, color_space)) return false;
  // Every layout takes at least one byte a pixel: this bounds the temporary array by the buffer.
  int64_t pixels = int64_t(width) * height;
  if (pixels > int64_t(size) || size < gool::color_space_frame_bytes(color_space, {width, height})) return false;
  int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  int64_t right = std::min<int64_t>(int64_t(x) + width - 1, f->width - 1);
  int64_t bottom = std::min<int64_t>(int64_t(y) + height - 1, f->height - 1);
  if (right < left || bottom < top) return false;

  std::vector<gool::argb> part(size_t(pixels), 0);
  auto c = gool::make_color_space_converter(color_space, {width, height});
  if (!c->convert(tool::bytes(data, size), part.data())) return false;
  if (c->has_straight_alpha()) premultiply_all(part.data(), part.size());
  gool::geom::rect_t<int> placed{int(left), int(top), int(right), int(bottom)};
  {
    tool::critical_section::lock pixels_held(gool::pixel_lock());
    gool::pixel_view_t target{f->pixels(), f->width, f->height};
    gool::pixel_view_t from{part.data(), width, height};
    gool::geom::rect_t<int> inside{int(left - x), int(top - y), int(right - x), int(bottom - y)};
    gool::blit_pixels(target, {placed.left, placed.top}, from, inside);
    f->bump_generation();
  }
  if (dirty.empty())
    dirty = placed;
  else
    dirty = {std::min(dirty.left, placed.left), std::min(dirty.top, placed.top), std::max(dirty.right, placed.right),
             std::max(dirty.bottom, placed.bottom)};
  post_frame_ready();
  return true;
}

// ---- Painting and the element's events

int32_t zero_video_ctl::repaint_step(html::view* v, html::element* e) {
  guard g(lock);
  if (frame && frame->generation() != last_generation && v && e) {
    last_generation = frame->generation();
    gool::geom::rect_t<int> box = html::video_box(v, e);
    if (dirty.empty() || box.empty() || frame->width <= 0) {
      v->refresh_element(e, {0, 0, -1, -1});
    } else {
      float s = float(box.right - box.left + 1) / float(frame->width);
      v->refresh_element(e, {int(float(dirty.left) * s) + box.left, int(float(dirty.top) * s) + box.top,
                             int(float(dirty.right) * s + 0.5f) + box.left,
                             int(float(dirty.bottom) * s + 0.5f) + box.top});
    }
  }
  return is_ended() ? 0 : 16;
}

bool zero_video_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  video_ctl::on_behavior_event(v, e, evt);
  uint32_t word = evt.type() & ~html::HANDLED;
  if (word == (html::VIDEO_STARTED | html::SINKING)) {
    guard g(lock);
    if (frame_site.is_null()) start_repaint();
  } else if (word == (html::VIDEO_STOPPED | html::SINKING)) {
    guard g(lock);
    if (frame_site.is_null()) stop_repaint();
  }
  return false;
}

// ---- The player: the producer's source

void zero_video_ctl::unload() {
  guard g(lock);
  if (source) source->unload();
}
bool zero_video_ctl::is_ended() {
  guard g(lock);
  bool ended = false;
  return source && source->get_is_ended(ended) && ended;
}
double zero_video_ctl::duration() {
  guard g(lock);
  double d = 0;
  return source && source->get_duration(d) ? d : 0;
}
bool zero_video_ctl::play() {
  guard g(lock);
  return source ? source->play() : true;
}
void zero_video_ctl::stop() {
  guard g(lock);
  if (source) source->stop();
}
void zero_video_ctl::set_position(double seconds) {
  guard g(lock);
  if (source) source->set_position(seconds);
}
double zero_video_ctl::position() {
  guard g(lock);
  double d = 0;
  return source && source->get_position(d) ? d : 0;
}
void zero_video_ctl::set_volume(double level) {
  guard g(lock);
  if (source) source->set_volume(level);
}
double zero_video_ctl::volume() {
  guard g(lock);
  double d = 0;
  return source && source->get_volume(d) ? d : 0;
}
void zero_video_ctl::set_balance(double level) {
  guard g(lock);
  if (source) source->set_balance(level);
}
double zero_video_ctl::balance() {
  guard g(lock);
  double d = 0;
  return source && source->get_balance(d) ? d : 0;
}

// ---- Binding

// The query, then the destination pointer in the reason; the code word is reset in between so
// flags the first delivery set do not carry over.
bool zero_video_ctl::offer(html::view*, html::element* e) {
  html::event_behavior evt(e, e, video_destination_offer, 0);
  if (!e->on_behavior_event(e->view(), evt)) return false;
  evt.code_word = video_destination_offer;
  evt.reason_ = uint64_t(reinterpret_cast<uintptr_t>(destination()));
  return e->on_behavior_event(e->view(), evt);
}

tool::handle<html::ctl> make_video_ctl(html::element* e) {
  html::view* v = e ? e->view() : nullptr;
  if (!v) return nullptr;
  tool::handle<zero_video_ctl> made(new zero_video_ctl());
  if (made->offer(v, e) && made->ref_count() >= 2) return tool::handle<html::ctl>(made.ptr());
  return make_ds_video_ctl(e);  // the built-in player
}

// ---- "custom-video"

namespace {

using Velkin::om::member_def;
using Velkin::om::passport_def;

// Script may hold either face's record; asking the record for the destination works from both.
int32_t get_rendering_site(vom_asset_t* a, VALUE* out) {
  void* face = nullptr;
  if (!a || !a->isa->get_interface(a, Velkin::fragmented_video_destination_interface, &face) || !face) return 0;
  auto* d = static_cast<Velkin::fragmented_video_destination*>(face);
  *reinterpret_cast<tool::value*>(out) = tool::value::make_asset(d->as_asset());
  d->asset_release();
  return 1;
}

passport_def custom_video_passport("video", {member_def("renderingSite", &get_rendering_site)});

}  // namespace

vom_passport_t* custom_video_ctl::asset_get_passport() { return custom_video_passport.get(); }

bool custom_video_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code_word == video_offer_again) {
    offer(v, e);
    return true;
  }
  return zero_video_ctl::on_behavior_event(v, e, evt);
}

tool::handle<html::ctl> make_custom_video_ctl(html::element* e) {
  if (!e || !e->view()) return nullptr;
  return tool::handle<html::ctl>(new custom_video_ctl());
}

void register_video_makers() {
  html::set_behavior_maker(tool::chars("video"), &make_video_ctl);
  html::set_behavior_maker(tool::chars("custom-video"), &make_custom_video_ctl);
  html::ensure_maker_factory(tool::chars("video"));
  html::ensure_maker_factory(tool::chars("custom-video"));
}

}  // namespace html::behavior
