// A laid-out page for the element default handlers: scroll containers (one inside another, one
// animated, one wide, a list of items), a focusable block with a cursor, driven through the
// view's mouse and key entries. The window records every scroll the view is asked for, the
// cursors it is handed and the popups it is asked to close; a behaviour records what reaches it.
#pragma once

#include <string>
#include <vector>

#include "gool/cursor.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"

namespace default_test {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;

inline std::string id_of(html::element* e) {
  if (!e) return "null";
  tool::wstring id = e->attributes.get(4);
  std::string out;
  for (char16_t c : id) out += char(c);
  return out.empty() ? "?" : out;
}

class handler_window : public html::offscreen_view {
 public:
  handler_window() : offscreen_view(nullptr, {400, 500}, {96, 96}) {}
  strings scrolls;  // "<id> <mode> <x>,<y>"
  strings closed;   // elements whose popups were asked to close
  std::vector<gool::cursor*> cursors;

  bool scroll_to(point pt, html::element* e, int mode, bool close_popups, int extra) override {
    scrolls.push_back(id_of(e) + " " + std::to_string(mode) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    return offscreen_view::scroll_to(pt, e, mode, close_popups, extra);
  }
  bool close_for_element(html::element* e, bool force) override {
    closed.push_back(id_of(e));
    return offscreen_view::close_for_element(e, force);
  }
  void set_cursor(gool::cursor* c) override { cursors.push_back(c); }
};

// Records "<label> <kind> <code word hex> [detail]" for every event it is offered; answers
// `answer` for the codes listed in `takes` (all codes when empty and `answer` is set).
class recorder : public html::ctl {
 public:
  explicit recorder(strings& log, std::string label) : out(log), name_(std::move(label)) {}
  strings& out;
  std::string name_;
  bool answer = false;
  std::vector<uint32_t> takes;
  bool takes_timer = false;

  tool::chars name() const override { return tool::chars(name_.c_str(), name_.size()); }
  static std::string hex(uint32_t v) {
    char b[16];
    snprintf(b, sizeof b, "%x", v);
    return b;
  }
  bool note(html::event& evt, const char* kind, const std::string& detail = "") {
    out.push_back(name_ + " " + kind + " " + hex(evt.code_word) + (detail.empty() ? "" : " " + detail));
    if (!answer) return false;
    if (takes.empty()) return true;
    for (uint32_t c : takes)
      if (c == evt.code()) return true;
    return false;
  }
  bool on_mouse(html::view*, html::element*, html::event_mouse& evt) override { return note(evt, "mouse"); }
  bool on_key(html::view*, html::element*, html::event_key& evt) override { return note(evt, "key"); }
  bool on_focus(html::view*, html::element*, html::event_focus& evt) override { return note(evt, "focus"); }
  bool on_gesture(html::view*, html::element*, html::event_gesture& evt) override { return note(evt, "gesture"); }
  bool on_scroll(html::view*, html::element*, html::event_scroll& evt) override {
    return note(evt, "scroll", std::to_string(evt.pos) + (evt.is_vertical() ? " v" : " h") + " src" +
                                   std::to_string(evt.source_kind));
  }
  bool on_command(html::view*, html::element*, html::event_command& evt) override {
    std::string name;
    for (char16_t c : evt.command_name) name += char(c);
    return note(evt, "command", name);
  }
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    return note(evt, "behavior");
  }
  bool on_timer(html::view*, html::element*, uint32_t id) override {
    out.push_back(name_ + " timer " + std::to_string(id));
    return takes_timer;
  }
};

inline const char* default_markup =
    "<html><body style='margin:0'>"
    "<div id=outer style='overflow:auto scroll-manner(animation:false); width:200px; height:100px'>"
    "<div id=inner style='overflow:auto scroll-manner(animation:false); width:150px; height:50px'>"
    "<div style='height:300px'></div></div>"
    "<div style='height:500px'></div></div>"
    "<div id=anim style='overflow:auto; width:100px; height:100px'><div style='height:1000px'></div></div>"
    "<div id=wide style='overflow:auto scroll-manner(animation:false); width:100px; height:100px'>"
    "<div style='width:1000px; height:1000px'></div></div>"
    "<div id=plain tabindex=0 style='width:200px; height:30px; cursor:pointer'><div id=child style='height:10px'></div></div>"
    "</body></html>";

// Points in view coordinates.
constexpr point at_outer{10, 70}, at_inner{10, 10}, at_anim{10, 150}, at_wide{10, 250}, at_plain{10, 320};

struct page {
  tool::handle<handler_window> view{new handler_window()};
  strings log;

  explicit page(const char* markup = default_markup) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_clock(10000);
    std::string m = markup;
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/default.htm")));
    layout();
  }
  void layout() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 500});
  }
  html::element* el(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    return view->current_document()->element_by_id(w.view());
  }
  recorder* record(const char* id) {
    auto* r = new recorder(log, id);
    EXPECT_TRUE(el(id)->insert_behavior(view, r));
    return r;
  }
  bool raw(uint32_t code, point pt, uint32_t buttons = 0, uint32_t state = 0) {
    return view->on_mouse_raw(code, buttons, state, pt);
  }
  // The wheel word of a vertical and a horizontal delta (units of 120 a notch).
  static uint32_t wheel(int16_t first, int16_t second = 0) { return uint32_t(uint16_t(first)) | uint32_t(uint16_t(second)) << 16; }
  // The recorded entries that start with the prefix.
  strings only(const std::string& prefix) const {
    strings out;
    for (const auto& s : log)
      if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
    return out;
  }
};

}  // namespace default_test
