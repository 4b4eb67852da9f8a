// The Lottie player: attributes, loading through the view, the animation's numbers and render
// size, synchronous frames, the pipelined steps with their frame cache, play and stop.
#include "html/behaviors/media/lottie_ctl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include <rlottie.h>

#include "gool/scale_size.h"
#include "html/css/length_value.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
constexpr uint32_t content_modification = 26;

int32_t attribute_id(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }

// A size component kept within 0 .. 2^30 (NaN counts 0), for sizes computed in floating point.
int32_t side(float v) {
  if (!(v > 0)) return 0;
  return v >= float(1 << 30) ? (1 << 30) : int32_t(v);
}

}  // namespace

// ---- The animation face

int32_t lottie_ctl::animator::start(html::view* v, html::element*, const html::style*, const html::style*) {
  if (!player) return 0;
  player->playing = true;
  return player->step_once(v);
}

int32_t lottie_ctl::animator::step(html::view* v, html::element*, int32_t) { return player ? player->step_once(v) : 0; }

void lottie_ctl::animator::stop(html::view* v, html::element* e) {
  if (!player) return;
  if (v && e) v->refresh_area(e, whole_element);
  player->settle();
  // The frame rendered by the last step is shown: a segment ends on its last frame.
  if (player->next_frame) player->frame = player->next_frame;
  player->next_frame = nullptr;
  player->playing = false;
}

gool::image* lottie_ctl::animator::foreground_image() { return player ? player->frame.ptr() : nullptr; }

// ---- Life

lottie_ctl::lottie_ctl() : face(new animator(this)) {}

lottie_ctl::~lottie_ctl() {
  settle();
  face->player = nullptr;
}

bool lottie_ctl::attached(html::view* v, html::element* e) {
  view = v;
  element = e;
  subscriptions |= html::HANDLE_SIZE;
  if (!e) return true;
  autoplay = e->attributes.get_bool(attribute_id("autoplay"), false);
  loop = e->attributes.get_bool(attribute_id("loop"), false);
  speed = 1.0f;
  tool::wstring sp = e->attributes.get(attribute_id("speed"));
  tool::value parsed = tool::value::parse_float(sp.view());
  if (parsed.is_float() || parsed.is_int()) speed = float(parsed.get_double(1.0));
  if (html::document* d = e->document()) {
    tool::string src;
    if (e->attributes.get_url(src, d->url().source.view(), html::attribute_names::a_src)) load(src.view());
  }
  return true;
}

void lottie_ctl::detached(html::view* v, html::element* e) {
  settle();
  if (v && e) v->stop_animation(e, face);
  view = nullptr;
  // A request still under way holds the player: its data finds no element and changes nothing.
  element = nullptr;
}

bool lottie_ctl::on_size(html::view*, html::element*) {
  compute_render_size();
  reset_cache();
  return false;
}

void lottie_ctl::on_attribute_change(html::view* v, html::element* e, int) {
  if (!v || !e) return;
  html::event_behavior evt(e, e, content_modification, 0);
  v->queue_event(evt, true);
}

// ---- Loading

bool lottie_ctl::load(tool::chars url_text) {
  if (url_text == url.view()) return false;
  url = tool::string(url_text);
  if (url.is_empty()) {
    settle();
    frame = nullptr;
    next_frame = nullptr;
    if (view && element) view->stop_animation(element, face);
    return true;
  }
  tool::handle<html::request> rq(new html::request(url.view(), html::DATA_RAW));
  rq->destination = element;
  tool::handle<lottie_ctl> self(this);
  rq->add_callback([self](html::request* r) {
    if (!self->element || !r->succeeded) return true;
    tool::string from = r->target_url().to_string();
    self->take_animation(tool::bytes(r->data.head(), r->data.size()), from.view());
    return true;
  });
  const bool answered = html::load_directly(rq, view, false);
  // A loader that completed the request in place without delivering it (a host serving files
  // itself) leaves the callback to run here; callbacks run once, so a delivery later finds none.
  if (rq->is_done()) rq->notify_callbacks();
  return answered;
}

