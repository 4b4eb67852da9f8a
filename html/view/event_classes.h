// The concrete classes of the event family, one per event group: mouse, key, focus, scroll,
// gesture, behaviour (with the queued and the internal kind), command and exchange. Each adds its
// fields after the base's, answers the operations of its group, and clones through its copy
// constructor; every destructor first hands a frozen copy to a script wrapper still pointing at it.
#pragma once

#include <cstdint>

#include "html/view/event.h"

namespace gool {
class cursor;
}

namespace html {

class document;
class view;
namespace clipboard {
class data;
}

// Group MOUSE. Positions are in the coordinates of the element currently offered the event (the
// dispatcher rewrites them for every element) and in view coordinates.
class event_mouse : public event {
 public:
  event_mouse(html::element* target, gool::geom::point_t<int> pt, uint32_t buttons, uint32_t keyboard_state);
  // Keeps positions, buttons and device; cursor, on-icon, dragging element and drag mode start
  // empty.
  event_mouse(const event_mouse& o);
  ~event_mouse() override;
  tool::chars type_name() const override { return tool::chars("event_mouse"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_MOUSE; }
  // The position in the coordinates of the element the dispatcher offers the event to; worked out
  // from the view position when first read, so that a pass over a deep path converts only the
  // points its handlers read.
  gool::geom::point_t<int> position() const override;
  // Makes position() answer in the element's coordinates from now on.
  void locate_in(html::view* v, html::element* e);
  // Sets the element position outright.
  void set_position(gool::geom::point_t<int> pt);
  gool::geom::point_t<int> view_position() const override { return view_pos; }
  uint32_t buttons() const override { return button_word; }
  // 1 or 0 by whether a button is down for the codes that carry buttons; 0x80000000 otherwise.
  uint32_t button_state() const override;
  // The low 16 bits of the button word as a signed delta in sixteenths.
  float wheel_delta() const override { return float(int16_t(button_word & 0xFFFF)) / 16.0f; }
  bool is_on_icon() const override { return on_icon != 0; }
  uint32_t device() const override { return device_type; }
  bool get_drag_mode(uint32_t& out) const override {
    out = drag_mode;
    return true;
  }
  bool set_drag_mode(uint32_t m) override {
    drag_mode = m;
    return true;
  }

  mutable gool::geom::point_t<int> pos;
  gool::geom::point_t<int> view_pos;
  uint32_t button_word;
  tool::handle<gool::cursor> cursor;
  uint32_t device_type;
  uint32_t on_icon = 0;
  tool::handle<html::element> dragging;
  uint32_t drag_mode = 0;

 private:
  mutable tool::handle<html::element> located_in;  // the element position() converts for
  mutable tool::handle<html::view> located_view;
};

// Group KEY: a virtual-key code for KEY_DOWN and KEY_UP, the UTF-16 character for KEY_CHAR, the
// input-method composition for codes 3 and 4.
class event_key : public event {
 public:
  event_key(html::element* target, uint32_t code_word, uint32_t key_code, uint32_t keyboard_state);
  event_key(const event_key& o) = default;
  ~event_key() override;
  tool::chars type_name() const override { return tool::chars("event_key"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_KEY; }
  uint32_t key_code() const override { return key; }

  uint32_t key;
  int32_t clause_start = 0;
  int32_t clause_end = -1;  // inclusive
  int32_t caret = int32_t(0x80000000u);
  tool::wchars composition;  // not owned
};

// Group FOCUS. The cause is an html::FOCUS_CAUSE, or the navigation kind of a navigation request.
class event_focus : public event {
 public:
  event_focus(html::element* target, uint32_t code_word, uint32_t cause, bool force);
  event_focus(const event_focus& o) = default;
  ~event_focus() override;
  tool::chars type_name() const override { return tool::chars("event_focus"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_FOCUS; }
  uint32_t reason() const override { return cause; }

  uint8_t force;
  uint32_t cause;
  uint8_t wants_input_method = 0;
};

// Group SCROLL; scroll events never bubble. Sources: 0 window scroll bar, 1 keyboard, 2 scroll-bar
// element, 3 scroll animator, 4 mouse wheel.
class event_scroll : public event {
 public:
  event_scroll(html::element* target, uint32_t code_word, int32_t position, bool vertical, int32_t source,
               uint32_t source_detail);
  event_scroll(const event_scroll& o) = default;
  ~event_scroll() override;
  tool::chars type_name() const override { return tool::chars("event_scroll"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_SCROLL; }
  // ((source | 0x8000 when vertical) << 16) | the low 16 bits of the source detail.
  uint32_t reason() const override;
  bool bubbles() const override { return false; }
  int32_t scroll_position() const override { return pos; }
  bool is_vertical() const override { return vertical != 0; }

  int32_t pos;
  uint32_t vertical;
  int32_t source_kind;
  uint32_t source_detail;
};

// Group 8192. The flags are the GESTURE_FLAG_* bits of a request (a handler writes them back
// through set_reason) or the GESTURE_STATE_* bits of a step.
class event_gesture : public event {
 public:
  event_gesture(html::element* target, uint32_t code_word, gool::geom::point_t<int> pt);
  event_gesture(const event_gesture& o) = default;
  ~event_gesture() override;
  tool::chars type_name() const override { return tool::chars("event_gesture"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_GESTURE; }
  gool::geom::point_t<int> position() const override { return pos; }
  gool::geom::point_t<int> view_position() const override { return view_pos; }
  void set_reason(uint32_t r) override { flags = r; }
  uint32_t reason() const override { return flags; }

  gool::geom::point_t<int> pos;
  gool::geom::point_t<int> view_pos;
  uint32_t flags = 0;
  int32_t elapsed_ms = 0;
  int32_t delta_x = 0, delta_y = 0;
  double delta_value = 0;
};

// Group BEHAVIOR_EVENT. With the bubbling override at 255 every code bubbles except 30 ("load")
// and 31 ("error"); otherwise the override says.
class event_behavior : public event {
 public:
  // The reason is pointer-sized: a host may pass a pointer; the engine reads its low 32 bits.
  event_behavior(html::element* source, html::element* target, uint32_t code_word, uint64_t reason);
  event_behavior(const event_behavior& o);
  ~event_behavior() override;
  tool::chars type_name() const override { return tool::chars("event_behavior"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_BEHAVIOR_EVENT; }
  void set_reason(uint32_t r) override { reason_ = r; }
  uint32_t reason() const override { return uint32_t(reason_); }
  void set_source(html::element* e) override;
  html::element* source() const override;
  // The custom name for code CUSTOM, else the table's name.
  tool::wstring name() const override;
  void set_bubbling(uint8_t b) override { bubbling = b; }
  bool bubbles() const override;

  tool::handle<html::element> source_;
  uint64_t reason_;
  tool::wstring custom_name;
  uint8_t internal = 0;
  uint32_t bubbling = 255;
};

// The heap copy the view's event queue holds: reports itself as a behaviour event, and its clone
// is a plain one. `coalesce_key` is what the queue compares when it merges equal events.
class posted_event : public event_behavior {
 public:
  posted_event(html::element* source, html::element* target, uint32_t code_word, uint64_t reason)
      : event_behavior(source, target, code_word, reason) {}
  explicit posted_event(const event_behavior& e) : event_behavior(e) {}
  ~posted_event() override;
  bool is_posted() const override { return true; }

