// Fuzz target: the bytes are an HTML page with STYLE sheets (transitions, keyframe animations and
// transition effects), shown by an offscreen view of the default backend at 320 × 240 on a clock
// set by hand. The page is laid out, marked loaded and painted at 0 ms; then the class "on" is
// switched on for every element, 40 ticks of 16 ms run with a paint after every fourth, and the
// class goes off again at the 20th tick, so that running transitions reverse or retarget and
// effects take their pictures twice. Nothing may crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "gool/d2d/application.h"
#include "html/dom/attribute_names.h"
#include "html/view/offscreen_view.h"

namespace {

constexpr uint32_t tick_ms = 16;
constexpr int ticks = 40, paint_every = 4, toggle_back_at = 20;
// Elements whose class is switched: enough for any seed, bounded for hostile nesting.
constexpr size_t max_elements = 2000;

class quiet_offscreen_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }  // no network: external sheets and images fail
  void animation_stepped(uint32_t, html::element*, html::animation*, int32_t) override {}
};

// Adds the word "on" to the element's class, or removes it when there; then restyles it.
void toggle_on(html::view* v, html::element* e) {
  tool::wstring words = e->attributes.get(html::attribute_names::a_class);
  tool::wchars w = words.view();
  tool::wstring out;
  bool found = false;
  for (size_t at = 0; at < w.size();) {
    size_t end = at;
    while (end < w.size() && w[end] != u' ') ++end;
    tool::wchars word(w.begin() + at, end - at);
    at = end + 1;
    if (word.size() == 0) continue;
    if (word == tool::wchars(u"on")) {
      found = true;
      continue;
    }
    if (out.length()) out += u' ';
    out += word;
  }
  if (!found) {
    if (out.length()) out += u' ';
    out += u"on";
  }
  e->attributes.set(html::attribute_names::a_class, out);
  v->schedule_element_update(e);
}

// Switches the class on every element still in the document, then runs the style updates.
void toggle_all(html::offscreen_view* v, const std::vector<tool::handle<html::element>>& elements) {
  for (const auto& e : elements)
    if (e->document()) toggle_on(v, e);
  v->do_idle_now();
  v->update_layout_now(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<quiet_offscreen_view> v(new quiet_offscreen_view(app.ptr(), {320, 240}, {96, 96}));
  html::current_view_scope scope(v);
  v->set_clock(0);
  tool::handle<html::document> d = fuzz_page::parse(v, data, size);
  v->flush_updates_now();
  d->layout_at_size(v, {320, 240});
  d->load_state = 1;  // loaded: style changes may animate
  v->paint();

  std::vector<html::element*> found;
  fuzz_page::collect_elements(d, found, max_elements);
  std::vector<tool::handle<html::element>> elements(found.begin(), found.end());

  uint32_t clock = 0;
  toggle_all(v, elements);
  for (int i = 1; i <= ticks; ++i) {
    clock += tick_ms;
    v->set_clock(clock);
    v->on_animation_timer();
    if (i == toggle_back_at) toggle_all(v, elements);
    if (i % paint_every == 0) v->paint();
  }
  v->stop_all_animations();
  d->unbind(v);
  return 0;
}
