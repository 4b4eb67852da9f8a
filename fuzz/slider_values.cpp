// Fuzz target: a slider and a progress bar on a laid-out page, made from attribute texts of the
// input (numbers, lengths, NaN, huge values, min above max), then driven by keys, wheel turns,
// drags, pans, attribute writes, script writes and by-name calls, paints and clock steps. After
// every step the slider's value must be "not set" or a finite number within its bounds (with the
// bounds in order), the knob's offset within [0, extent] of the track, and the progress bar's value
// finite and not negative with its filled part inside the bar. A violation aborts.
//
// Input: byte 0 holds flags: bit 0 a vertical slider, bit 1 right to left, bit 2 an INPUT slider
// (its knob a BUTTON), bit 3 "-bar: clip" on the progress bar. Then seven token bytes: the
// slider's min, max, value and step, the bar's max, maxvalue and value; a token byte picks a text
// of the table below, or (past its end) leaves the attribute out. Then operations, each an
// opcode byte (modulo the number of operations):
//   0 key: code index, state byte        1 wheel: an i16 delta in sixteenths
//   2 drag: press, move and release x or y bytes
//   3 pan: request, start, pan to a byte, end flag byte
//   4 slider attribute: field byte, token byte
//   5 slider script: kind byte, then a double (value, min, max, step) or three ("sliderRange")
//   6 progress: attribute (field byte, token byte) or a double value, by a kind byte
//   7 paint, then a clock step of a byte times 8 ms
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "gool/d2d/application.h"
#include "html/behaviors/progress_ctl.h"
#include "html/behaviors/slider_ctl.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/element_extents.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"

namespace {

using html::behavior::progress_ctl;
using html::behavior::slider_ctl;
using html::behavior::slider_range;
using rect = gool::geom::rect_t<int>;

constexpr const char* tokens[] = {
    "",     "0",     "100",  "-5",   "10",    "2.5",  "0.5",   "1e20", "-1e20", "NaN",        "inf",
    "10px", "3e38",  "1e40", "abc",  "7",     "-0",   "150",   "3",    "5",     "2147483647", "99999999999",
    "1",    "-1e-30", "50%", " 42 ", "0x10",  "-100", "1000",  "0.001",
};
constexpr size_t token_count = std::size(tokens);
constexpr uint32_t keys[] = {33, 34, 35, 36, 37, 38, 39, 40, 9, 13, 65};
constexpr int operation_count = 8;
constexpr const char* sweep_png =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAECAIAAAA8r+mnAAAAEElEQVR4nGNgYPiPA1FNAgAanh/hASyMewAAAABJRU5ErkJggg==";

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "slider_values: %s\n", what);
  std::abort();
}

// An attribute text for a token byte, or null to leave the attribute out.
const char* token(uint8_t b) { return b < token_count ? tokens[b] : nullptr; }

std::string attribute(const char* name, uint8_t b) {
  const char* t = token(b);
  return t ? std::string(" ") + name + "='" + t + "'" : std::string();
}

tool::wstring wide(const char* s) {
  tool::wstring w;
  for (const char* c = s; *c; ++c) w += char16_t(*c);
  return w;
}

void write_attribute(html::view* v, html::element* e, int id, uint8_t b) {
  if (const char* t = token(b))
    e->set_attribute(id, wide(t), v);
  else
    e->remove_attribute(id, v);
}

void check_slider(html::view* v, html::element* e, slider_ctl* s) {
  const slider_range& r = s->range;
  if (!(r.lo() <= r.hi())) fail("slider bounds out of order");
  if (slider_range::is_set(r.value)) {
    if (!std::isfinite(r.value)) fail("slider value not finite");
    if (r.value < r.lo() || r.value > r.hi()) fail("slider value outside its range");
  }
  rect box = e->content_box(v, 0);
  int32_t extent = s->is_vertical() ? box.bottom - box.top + 1 : box.right - box.left + 1;
  if (extent > 0) {
    for (bool flipped : {false, true}) {
      int32_t at = r.offset_in(extent, flipped);
      if (at < 0 || at > extent) fail("knob offset outside the track");
    }
  }
  int32_t placed = s->placed_offset();
  if (placed != INT32_MIN && placed < 0) fail("knob placed before the track");
}

void check_progress(html::view* v, html::element* e, progress_ctl* p) {
  if (!std::isfinite(p->value) || p->value < 0) fail("progress value negative or not finite");
  rect area = html::image_area_box(v, e, true);
  if (area.right < area.left || area.bottom < area.top) return;
  html::style* st = e->current_style();
  rect filled = progress_ctl::filled_part(area, p->value, progress_ctl::max_of(e), st && st->direction == 1);
  if (filled.left < area.left || filled.right > area.right || filled.top < area.top || filled.bottom > area.bottom)
    fail("filled part outside the bar");
  if (filled.right < filled.left - 1 || filled.bottom < filled.top - 1) fail("filled part inverted");
}

