// The test window: the offscreen view standing in for the script view and the platform window. It
// answers the screen origin and the window state as the test sets them, records every call the
// view makes of its window and of its own event handler, and makes host behaviours by name. Also
// a recording element class (each event operation with the code word it saw) and recording
// behaviours for element chains and the window-level chain, all writing into one shared log.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "gool/image.h"
#include "html/view/offscreen_view.h"
#include "html/view/popup.h"
#include "tests/html/view/event_log.h"

namespace view_test {

using strings = std::vector<std::string>;
using eh = tool::handle<html::element>;

// The log every recording party writes to.
inline strings& log() {
  static strings entries;
  return entries;
}

using test_log::hex;

// An element's "id" attribute, else its tag name.
inline std::string name_of(html::element* e) {
  if (!e) return "null";
  tool::wstring id = e->attributes.get(4);
  std::string out;
  for (char16_t c : id.is_empty() ? tool::wstring(e->node_name().view()) : id) out += char(c);
  return out;
}

// What recording elements answer, by id (false by default), and an action run at each offer.
struct recording {
  static inline std::map<std::string, bool> answers;
  static inline std::function<void(html::element*, html::event&)> on_offer;
};

// Elements (and documents) of this class record each offered event as "<id> <kind> <code word>"
// and answer what the test set for their id.
template <typename Base>
class recording_class : public Base, public recording {
 public:
  static const recording_class& instance() {
    static const recording_class cls;
    return cls;
  }

  static bool record(html::element* self, html::event& evt, const char* kind) {
    log().push_back(name_of(self) + " " + kind + " " + hex(evt.code_word));
    if (on_offer) on_offer(self, evt);
    auto found = answers.find(name_of(self));
    return found != answers.end() && found->second;
  }
  bool on_mouse(html::element* self, html::view*, html::event_mouse& evt) const override {
    return record(self, evt, "mouse");
  }
  bool on_key(html::element* self, html::view*, html::event_key& evt) const override {
    return record(self, evt, "key");
  }
  bool on_command(html::element* self, html::view*, html::event_command& evt) const override {
    return record(self, evt, "command");
  }
  bool on_behavior_event(html::element* self, html::view*, html::event_behavior& evt) const override {
    return record(self, evt, "behavior");
  }
  bool on_gesture(html::element* self, html::view*, html::event_gesture& evt) const override {
    return record(self, evt, "gesture");
  }
  bool on_exchange(html::element* self, html::view*, html::event_exchange& evt) const override {
    return record(self, evt, "exchange");
  }
};
using recording_element = recording_class<html::element_class>;
using recording_document = recording_class<html::document_class>;

// A behaviour that records every event-handler call as "<name> <element> <code word>" and every
// method call; answers `answer`. `on_call` may act during a call.
class recording_behavior : public html::ctl {
 public:
  explicit recording_behavior(std::string n, bool a = false) : label(std::move(n)), answer(a) {}
  std::string label;
  bool answer;
  bool accept_attach = true;
  std::function<void()> on_call;
  tool::chars name() const override { return tool::chars(label.c_str(), label.size()); }

  bool note(html::element* e, html::event& evt) {
    log().push_back(label + " " + name_of(e) + " " + hex(evt.code_word));
    if (on_call) on_call();
    return answer;
  }
  bool on_mouse(html::view*, html::element* e, html::event_mouse& evt) override { return note(e, evt); }
  bool on_key(html::view*, html::element* e, html::event_key& evt) override { return note(e, evt); }
  bool on_command(html::view*, html::element* e, html::event_command& evt) override { return note(e, evt); }
  bool on_behavior_event(html::view*, html::element* e, html::event_behavior& evt) override { return note(e, evt); }
  bool on_gesture(html::view*, html::element* e, html::event_gesture& evt) override { return note(e, evt); }
  bool on_exchange(html::view*, html::element* e, html::event_exchange& evt) override { return note(e, evt); }
  bool attached(html::view*, html::element* e) override {
    log().push_back(label + " attached " + name_of(e));
    return accept_attach;
  }
  void detached(html::view*, html::element* e) override { log().push_back(label + " detached " + name_of(e)); }
  bool on_method(html::view*, html::element*, html::method_params& p) override {
    log().push_back(label + " method " + std::to_string(p.method_id));
    return answer;
  }
};

class test_window : public html::offscreen_view {
 public:
  test_window() : offscreen_view(nullptr, {400, 300}, {96, 96}) {}

  gool::geom::point_t<int> origin{0, 0};
  strings window_calls;
  // Host behaviours by name.
  std::map<std::string, std::function<html::ctl*()>> host_behaviors;
  // Whether the view's own handler records and what it answers.
  bool record_view = true;
  bool view_answer = false;

