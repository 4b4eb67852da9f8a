// The Lottie player's script face, the passport "lottie": load, play, stop and update, and the
// properties speed, loop, forward, playing, duration, markers, frame, frames and position.
#include "html/behaviors/media/lottie_ctl.h"
#include "tool/member_def.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

value& out_of(VALUE* v) { return *reinterpret_cast<value*>(v); }
const value& in_of(const VALUE* v) { return *reinterpret_cast<const value*>(v); }

lottie_ctl* player_of(vom_asset_t* a) {
  return dynamic_cast<lottie_ctl*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
}

// An argument as text: a string as it is, anything else by its text form; "" when absent.
tool::wstring text_of(uint32_t argc, const VALUE* argv, uint32_t i) {
  if (i >= argc) return tool::wstring();
  const value& v = reinterpret_cast<const value*>(argv)[i];
  if (v.is_undefined()) return tool::wstring();
  return v.is_string() ? v.get_string() : v.to_string();
}

const value& arg(uint32_t argc, const VALUE* argv, uint32_t i) {
  static const value none;
  return i < argc ? reinterpret_cast<const value*>(argv)[i] : none;
}

int32_t m_load(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  lottie_ctl* p = player_of(a);
  tool::string url = tool::to_utf8(text_of(argc, argv, 0).view());
  out_of(result) = value(p ? p->load(url.view()) : false);
  return 1;
}

int32_t m_play(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  lottie_ctl* p = player_of(a);
  tool::handle<lottie_ctl> hold(p);
  out_of(result) = value(p ? p->play(arg(argc, argv, 0), arg(argc, argv, 1)) : false);
  return 1;
}

int32_t m_stop(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  lottie_ctl* p = player_of(a);
  tool::handle<lottie_ctl> hold(p);
  out_of(result) = value(p ? p->stop() : false);
  return 1;
}

int32_t m_update(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  lottie_ctl* p = player_of(a);
  tool::string path = tool::to_utf8(text_of(argc, argv, 0).view());
  tool::wstring property = text_of(argc, argv, 1);
  out_of(result) = value(p ? p->update(path.view(), property.view(), arg(argc, argv, 2)) : false);
  return 1;
}

int32_t get_speed(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? value(double(p->speed)) : value();
  return 1;
}
int32_t set_speed(vom_asset_t* a, const VALUE* in) {
  lottie_ctl* p = player_of(a);
  if (!p) return 0;
  if (in_of(in).is_number()) p->speed = float(in_of(in).is_currency() ? double(in_of(in).get_int64()) / 10000.0
                                                                      : in_of(in).get_double(1.0));
  return 1;
}

int32_t get_loop(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? value(p->loop) : value();
  return 1;
}
int32_t set_loop(vom_asset_t* a, const VALUE* in) {
  lottie_ctl* p = player_of(a);
  if (!p) return 0;
  bool on = in_of(in).get_bool(false);
  if (on != p->loop) {
    p->loop = on;
    p->reset_cache();  // the cache exists only while looping
  }
  return 1;
}

int32_t get_forward(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? value(p->forward) : value();
  return 1;
}
int32_t set_forward(vom_asset_t* a, const VALUE* in) {
  lottie_ctl* p = player_of(a);
  if (!p) return 0;
  p->forward = in_of(in).get_bool(true);
  return 1;
}

int32_t get_playing(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? value(p->playing) : value();
  return 1;
}

int32_t get_duration(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? value::make_duration(double(p->duration_ms) / 1000.0) : value();
  return 1;
}

int32_t get_markers(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? p->markers() : value();
  return 1;
}

int32_t get_frame(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? value(p->current_frame) : value();
  return 1;
}
int32_t set_frame(vom_asset_t* a, const VALUE* in) {
  lottie_ctl* p = player_of(a);
  if (!p) return 0;
  tool::handle<lottie_ctl> hold(p);
  p->set_frame(in_of(in).get_int(0));
  return 1;
}

int32_t get_frames(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  out_of(out) = p ? value(p->frame_count) : value();
  return 1;
}

int32_t get_position(vom_asset_t* a, VALUE* out) {
  lottie_ctl* p = player_of(a);
  if (!p) return 0;
  out_of(out) = value(p->frame_count > 0 ? double(float(p->current_frame) / float(p->frame_count)) : 0.0);
  return 1;
}
int32_t set_position(vom_asset_t* a, const VALUE* in) {
  lottie_ctl* p = player_of(a);
  if (!p) return 0;
  tool::handle<lottie_ctl> hold(p);
  p->set_position(in_of(in).get_double(0));
  return 1;
}

passport_def lottie_passport("lottie", {member_def("load", 1, &m_load),
                                        member_def("play", 2, &m_play),
                                        member_def("stop", 0, &m_stop),
                                        member_def("update", 3, &m_update),
                                        member_def("speed", &get_speed, &set_speed),
                                        member_def("loop", &get_loop, &set_loop),
                                        member_def("forward", &get_forward, &set_forward),
                                        member_def("playing", &get_playing),
                                        member_def("duration", &get_duration),
                                        member_def("markers", &get_markers),
                                        member_def("frame", &get_frame, &set_frame),
                                        member_def("frames", &get_frames),
                                        member_def("position", &get_position, &set_position)});

}  // namespace

vom_passport_t* lottie_ctl::asset_get_passport() { return lottie_passport.get(); }

}  // namespace html::behavior