double read_double(fuzz_input::reader& in) { return in.number<double>(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  html::behavior::register_slider_maker();
  html::behavior::register_progress_maker();
  fuzz_input::reader in{data, size};
  const uint8_t flags = in.byte();
  uint8_t t[7];
  for (uint8_t& b : t) b = in.byte();
  const bool vertical = flags & 1;
  const char* tag = (flags & 4) ? "input" : "div";
  std::string page =
      std::string("<html><head><style>#s { behavior: slider; display: inline-block; width: 200px; height: 10px;"
                  " text-align: left } #s > * { display: inline-block; width: 4px; height: 10px;"
                  " margin-left: var(slider-position, 0px) }"
                  " #p { behavior: progress; display: block; width: 150px; height: 8px; foreground-color: red;"
                  " list-style-image: url(") + sweep_png + ") }</style></head><body style='margin:0'" +
      ((flags & 2) ? " dir=rtl" : "") + "><" + tag + " id=s" + (vertical ? " type=vslider" : "") +
      attribute("min", t[0]) + attribute("max", t[1]) + attribute("value", t[2]) + attribute("step", t[3]) +
      (vertical ? " style='width:10px; height:200px'" : "") + "></" + tag + "><div id=p" + attribute("max", t[4]) +
      attribute("maxvalue", t[5]) + attribute("value", t[6]) + ((flags & 8) ? " bar=clip" : "") +
      "></div></body></html>";

  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  html::current_view_scope scope(view);
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                       tool::chars("file:///fuzz/slider.htm")))
    return 0;
  uint32_t now = 1000;
  view->set_clock(now);
  auto lay = [&] {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  };
  lay();
  tool::handle<html::element> s(view->current_document()->element_by_id(tool::wchars(u"s")));
  tool::handle<html::element> p(view->current_document()->element_by_id(tool::wchars(u"p")));
  auto* slider = s ? dynamic_cast<slider_ctl*>(s->find_behavior(tool::chars("slider"))) : nullptr;
  auto* bar = p ? dynamic_cast<progress_ctl*>(p->find_behavior(tool::chars("progress"))) : nullptr;
  if (!slider || !bar) fail("no slider or no progress bar");
  tool::handle<html::ctl> hold_slider(slider), hold_bar(bar);
  view->set_focus_element(s, 0);
  lay();
  check_slider(view, s, slider);
  check_progress(view, p, bar);

  // A point of the slider at an offset along its axis, in view coordinates.
  auto along = [&](uint8_t b) {
    rect box = s->border_box(view, 4);
    int32_t offset = int32_t(b) - 16;  // a little before the start too
    return vertical ? gool::geom::point_t<int>{box.left + 5, box.top + offset}
                    : gool::geom::point_t<int>{box.left + offset, box.top + 5};
  };
  const int slider_fields[] = {html::attribute_names::a_min, html::attribute_names::a_max,
                               html::attribute_names::a_value, html::attribute_names::a_step};
  const int bar_fields[] = {html::attribute_names::a_max, html::attribute_names::a_maxvalue,
                            html::attribute_names::a_value};
  while (in.more()) {
    switch (in.byte() % operation_count) {
      case 0: {
        uint32_t code = keys[in.byte() % std::size(keys)];
        uint32_t state = in.byte() & 0x23;
        fuzz_controls::press_key(view, code, state);
        break;
      }
      case 1: {
        int16_t delta = in.number<int16_t>();
        view->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(uint16_t(delta)), 0, along(100));
        break;
      }
      case 2: {
        gool::geom::point_t<int> from = along(in.byte()), to = along(in.byte()), end = along(in.byte());
        view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, from);
        view->on_mouse_raw(html::MOUSE_DOWN, 1, 1, from);
        view->on_mouse_raw(html::MOUSE_MOVE, 1, 1, to);
        view->on_mouse_raw(html::MOUSE_UP, 0, 1, end);
        break;
      }
      case 3: {
        uint32_t answer = 0;
        gool::geom::point_t<int> at = along(in.byte());
        view->on_gesture_request(at, answer);
        view->on_gesture(1, 1, at, 0);
        view->on_gesture(html::GESTURE_PAN, (in.byte() & 1) ? 4 : 0, along(in.byte()), 0);
        break;
      }
      case 4: {
        int id = slider_fields[in.byte() % 4];
        write_attribute(view, s, id, in.byte());
        break;
      }
      case 5: {
        uint8_t kind = in.byte() % 5;
        if (kind == 0) {
          slider->set_value(view, s, tool::value(read_double(in)));
        } else if (kind < 4) {
          float f = slider->range.accept(read_double(in));
          if (kind == 1) slider->set_range(f, slider->range.max, slider->range.step);
          if (kind == 2) slider->set_range(slider->range.min, f, slider->range.step);
          if (kind == 3) slider->set_range(slider->range.min, slider->range.max, f);
        } else {
          tool::value args[3] = {tool::value(read_double(in)), tool::value(read_double(in)), tool::value(read_double(in))};
          tool::value result;
          slider->on_script_call(view, s, tool::chars("sliderRange"), 3, args, result);
        }
        break;
      }
      case 6: {
        uint8_t kind = in.byte();
        if (kind & 1)
          write_attribute(view, p, bar_fields[(kind >> 1) % 3], in.byte());
        else
          bar->set_value(view, p, tool::value(read_double(in)));
        break;
      }
      case 7:
        view->paint();
        now += uint32_t(in.byte()) * 8;
        view->set_clock(now);
        view->animation_tick(now);
        break;
    }
    lay();
    check_slider(view, s, slider);
    check_progress(view, p, bar);
  }
  view->paint();
  check_slider(view, s, slider);
  check_progress(view, p, bar);
  return 0;
}
