// Fuzz target: the Lottie player given animation bytes from the input, then driven by play,
// frame and position writes, overrides, stops, speed, loop and direction changes and clock steps.
// After every step: the frame count is positive exactly while an animation is held, the shown
// frame lies within the animation, the cache is empty or one slot per frame (only while looping),
// no render is in flight once playing stopped, frames have the render size within the pixel
// bound, and the delay to the next step is at least 16 ms. A violation aborts.
//
// Input: byte 0 holds flags: bit 0 "loop", bit 1 "autoplay", bits 2-3 the box's foreground-width
// (none, cover, contain, none), bits 4-7 the box's size step. Then a u16 length and that many
// animation bytes. Then operations, each an opcode byte (modulo the number of operations):
//   0 play: two arguments, each a kind byte (int, float, undefined, string) and its number
//   1 frame write: an i32          2 position write: a double
//   3 update: a path byte, a property byte, a value kind byte and its number
//   4 stop                          5 clock step: a byte times 4 ms
//   6 speed (a float), loop and forward (a flag byte)
//   7 more animation bytes: a u16 length and the bytes, as a second load
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "html/behaviors/media/lottie_ctl.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/offscreen_view.h"
#include "tool/color_word.h"

namespace {

using html::behavior::lottie_ctl;

constexpr int operation_count = 8;
constexpr const char* paths[] = {"**", "box.**", "box.square", "disc.circle.fill", "", "*.*.*", "**.fill", "nothing"};
constexpr const char16_t* properties[] = {u"fillcolor",  u"strokecolor", u"fillopacity", u"strokeopacity",
                                          u"strokewidth", u"tropacity",  u"trrotation",  u"tranchor",
                                          u"trposition", u"trscale",     u"unknown"};
constexpr const char* widths[] = {"auto", "cover", "contain", "auto"};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "lottie_player: %s\n", what);
  std::abort();
}

tool::value argument(fuzz_input::reader& in) {
  switch (in.byte() % 4) {
    case 0: return tool::value(int32_t(in.number<int16_t>()));
    case 1: return tool::value(double(in.number<float>()));
    case 2: return tool::value();
    default: return tool::value(u"10");
  }
}

tool::value override_value(fuzz_input::reader& in) {
  switch (in.byte() % 6) {
    case 0: return tool::value(double(in.number<float>()));
    case 1: return tool::value(int32_t(in.number<int16_t>()));
    case 2: return tool::value::make_color(gool::color_word::direct(in.byte(), in.byte(), in.byte(), 255));
    case 3: return tool::value::make_angle(double(in.number<float>()));
    case 4: {
      tool::value pair = tool::value::make_array();
      pair.push(tool::value(double(in.number<float>())));
      pair.push(tool::value::make_length(in.number<int32_t>(), in.byte() % 32));
      return pair;
    }
    default: return tool::value::make_currency(in.number<int32_t>());
  }
}

tool::bytes animation_bytes(fuzz_input::reader& in) {
  size_t n = in.number<uint16_t>();
  if (n > in.left) n = in.left;
  tool::bytes b(in.p, n);
  in.p += n, in.left -= n;
  return b;
}

void check(lottie_ctl* p) {
  if ((p->frame_count > 0) != bool(p->animation)) fail("frame count and animation disagree");
  if (p->frame_count < 0 || size_t(p->frame_count) > lottie_ctl::max_frames) fail("frame count out of bounds");
  if (p->animation && (p->current_frame < -1 || p->current_frame > p->frame_count)) fail("frame outside the animation");
  if (!p->frame_cache.is_empty() && (!p->loop || p->frame_cache.size() != size_t(p->frame_count)))
    fail("cache without loop or of another size");
  if (!p->playing && p->render_pending) fail("a render in flight after the stop");
  for (gool::bitmap* b : {p->frame.ptr(), p->next_frame.ptr()})
    if (b && int64_t(b->width) * b->height > lottie_ctl::max_render_pixels) fail("frame past the pixel bound");
  if (p->step_delay() < 16) fail("delay below 16 ms");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::reader in{data, size};
  const uint8_t flags = in.byte();
  const int side = 8 + 24 * (flags >> 4);
  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  html::behavior::register_lottie_maker();
  std::string page = "<html><body><div id=a style='behavior: lottie; display: block; width: " + std::to_string(side) +
                     "px; height: " + std::to_string(side / 2 + 1) + "px; foreground-width: " +
                     widths[(flags >> 2) & 3] + "'" + (flags & 1 ? " loop" : "") + (flags & 2 ? " autoplay" : "") +
                     "></div></body></html>";
  view->set_clock(1000);
  view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                  tool::chars("file:///fuzz/lottie.htm"));
  view->current_document()->layout_at_size(view, {400, 300});
  html::element* e = view->current_document()->element_by_id(tool::wchars(u"a"));
  lottie_ctl* p = e ? dynamic_cast<lottie_ctl*>(e->find_behavior(tool::chars("lottie"))) : nullptr;
  if (!p) fail("no player");
  tool::handle<lottie_ctl> hold(p);
  p->take_animation(animation_bytes(in), tool::chars("file:///fuzz/a.json"));
  check(p);
  uint32_t now = 1000;
  for (int steps = 0; steps < 64 && in.more(); ++steps) {
    switch (in.byte() % operation_count) {
      case 0: {
        tool::value from = argument(in), to = argument(in);
        p->play(from, to);
        break;
      }
      case 1: p->set_frame(in.number<int32_t>()); break;
      case 2: p->set_position(in.number<double>()); break;
      case 3: {
        const char* path = paths[in.byte() % std::size(paths)];
        const char16_t* property = properties[in.byte() % std::size(properties)];
        p->update(tool::chars(path), tool::wchars(property), override_value(in));
        break;
      }
      case 4: p->stop(); break;
      case 5:
        now += 4u * in.byte();
        view->set_clock(now);
        view->animation_tick(now);
        break;
      case 6: {
        p->speed = in.number<float>();
        const uint8_t b = in.byte();
        p->loop = b & 1;
        p->reset_cache();
        p->forward = !(b & 2);
        break;
      }
      default: p->take_animation(animation_bytes(in), tool::chars("file:///fuzz/b.json")); break;
    }
    check(p);
  }
  p->stop();
  check(p);
  view->stop_all_animations();
  return 0;
}