  gool::geom::point_t<int> screen_origin() override {
    window_calls.push_back("screen_origin");
    return origin;
  }
  bool is_window_visible() override {
    window_calls.push_back("is_window_visible");
    return offscreen_view::is_window_visible();
  }
  bool is_window_minimized() override {
    window_calls.push_back("is_window_minimized");
    return offscreen_view::is_window_minimized();
  }
  void request_animation_timer(uint32_t delay_ms) override {
    window_calls.push_back("request_animation_timer");
    offscreen_view::request_animation_timer(delay_ms);
  }
  // The window's side of window attributes and state: the work area and window state the test
  // sets, and each request recorded as "<operation> <arguments>".
  gool::geom::rect_t<int> work_area{0, 0, 1919, 1039};
  gool::geom::point_t<int> position{100, 50};
  int32_t state = 1;
  int32_t icon_width = -1;  // the width of the last icon set; -1 before any
  std::string caption_text;
  void set_frame_kind(int32_t kind) override {
    window_calls.push_back("set_frame_kind " + std::to_string(kind));
    offscreen_view::set_frame_kind(kind);
  }
  void set_resizable(uint8_t on) override {
    window_calls.push_back("set_resizable " + std::to_string(on));
    offscreen_view::set_resizable(on);
  }
  void set_minimizable(bool on) override { window_calls.push_back("set_minimizable " + std::to_string(on)); }
  void set_maximizable(bool on) override { window_calls.push_back("set_maximizable " + std::to_string(on)); }
  bool set_blur_behind(int32_t mode) override {
    window_calls.push_back("set_blur_behind " + std::to_string(mode));
    return offscreen_view::set_blur_behind(mode);
  }
  gool::geom::rect_t<int> monitor_work_area(const gool::geom::rect_t<int>&) override { return work_area; }
  // Popup windows: each made joins the child popup list and calls its placement at once; the
  // rectangles it got are kept in order. `refuse_popups` makes none.
  bool refuse_popups = false;
  std::vector<gool::geom::rect_t<int>> popup_rects;
  html::popup* create_popup_window(html::element* e, html::element* anchor, int mode,
                                   std::function<gool::geom::rect_t<int>()> place, int) override {
    window_calls.push_back("create_popup_window " + name_of(e));
    if (refuse_popups) return nullptr;
    tool::handle<html::popup> p(new html::popup());
    p->window_type = mode;
    p->set_root(e);
    p->set_anchor(anchor);
    p->set_return_focus(focus_element);
    child_popups.push(p);
    popup_rects.push_back(place());
    return p;
  }
  void reposition_child_windows() override { window_calls.push_back("reposition_child_windows"); }
  gool::geom::point_t<int> window_position() override { return position; }
  void move_to(const gool::geom::rect_t<int>& r, bool adjust) override {
    window_calls.push_back("move_to " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                           std::to_string(r.right) + " " + std::to_string(r.bottom) + (adjust ? " adjust" : ""));
    offscreen_view::move_to(r, adjust);
  }
  void set_icon(gool::image* icon) override;
  void set_caption(tool::wchars text) override {
    caption_text = std::string(tool::string(text).c_str());
    window_calls.push_back("set_caption " + caption_text);
  }
  int32_t window_state() override { return state; }
  bool paint_area(const gool::geom::rect_t<int>& r) override {
    window_calls.push_back("paint_area " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                           std::to_string(r.right) + " " + std::to_string(r.bottom));
    return true;
  }

  tool::handle<html::ctl> host_attach_behavior(html::element*, tool::chars name) override {
    window_calls.push_back("host_attach_behavior " + std::string(name.start, name.length));
    auto found = host_behaviors.find(std::string(name.start, name.length));
    return found == host_behaviors.end() ? nullptr : tool::handle<html::ctl>(found->second());
  }

  bool note(html::element* e, html::event& evt) {
    if (record_view) log().push_back("view " + name_of(e) + " " + hex(evt.code_word));
    return view_answer;
  }
  bool on_mouse(html::view*, html::element* e, html::event_mouse& evt) override { return note(e, evt); }
  bool on_key(html::view*, html::element* e, html::event_key& evt) override { return note(e, evt); }
  bool on_command(html::view*, html::element* e, html::event_command& evt) override { return note(e, evt); }
  using offscreen_view::on_gesture;
  bool on_gesture(html::view*, html::element* e, html::event_gesture& evt) override { return note(e, evt); }
  bool on_exchange(html::view*, html::element* e, html::event_exchange& evt) override { return note(e, evt); }
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override {
    bool base = offscreen_view::on_behavior_event(v, e, evt);
    return note(e, evt) || base;
  }
};

inline void test_window::set_icon(gool::image* icon) {
  icon_width = icon ? icon->size().x : 0;
  window_calls.push_back("set_icon " + std::to_string(icon_width));
}

// A document shown by a test window, its elements of the recording class. `add` appends an
// element with an id under a parent.
struct shown_page {
  tool::handle<test_window> window{new test_window()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};

  shown_page() {
    doc->attach_view(window);
    window->root_element = doc.ptr();
    doc->retype(recording_document::instance());
    doc->attributes.set(4, tool::wstring(u"root"));
    doc->ensure_style(window, doc, false, false);
    log().clear();
    recording::answers.clear();
    recording::on_offer = nullptr;
  }
  ~shown_page() {
    recording::on_offer = nullptr;
    window->window_handlers = nullptr;
  }

  html::element* add(html::element* parent, const char* id, uint32_t tag = html::tag::t_div) {
    eh e(new html::element(tag));
    e->retype(recording_element::instance());
    e->attributes.set(4, tool::wstring(tool::chars(id)));
    parent->append(e, window);
    // Styled at once: the first styling brings the behaviour chain in line with the style's
    // (empty) names, which would detach what a test attaches by object before it.
    e->ensure_style(window, doc, false, false);
    return e;
  }
};

}  // namespace view_test