bool lottie_ctl::take_animation(tool::bytes data, tool::chars final_url) {
  // rlottie would keep parsed models by key, and answer a later load of the same URL with the
  // old model: nothing is kept.
  static std::once_flag no_model_cache;
  std::call_once(no_model_cache, [] { rlottie::configureModelCacheSize(0); });
  // rlottie reads the data up to a NUL.
  std::string json(reinterpret_cast<const char*>(data.start), data.length);
  std::string path(final_url.start, final_url.length);
  std::unique_ptr<Lottie_Animation, lottie_animation_deleter> a(
      lottie_animation_from_data(json.c_str(), path.c_str(), path.c_str()));
  if (!a) return false;
  // Frame numbers are taken modulo the count and delays divide by the rate: an animation without
  // frames or rate is refused as unreadable, before anything changes.
  const size_t frames = lottie_animation_get_totalframe(a.get());
  const double rate = lottie_animation_get_framerate(a.get());
  if (frames == 0 || frames > max_frames || !(rate > 0) || !std::isfinite(rate) || 1000.0 / rate >= 2147483647.0)
    return false;
  settle();
  animation = std::move(a);
  frame_count = int32_t(frames);
  current_frame = 0;
  frame_time = uint32_t(int32_t(1000.0 / rate));
  const float quotient = float(frame_count - 1) / float(rate);
  const double ms = double(quotient) * 1000.0;
  duration_ms = ms >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(ms);
  stop();
  reset_cache();
  compute_render_size();
  next_frame = nullptr;
  frame = nullptr;
  segment_start = 0;
  segment_end = frame_count - 1;
  if (element && element->document()) apply_params();
  if (!autoplay) {
    show_frame(0);
  } else {
    show_frame(forward ? segment_start : segment_end);
    if (element && view && !playing) {
      show_frame(current_frame);
      view->start_animation(element, face, nullptr, nullptr);
    }
  }
  return true;
}

// ---- Sizes and the cache

void lottie_ctl::compute_render_size() {
  if (!animation) return;
  size_t nw = 0, nh = 0;
  lottie_animation_get_size(animation.get(), &nw, &nh);
  const int32_t w = side(float(nw)), h = side(float(nh));
  const float a = h == 0 ? 1.0f : float(w) / float(h);
  int32_t bw = 0, bh = 0;
  if (element) {
    gool::geom::point_t<int> box = element->size();
    bw = box.x, bh = box.y;
    if ((bw < 1 || bh < 1) && view) bw = element->used_width(view), bh = element->used_height(view);
  }
  if (bw < 1 || bh < 1) bw = w, bh = h;
  int32_t rw = 0, rh = 0;
  const html::style* s = element ? element->current_style() : nullptr;
  const html::length_value* fw = s ? &s->foreground.size[0] : nullptr;
  const bool keyword = fw && fw->unit_code() == html::length_value::keyword;
  const float ba = bh == 0 ? 1.0f : float(bw) / float(bh);
  if (keyword && fw->number() == html::length_value::kw_cover) {
    if (a <= ba) rw = bw, rh = side(float(bw) / a + 0.5f);
    else rw = side(float(bh) * a + 0.5f), rh = bh;
  } else if (keyword && fw->number() == html::length_value::kw_contain) {
    if (ba < a) rw = bw, rh = side(float(bw) / a);
    else rw = side(float(bh) * a), rh = bh;
  } else if (view) {
    gool::geom::point_t<int> scaled = gool::scale_size_by_resolution(*view, {w, h});
    rw = scaled.x, rh = scaled.y;
  } else {
    rw = w, rh = h;
  }
  if (rw != render_width || rh != render_height) {
    reset_cache();
    render_width = rw;
    render_height = rh;
  }
}

void lottie_ctl::reset_cache() {
  frame_cache.clear();
  if (loop && frame_count > 0) frame_cache.size(frame_count);
}

tool::handle<gool::bitmap> lottie_ctl::make_frame() const {
  if (render_width <= 0 || render_height <= 0 || int64_t(render_width) * render_height > max_render_pixels)
    return nullptr;
  tool::handle<gool::bitmap> b(new gool::bitmap({render_width, render_height}, true));
  if (!b->pixels()) return nullptr;
  return b;
}

void lottie_ctl::settle() {
  if (!render_pending) return;
  render_pending = false;
  if (animation) lottie_animation_render_flush(animation.get());
  if (next_frame) next_frame->bump_generation();
}

// ---- Frames

bool lottie_ctl::show_frame(int32_t n) {
  if (!animation || frame_count <= 0) return false;
  // A render in flight writes into next_frame: it finishes before the bitmap goes.
  settle();
  current_frame = int32_t(uint32_t(n) % uint32_t(frame_count));
  next_frame = nullptr;
  frame = nullptr;
  const bool cached = size_t(current_frame) < frame_cache.size();
  if (cached && frame_cache[size_t(current_frame)]) {
    frame = frame_cache[size_t(current_frame)];
  } else if (tool::handle<gool::bitmap> b = make_frame()) {
    if (cached) frame_cache[size_t(current_frame)] = b;
    lottie_animation_render(animation.get(), size_t(current_frame), b->pixels(), size_t(b->width),
                            size_t(b->height), size_t(b->width) * 4);
    b->bump_generation();
    frame = b;
  }
  refresh();
  return true;
}