  tool::handle<tool::resource> coalesce_key;
};

// A behaviour event of group 0x10000: the view hands a queued one straight to the target's
// internal-event operation instead of dispatching it. Its clone is a plain behaviour event.
class internal_event_behavior : public event_behavior {
 public:
  internal_event_behavior(html::element* source, html::element* target, uint32_t code_word, uint32_t reason)
      : event_behavior(source, target, code_word, reason) {
    internal = 1;
  }
  ~internal_event_behavior() override;
  uint32_t group() const override { return HANDLE_INTERNAL; }
};

// Group COMMAND: a named command applied to a document. A new one executes (code word 1); the
// caller stores 0 to ask whether the command is available, and the answer comes back as the
// result.
class event_command : public event {
 public:
  event_command(html::element* target, html::element* document);
  event_command(const event_command& o) = default;
  ~event_command() override;
  tool::chars type_name() const override { return tool::chars("event_command"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_COMMAND; }
  void set_source(html::element* e) override;
  html::element* source() const override;
  tool::wstring command() const override { return command_name; }
  void set_result(const tool::value& v) override { value = v; }
  tool::value result() const override { return value; }
  // Compare the whole code word: both answer false while SINKING or HANDLED is set.
  bool is_query() const { return code_word == COMMAND_QUERY; }
  bool is_exec() const { return code_word == COMMAND_EXEC; }

  tool::handle<html::element> document;
  tool::wstring command_name;
  tool::value value;
};

// Group EXCHANGE: dragged or pasted data offered to elements. A handler refuses it by answering
// the boolean false through set_result.
class event_exchange : public event {
 public:
  event_exchange(html::element* target, uint32_t code_word, uint32_t drag_mode, html::clipboard::data* data,
                 gool::geom::point_t<int> pt, html::element* source);
  event_exchange(const event_exchange& o);
  ~event_exchange() override;
  tool::chars type_name() const override { return tool::chars("event_exchange"); }
  const void* type_tag() const override { return tag(); }
  bool is_type(const void* t) const override { return t == tag() || t == event::tag(); }
  static const void* tag();

  tool::handle<event> clone() const override;
  uint32_t group() const override { return HANDLE_EXCHANGE; }
  gool::geom::point_t<int> position() const override { return pos; }
  gool::geom::point_t<int> view_position() const override { return view_pos; }
  html::element* source() const override;
  // The boolean false sets the refused bit; any other value changes nothing.
  void set_result(const tool::value& v) override;
  tool::value result() const override { return tool::value((code_word & EVENT_REFUSED) == 0); }
  // {"dataType": the first item's kind name, "data": data_value()}; undefined without an item.
  tool::value export_value() const override;
  bool get_drag_mode(uint32_t& out) const override {
    out = drag_mode;
    return true;
  }
  bool set_drag_mode(uint32_t m) override {
    drag_mode = m;
    return true;
  }
  // The first item of the exchange data as a value, by its kind.
  tool::value data_value() const;

  gool::geom::point_t<int> pos;
  gool::geom::point_t<int> view_pos;
  tool::handle<html::clipboard::data> exchange_data;
  uint32_t drag_mode;
  tool::handle<html::element> source_;
};

// A tool::resource known to be an event of the class T (its own type or a type deriving from it
// through is_type), else null.
template <typename T>
T* event_cast(html::event* e) {
  return e && e->is_type(T::tag()) ? static_cast<T*>(e) : nullptr;
}

}  // namespace html
