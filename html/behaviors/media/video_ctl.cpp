// The video element's shared part: attach and detach, painting under the video lock, the script
// calls, the "videocoordinate" question on the element's own "play", the repaint animation and the
// events it posts. The destination-fed player is in video_destination.cpp.
#include "html/behaviors/media/video_ctl.h"

#include "gool/pixel_lock.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/layout/element_extents.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/url.h"
#include "tool/utf8.h"

namespace html::behavior {

using tool::value;
using guard = std::lock_guard<std::recursive_mutex>;

// ---- The repaint animation

int32_t video_ctl::repaint_animation::step(html::view* v, html::element* e, int32_t) {
  video_ctl* owner = video.load();
  return owner ? owner->repaint_step(v, e) : 0;
}

gool::image* video_ctl::repaint_animation::foreground_image() {
  video_ctl* owner = video.load();
  html::view* v = owner ? owner->view.load() : nullptr;
  return owner ? owner->foreground_image(v, owner->element.load()) : nullptr;
}

// ---- Life

video_ctl::video_ctl() : animator(new repaint_animation(this)) {}

video_ctl::~video_ctl() { animator->video.store(nullptr); }

bool video_ctl::attached(html::view* v, html::element* e) {
  {
    guard g(lock);
    view.store(v);
    element.store(e);
    is_attached.store(true);
  }
  if (e && e->attributes.has(html::attribute_names::a_src)) {
    tool::string resolved;
    if (e->attributes.get_url(resolved, e->base_url().view(), html::attribute_names::a_src)) url = resolved;
    if (load(url)) play();
  }
  return true;
}

void video_ctl::detached(html::view* v, html::element* e) {
  is_attached.store(false);
  if (view.load() && element.load()) {
    unload();
    if (v && e) v->stop_animation(e, animator);
  }
  guard g(lock);
  view.store(nullptr);
  element.store(nullptr);
  frame_site.clear();
}

gool::geom::point_t<int> video_ctl::video_size() {
  guard g(lock);
  return frame ? gool::geom::point_t<int>{frame->width, frame->height} : gool::geom::point_t<int>{0, 0};
}

// ---- Painting: the frame is the foreground image, drawn in the content layer below the children.

gool::image* video_ctl::foreground_image(html::view*, html::element*) {
  guard g(lock);
  shown_frame = frame;
  return shown_frame.ptr();
}

bool video_ctl::draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  guard hold(lock);
  e->draw_foreground_layer(v, g, at);
  return true;
}

bool video_ctl::draw_foreground(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  guard hold(lock);
  if (v)
    v->draw_children(e, g, at);
  else
    e->paint_content(v, g, at, true);
  return true;
}

// ---- Events

void video_ctl::post_event(uint32_t code, uint32_t reason) {
  html::view* v = view.load();
  html::element* e = element.load();
  if (!is_attached.load() || !v || !e) return;
  html::event_behavior evt(e, e, code, reason);
  v->queue_event(evt, false);
}

void video_ctl::post_frame_ready() {
  guard g(lock);
  html::view* v = view.load();
  html::element* e = element.load();
  html::element* site = frame_site.ptr();
  if (!is_attached.load() || !v || !e || !site) return;
  html::event_behavior evt(site, e, html::VIDEO_FRAME_READY, 0);
  evt.set_bubbling(0);
  v->queue_event(evt, false);
}

void video_ctl::start_repaint() {
  html::view* v = view.load();
  html::element* e = element.load();
  if (v && e) v->start_animation(e, animator, nullptr, nullptr);
}

void video_ctl::stop_repaint() {
  html::view* v = view.load();
  html::element* e = element.load();
  if (v && e) v->stop_animation(e, animator);
}

// The element's own sinking "play" asks who coordinates its frames.
bool video_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code() == html::VIDEO_STARTED && evt.is_sinking() && v) {
    html::event_behavior ask(e, e, html::VIDEO_COORDINATE, 0);
    if (v->send_event(ask) && ask.source()) {
      guard g(lock);
      frame_site = evt.source();
    }
  }
  return false;
}

// ---- Script calls

namespace {

bool named(tool::chars name, const char* want) { return name == tool::chars(want); }
double number_of(const value& v) { return v.is_number() ? v.get_double(0) : 0; }

}  // namespace

bool video_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const value* argv,
                               value& result) {
  guard g(lock);
  if (named(name, "videoLoad") && argc == 1) {
    if (!argv[0].is_string()) return true;
    tool::string text = tool::to_utf8(argv[0].get_chars());
    tool::string base = e ? e->base_url() : tool::string();
    tool::string resolved = tool::url(text.view()).is_absolute() || base.is_empty()
                                ? text
                                : html::combine_url(base.view(), text.view());
    url = resolved;
    result = value(load(url));
    return true;
  }
  if (argc == 0) {
    if (named(name, "videoUnload")) return unload(), result = value(true), true;
    if (named(name, "videoPlay")) return result = value(play()), true;
    if (named(name, "videoStop")) {
      bool stops = is_loaded();
      if (stops) stop();
      return result = value(stops), true;
    }
    if (named(name, "videoRewind")) return rewind(), result = value(position()), true;
    if (named(name, "videoIsPlaying")) return result = value(is_playing()), true;
    if (named(name, "videoIsEnded")) return result = value(is_ended()), true;
    if (named(name, "videoDuration")) return result = value(duration()), true;
    if (named(name, "videoPosition")) return result = value(position()), true;
    if (named(name, "videoWidth")) return result = value(int32_t(video_size().x)), true;
    if (named(name, "videoHeight")) return result = value(int32_t(video_size().y)), true;
    if (named(name, "audioVolume")) return result = value(volume()), true;
    if (named(name, "audioBalance")) return result = value(balance()), true;
    if (named(name, "videoBox")) {
      gool::geom::rect_t<int> box = e ? html::video_box(v, e) : gool::geom::rect_t<int>{0, 0, -1, -1};
      gool::geom::point_t<int> at = e && v ? e->view_position(v) : gool::geom::point_t<int>{0, 0};
      value items[4] = {value(int32_t(box.left + at.x)), value(int32_t(box.top + at.y)),
                        value(int32_t(box.right - box.left + 1)), value(int32_t(box.bottom - box.top + 1))};
      result = value::make_array(tool::slice<value>(items, 4));
      return true;
    }
    return false;
  }
  if (argc == 1) {
    double arg = number_of(argv[0]);
    if (named(name, "videoPlay")) return set_position(arg), result = value(play()), true;
    if (named(name, "videoPosition")) return set_position(arg), result = value(position()), true;
    if (named(name, "audioVolume")) return set_volume(arg), result = value(volume()), true;
    if (named(name, "audioBalance")) return set_balance(arg), result = value(balance()), true;
  }
  return false;
}

}  // namespace html::behavior