bool lottie_ctl::advance() {
  if (!animation || frame_count <= 0) return false;
  if (forward) {
    if (current_frame >= segment_end + 1) {
      if (!loop || !view || !element) return false;
      current_frame = segment_start;
      post_loop_event();
    }
  } else if (current_frame <= segment_start) {
    return false;
  }
  settle();
  if (render_width <= 0 || render_height <= 0) {
    reset_cache();
    compute_render_size();
  }
  // A wrap to an empty segment (to = 0 going backward) leaves the animation's frames: it ends.
  if (current_frame < 0 || current_frame >= frame_count) return false;
  if (next_frame) frame = next_frame;
  const int32_t rendered = current_frame;
  const bool cached = size_t(rendered) < frame_cache.size();
  if (cached && frame_cache[size_t(rendered)]) {
    next_frame = frame_cache[size_t(rendered)];
  } else {
    next_frame = make_frame();
    if (next_frame) {
      if (cached) frame_cache[size_t(rendered)] = next_frame;
      lottie_animation_render_async(animation.get(), size_t(rendered), next_frame->pixels(),
                                    size_t(next_frame->width), size_t(next_frame->height),
                                    size_t(next_frame->width) * 4);
      render_pending = true;
    }
  }
  if (forward) {
    ++current_frame;
    return true;
  }
  --current_frame;
  if (rendered == segment_start + 1 && loop) {
    current_frame = segment_end;
    post_loop_event();
  }
  return true;
}

int32_t lottie_ctl::step_delay() const {
  const float s = speed >= 0.001f ? speed : 0.001f;  // NaN counts as the floor too
  const float q = float(frame_time) / s;
  const int32_t d = q >= 2147483647.0f ? 2147483647 : int32_t(q);
  return std::max(16, d);
}

int32_t lottie_ctl::step_once(html::view* v) {
  if (!advance()) return 0;
  if (v && element) v->refresh_area(element, whole_element);
  return step_delay();
}

void lottie_ctl::post_loop_event() {
  if (!view || !element) return;
  html::event_behavior evt(element, element, html::ANIMATION, 2);
  evt.set_data(tool::value::symbol("lottie"));
  view->queue_event(evt, true);
}

void lottie_ctl::refresh() {
  if (view && element) view->refresh_area(element, whole_element);
}

// ---- Playing

int32_t lottie_ctl::frame_at_position(double p) {
  if (!animation) return 0;
  // rlottie converts the frame to an unsigned size: a position outside 0..1 would not fit.
  p = p >= 0 ? std::min(p, 1.0) : 0.0;
  return int32_t(lottie_animation_get_frame_at_pos(animation.get(), float(p)) % size_t(frame_count));
}

bool lottie_ctl::play(const tool::value& from, const tool::value& to) {
  if (!animation || frame_count <= 0) return false;
  auto whole = [this](int32_t n) { return int32_t(((int64_t(n) % frame_count) + frame_count) % frame_count); };
  segment_start = from.is_int() ? whole(from.get_int()) : from.is_float() ? frame_at_position(from.get_double()) : 0;
  segment_end = to.is_int() ? whole(to.get_int()) - 1
                : to.is_float() ? frame_at_position(to.get_double()) - 1
                                : frame_count - 1;
  if (!from.is_undefined()) show_frame(segment_start);
  if (!element) return true;
  if (playing) return false;
  show_frame(current_frame);
  if (view) view->start_animation(element, face, nullptr, nullptr);
  return true;
}

bool lottie_ctl::stop() {
  if (!element) return true;
  if (!playing) return false;
  if (view) view->stop_animation(element, face);
  playing = false;
  reset_cache();
  return true;
}

bool lottie_ctl::set_frame(int32_t n) {
  stop();
  return show_frame(n);
}

bool lottie_ctl::set_position(double p) {
  if (!animation) return false;
  stop();
  return show_frame(frame_at_position(p));
}

tool::value lottie_ctl::markers() const {
  tool::value out = tool::value::make_array();
  if (!animation) return out;
  const LOTMarkerList* list = lottie_animation_get_markerlist(animation.get());
  for (size_t i = 0; list && i < list->size; ++i) {
    const LOTMarker& m = list->ptr[i];
    tool::value item = tool::value::make_array();
    item.push(tool::value(tool::from_utf8(tool::chars(m.name ? m.name : ""))));
    item.push(tool::value(int32_t(m.startframe)));
    item.push(tool::value(int32_t(m.endframe)));
    out.push(item);
  }
  return out;
}

namespace {
tool::handle<html::ctl> make_lottie(html::element*) { return new lottie_ctl(); }
}  // namespace

void register_lottie_maker() {
  html::set_behavior_maker(tool::chars("lottie"), make_lottie);
  html::ensure_maker_factory(tool::chars("lottie"));
}

}  // namespace html::behavior
