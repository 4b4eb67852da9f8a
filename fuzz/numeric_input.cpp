// Fuzz target: the numeric inputs ("number", "integer", "decimal") built from parameter texts of
// the input, then driven by typed text, keys (Up and Down step), wheel turns, presses of the
// buttons, script values, commands, parameter changes and focus moves. After every step, once the
// queued events are delivered:
// - the content is whole: a caption first, and the two buttons exactly when a step was given;
// - :empty holds exactly when the caption is empty, and an empty input is never :invalid;
// - :invalid holds exactly when the caption's value is no number or lies outside numeric bounds;
// - after a step with a numeric step and numeric bounds min <= max, the value is a number within
//   them.
// A violation aborts.
//
// Input: byte 0 holds flags: bits 0-1 the kind (0 and 3 "number", 1 "integer", 2 "decimal"),
// bits 2-5 which of "value", "step", "min" and "max" follow, each a text (see input_reader.h).
// Then operations, each an opcode byte (modulo the number of operations):
//   0 type a text            1 key: code index, state     2 wheel: a signed byte
//   3 press: plus (odd) or minus (even)                   4 script value: kind byte, i32
//   5 command: name index     6 parameter: index byte, a text (empty removes it)
//   7 focus (odd) or blur (even)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "gool/d2d/application.h"
#include "html/behaviors/button_makers.h"
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/numeric_caption.h"
#include "html/behaviors/numeric_ctl.h"
#include "html/behaviors/numeric_value.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/behavior_delivery.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"

namespace {

namespace numeric = html::behavior::numeric;
using html::behavior::numeric_ctl;

constexpr const char page_head[] =
    "<html><head><style>"
    "input > caption { behavior: edit; display: block; white-space: pre; overflow: hidden; }"
    "input > button { behavior: clickable; display: block; height: 8px; }"
    "</style></head><body style='margin:0; font: 16px sans-serif'>";
constexpr const char page_tail[] = "<p id=other tabindex=0>x</p></body></html>";

constexpr const char* kinds[] = {"number", "integer", "decimal", "number"};
constexpr const char* params[] = {"value", "step", "min", "max"};
constexpr uint32_t keys[] = {38, 40, 8, 46, 35, 36, 37, 39, 13, 9, 65};
constexpr uint32_t vk_up = 38, vk_down = 40;
constexpr const char16_t* commands[] = {u"edit:selectall", u"edit:cut", u"edit:copy", u"edit:paste",
                                        u"edit:undo", u"edit:redo", u"edit:delete-prev"};
constexpr int operation_count = 8;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "numeric_input: %s\n", what);
  std::abort();
}

std::string ascii(const std::vector<char16_t>& units) {
  std::string out;
  for (char16_t c : units) out += c == '\'' || c == '<' || c == '>' || c == '&' || c >= 0x80 || c < 0x20 ? '_' : char(c);
  return out;
}

struct checker {
  html::offscreen_view* view;
  html::element* e;
  numeric_ctl* ctl;
  bool with_step;

  void content() const {
    html::element* caption = e->nth_element_child(0);
    if (!caption || caption->tag_id() != html::tag::t_caption) fail("the first child is no caption");
    if (html::behavior::find_caption(e) != caption) fail("the caption found is not the first child");
    int n = e->nth_element_child(3) ? 4 : e->nth_element_child(2) ? 3 : e->nth_element_child(1) ? 2 : 1;
    if (n != 1 && n != 3) fail("the content is neither a caption alone nor a caption with two buttons");
    if (n == 3 && (e->nth_element_child(1)->tag_id() != html::tag::t_button || e->nth_element_child(2)->tag_id() != html::tag::t_button))
      fail("the caption is followed by something else than two buttons");
    if ((n == 3) != with_step) fail("the buttons do not follow the step given at the start");
  }

  void states() const {
    tool::value v;
    ctl->read_value(view, e, v);
    bool empty = (e->state & html::state_empty) != 0, invalid = (e->state & html::state_invalid) != 0;
    if (empty != v.is_undefined()) fail(":empty does not follow the caption");
    if (empty && invalid) fail("an empty input is :invalid");
    if (empty) return;
    tool::value min = ctl->param(e, tool::chars("-min")), max = ctl->param(e, tool::chars("-max"));
    double x = numeric::to_double(v);
    bool out = !numeric::is_numeric(v) || (numeric::is_numeric(min) && x < numeric::to_double(min)) ||
               (numeric::is_numeric(max) && x > numeric::to_double(max));
    if (out != invalid) fail(":invalid does not follow the value and the bounds");
  }

