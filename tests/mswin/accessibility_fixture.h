// The accessibility tests' fixture, headless: engine windows whose procedure is the real message
// dispatcher, documents from markup laid out at once, a test behaviour that reports a control type,
// and client-side helpers that reach elements' objects the way a client does (WM_GETOBJECT for the
// client object, then child ids).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/accessibility/objects.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace a11y_test {

using namespace pal::acc;

// A reference a client holds; released when it goes.
class held {
 public:
  held() = default;
  explicit held(pal::acc::accessible* p) : object(p) {}
  held(const held&) = delete;
  held& operator=(const held&) = delete;
  held(held&& o) noexcept : object(std::exchange(o.object, nullptr)) {}
  ~held() {
    if (object) object->release();
  }
  pal::acc::accessible* operator->() const { return object; }
  explicit operator bool() const { return object != nullptr; }
  pal::acc::accessible** out() { return &object; }
  pal::acc::accessible* object = nullptr;
};

inline variant id(int32_t v) { return variant::of_int(v); }
inline const variant self = variant::of_int(CHILDID_SELF);

inline std::string utf8(const std::u16string& s) { return std::string(tool::string(tool::wchars(s.data(), s.size())).c_str()); }

// A behaviour that reports a control type and, when set, a value.
class typed_behavior : public html::ctl {
 public:
  explicit typed_behavior(int type) : type(type) {}
  int control_kind() override { return type; }
  bool get_value(html::view*, html::element*, tool::value& out) override {
    if (value.empty()) return false;
    out = tool::value(tool::wstring(tool::wchars(value.data(), value.size())));
    return true;
  }
  // Takes the default action (behaviour event 146) when set.
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& e) override {
    return takes_default_action && !e.is_sinking() && e.code() == 146;
  }
  int type;
  std::u16string value;
  bool takes_default_action = false;
};

inline intptr_t dispatching_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  intptr_t result = code == pal::WM_CREATE ? 0 : mswin::handle_window_message(h, code, wp, lp, &handled);
  return handled ? result : pal::default_window_procedure(h, code, wp, lp);
}

class accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    pal::window_class cls;
    cls.name = u"accessibility-test";
    cls.procedure = dispatching_procedure;
    pal::register_class(cls);
    pump();
  }
  void TearDown() override {
    require_initialization(false);
    for (pal::window_handle h : made)
      if (pal::is_window(h)) pal::destroy_window(h);
    views.clear();
    pump();
  }
  // A frame window at (100, 50), 300 by 200, showing the markup, laid out.
  mswin::window* make(const std::string& markup) {
    html::window_params p(html::WINDOW_TYPE_FRAME);
    tool::handle<mswin::window> w(new mswin::window(p));
    pal::create_window_params c;
    c.class_name = u"accessibility-test";
    c.style = pal::WS_POPUP | pal::WS_VISIBLE;
    c.x = 100, c.y = 50, c.width = 300, c.height = 200;
    pal::window_handle h = pal::create_window(c);
    EXPECT_NE(h, 0u);
    made.push_back(h);
    w->on_attach(h);
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size());
    p.url = tool::string("about:test");
    EXPECT_TRUE(w->setup(p));
    views.push_back(w);
    pump();
    w->update_layout_now(false);
    return w;
  }

 public:
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  // Gives the element a behaviour of the control type; the behaviour for further settings.
  static typed_behavior* type(mswin::window* w, const char16_t* element_id, int control_type) {
    tool::handle<typed_behavior> b(new typed_behavior(control_type));
    html::element* e = find(w, element_id);
    EXPECT_TRUE(e && e->attach_behavior(w, b)) << utf8(element_id);
    return b.ptr();
  }
  static html::element* find(mswin::window* w, const char16_t* element_id) {
    return w->root_element->find_by_id(tool::wchars(element_id), true, false);
  }
  // The client object of the window, as a client gets it.
  static held client(mswin::window* w) {
    held root;
    EXPECT_EQ(accessible_object_from_window(w->hwnd(), OBJID_CLIENT, root.out()), S_OK);
    return root;
  }
  // The object of the element with the id, reached from the client object by unique node id.
  static held object_of(mswin::window* w, const char16_t* element_id) {
    held root = client(w);
    held out;
    html::element* e = find(w, element_id);
    EXPECT_TRUE(e) << utf8(element_id);
    if (root && e) {
      EXPECT_EQ(root->get_accChild(id(e->uid()), out.out()), S_OK);
    }
    return out;
  }
  static std::string name_of(pal::acc::accessible* a, const variant& child = self) {
    std::u16string s;
    const hresult r = a->get_accName(child, s);
    return r == S_OK ? utf8(s) : r == S_FALSE ? "<none>" : "<error>";
  }
  static int32_t role_of(pal::acc::accessible* a, const variant& child = self) {
    variant v;
    return a->get_accRole(child, v) == S_OK && v.vt == VT_I4 ? v.int_value : -1;
  }
  static uint32_t state_of(pal::acc::accessible* a, const variant& child = self) {
    variant v;
    return a->get_accState(child, v) == S_OK && v.vt == VT_I4 ? uint32_t(v.int_value) : 0xFFFFFFFFu;
  }
  static std::string element_id_of(const variant& v) {
    if (v.vt != VT_DISPATCH || !v.object) return v.vt == VT_I4 ? "self:" + std::to_string(v.int_value) : "none";
    std::u16string text;
    // Elements of the fixtures carry their id as "title", read through the description.
    if (v.object->get_accDescription(self, text) != S_OK) return "?";
    return utf8(text);
  }

 protected:
  std::vector<pal::window_handle> made;
  std::vector<tool::handle<mswin::window>> views;
};

}  // namespace a11y_test