  // After a step: a numeric value inside numeric bounds that do not cross.
  void stepped() const {
    tool::value step = ctl->param(e, tool::chars("-step"));
    tool::value min = ctl->param(e, tool::chars("-min")), max = ctl->param(e, tool::chars("-max"));
    if (!numeric::is_numeric(step) || !numeric::is_numeric(min) || !numeric::is_numeric(max)) return;
    double lo = numeric::to_double(min), hi = numeric::to_double(max);
    if (std::isnan(lo) || std::isnan(hi) || lo > hi) return;
    tool::value v;
    if (!ctl->read_value(view, e, v)) fail("a step left no number");
    double x = numeric::to_double(v);
    // The caption prints floats with six decimals: allow for that rounding.
    double slack = v.is_float() ? 1e-6 * (1 + std::fabs(x)) : 0;
    if (x < lo - slack || x > hi + slack) fail("a step left the bounds");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  html::behavior::register_edit_makers();
  html::behavior::register_button_makers();
  html::behavior::register_number_makers();
  html::reset_local_clipboard();
  fuzz_input::reader in{data, size};
  const uint8_t flags = in.byte();
  std::string markup = std::string(page_head) + "<input id=n style='behavior:" + kinds[flags & 3] + "'";
  for (int i = 0; i < 4; ++i)
    if (flags & (4 << i)) markup += std::string(" ") + params[i] + "='" + ascii(in.text()) + "'";
  markup += ">" + std::string(page_tail);

  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  html::current_view_scope scope(view);
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                       tool::chars("file:///fuzz/numeric.htm")))
    return 0;
  auto lay = [&] {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  };
  lay();
  tool::handle<html::element> e(view->current_document()->element_by_id(tool::wchars(u"n")));
  tool::handle<html::element> other(view->current_document()->element_by_id(tool::wchars(u"other")));
  numeric_ctl* ctl = e ? dynamic_cast<numeric_ctl*>(e->find_behavior(tool::chars(kinds[flags & 3]))) : nullptr;
  if (!ctl) fail("no numeric input");
  checker check{view.ptr(), e.ptr(), ctl, !ctl->param(e, tool::chars("-step")).is_undefined()};
  bool params_changed = false;
  check.content();
  check.states();
  view->set_focus_element(e, 0);

  while (in.more()) {
    const int op = in.byte() % operation_count;
    bool stepping = false;
    switch (op) {
      case 0:
        for (char16_t u : in.text()) view->on_key(html::KEY_CHAR, u, 0);
        break;
      case 1: {
        uint32_t code = keys[in.byte() % std::size(keys)];
        uint32_t state = in.byte() & 0x07;
        stepping = state == 0 && (code == vk_up || code == vk_down) && view->focus_element.ptr() == e.ptr();
        fuzz_controls::press_key(view, code, state);
        break;
      }
      case 2: {
        int8_t turn = int8_t(in.byte());
        html::event_mouse wheel(e, {2, 2}, uint32_t(uint16_t(int16_t(turn) * 16)), 0);
        wheel.code_word = html::MOUSE_WHEEL;
        stepping = e->takes_wheel(view);
        ctl->on_mouse(view, e, wheel);
        break;
      }
      case 3: {
        html::element* button = e->nth_element_child((in.byte() & 1) ? 1 : 2);
        if (!button) break;
        html::event_behavior press(button, button, html::BUTTON_PRESS, 0);
        stepping = true;
        view->send_event(press);
        break;
      }
      case 4: {
        uint8_t kind = in.byte();
        int32_t n = in.number<int32_t>();
        tool::value v;
        switch (kind % 4) {
          case 0: v = tool::value(n); break;
          case 1: v = tool::value(double(n) / 7.0); break;
          case 2: v = tool::value(tool::wstring(u"x")); break;
          default: break;
        }
        html::set_element_value(view, e, v, 0);
        break;
      }
      case 5: view->exec_command(e, e, tool::wchars(commands[in.byte() % std::size(commands)]), tool::value()); break;
      case 6: {
        const char* name = params[in.byte() % 4];
        std::string text = ascii(in.text());
        int id = html::attribute_name_to_id(tool::chars(name));
        params_changed = true;
        if (text.empty())
          e->remove_attribute(id, view);
        else
          e->set_attribute(id, tool::wstring(tool::chars(text.c_str(), text.size())), view);
        break;
      }
      case 7: view->set_focus_element((in.byte() & 1) ? e.ptr() : other.ptr(), 0); break;
    }
    view->do_idle_now();
    lay();
    // A changed step may rebuild the content when the input attaches again; nothing else may.
    if (!params_changed) check.content();
    check.states();
    if (stepping) check.stepped();
  }
  view->close();
  return 0;
}
