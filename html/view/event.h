// html::event: the base of every input, notification and command that travels through a document.
// An event carries one code word: the code within its group in the low 12 bits, SINKING while it
// travels from the root down to the target, HANDLED once any party handled it, and the refused bit
// that a handler sets to refuse what the event asks for. Nothing clears HANDLED or refused.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class element;
class event;

// ---- The code word
inline constexpr uint32_t EVENT_CODE_MASK = 0xFFF;
inline constexpr uint32_t SINKING = 0x8000;
inline constexpr uint32_t HANDLED = 0x10000;
inline constexpr uint32_t EVENT_REFUSED = 0x20000;

// ---- Event groups: one bit each; the same bits select what a behaviour receives
enum event_group : uint32_t {
  HANDLE_MOUSE = 1,
  HANDLE_KEY = 2,
  HANDLE_FOCUS = 4,
  HANDLE_SCROLL = 8,
  HANDLE_TIMER = 16,
  HANDLE_SIZE = 32,
  HANDLE_DRAW = 64,
  HANDLE_DATA_ARRIVED = 128,
  HANDLE_BEHAVIOR_EVENT = 256,
  HANDLE_METHOD_CALL = 512,
  HANDLE_SCRIPT_CALL = 1024,
  HANDLE_EXCHANGE = 4096,
  HANDLE_GESTURE = 8192,
  HANDLE_COMMAND = 0x8000,
  HANDLE_INTERNAL = 0x10000,
};

// ---- Event codes by group
enum mouse_code : uint32_t {
  MOUSE_ENTER = 0, MOUSE_LEAVE = 1, MOUSE_MOVE = 2, MOUSE_UP = 3, MOUSE_DOWN = 4, MOUSE_DCLICK = 5,
  MOUSE_WHEEL = 6, MOUSE_TICK = 7, MOUSE_IDLE = 8, DROP = 9, DRAG_ENTER = 10, DRAG_LEAVE = 11,
  DRAG_REQUEST = 12, MOUSE_TCLICK = 15, MOUSE_DRAG_REQUEST = 254, MOUSE_CLICK = 255, DRAGGING = 256,
  MOUSE_HIT_TEST = 4094, MOUSE_CHECK = 4095,
};
enum key_code : uint32_t { KEY_DOWN = 0, KEY_UP = 1, KEY_CHAR = 2, KEY_COMPOSITION = 3, KEY_COMPOSITION_END = 4 };
enum focus_code : uint32_t {
  FOCUS_OUT = 0, FOCUS_IN = 1, GOT_FOCUS = 2, LOST_FOCUS = 3, FOCUS_REQUEST = 4, FOCUS_NAVIGATE = 5,
};
enum scroll_code : uint32_t {
  SCROLL_HOME = 0, SCROLL_END = 1, SCROLL_STEP_PLUS = 2, SCROLL_STEP_MINUS = 3, SCROLL_PAGE_PLUS = 4,
  SCROLL_PAGE_MINUS = 5, SCROLL_POS = 6, SCROLL_SLIDER_RELEASED = 7, SCROLL_CORNER_PRESSED = 8,
  SCROLL_CORNER_RELEASED = 9, SCROLL_SLIDER_PRESSED = 10, SCROLL_ANIMATION_START = 11, SCROLL_ANIMATION_END = 12,
};
enum behavior_code : uint32_t {
  BUTTON_CLICK = 0, BUTTON_PRESS = 1, BUTTON_STATE_CHANGED = 2, EDIT_VALUE_CHANGING = 3, EDIT_VALUE_CHANGED = 4,
  SELECT_SELECTION_CHANGED = 5, SELECT_VALUE_CHANGED = 6, POPUP_REQUEST = 7, POPUP_READY = 8,
  POPUP_DISMISSED = 9, MENU_ITEM_ACTIVE = 10, MENU_ITEM_CLICK = 11, SELECT_SELECTION_CHANGING = 12,
  FORM_VALUE_CHANGED = 13, CONTEXT_MENU_SETUP = 15, CONTEXT_MENU_REQUEST = 16, VISUAL_STATUS_CHANGED = 17,
  DISABLED_STATUS_CHANGED = 18, POPUP_DISMISSING = 19, CONTENT_CHANGED = 21, CLICK = 22, CHANGE = 23,
  MEDIA_CHANGED = 24, INPUT_LANGUAGE_CHANGED = 25, CONTENT_MODIFIED = 26, READONLY_STATUS_CHANGED = 27,
  LOAD = 30, LOAD_ERROR = 31, HYPERLINK_CLICK = 128, PASTE_IMAGE = 141, PASTE_TEXT = 142, PASTE_HTML = 143,
  ELEMENT_COLLAPSED = 144, ELEMENT_EXPANDED = 145, ACTIVATE_CHILD = 146, UI_STATE_CHANGED = 149,
  FORM_SUBMIT = 150, FORM_RESET = 151, DOCUMENT_COMPLETE = 152, HISTORY_PUSH = 153, HISTORY_DROP = 154,
  HISTORY_PRIOR = 155, HISTORY_NEXT = 156, HISTORY_STATE_CHANGED = 157, CLOSE_POPUP = 158,
  REQUEST_TOOLTIP = 159, ANIMATION = 160, SWIPE = 176, SHOW_POPUP = 184, CLOSE_POPUPS_INSIDE = 185,
  DOCUMENT_CREATED = 192, DOCUMENT_CLOSE_REQUEST = 193, DOCUMENT_CLOSE = 194, DOCUMENT_READY = 195,
  DOCUMENT_PARSED = 196, DOCUMENT_RELOAD = 197, DOCUMENT_CLOSING = 198, VIDEO_INITIALIZED = 209,
  VIDEO_STARTED = 210, VIDEO_STOPPED = 211, VIDEO_COORDINATE = 214, VIDEO_FRAME_READY = 215,
  PAGINATION_STARTS = 224, PAGINATION_PAGE = 225, PAGINATION_ENDS = 226, CUSTOM = 240, CONTENT_REQUIRED = 254,
};
enum exchange_code : uint32_t {
  X_DRAG_ENTER = 0, X_DRAG_LEAVE = 1, X_DRAG = 2, X_DROP = 3, X_PASTE = 4, X_DRAG_REQUEST = 5,
  X_DRAG_CANCEL = 6, X_WILL_ACCEPT_DROP = 7,
};
enum gesture_code : uint32_t {
  GESTURE_REQUEST = 0, GESTURE_ZOOM = 2, GESTURE_PAN = 3, GESTURE_ROTATE = 4, GESTURE_TAP1 = 5, GESTURE_TAP2 = 6,
};
enum command_code : uint32_t { COMMAND_QUERY = 0, COMMAND_EXEC = 1 };
enum dragging_mode : uint32_t { DRAGGING_NONE = 0, DRAGGING_MOVE = 1, DRAGGING_COPY = 2 };

// A reason of 0xFFFFFFFE or 0xFFFFFFFF counts as 0 wherever reasons are compared or read.
constexpr uint32_t normalized_reason(uint32_t reason) { return reason >= 0xFFFFFFFEu ? 0 : reason; }

// The keyboard modifier state every new event starts with: one process-wide value that the view's
// mouse and key input overwrite with the modifier word of each message they receive.
uint32_t last_keyboard_state();
void set_last_keyboard_state(uint32_t state);

// The device type of the input message being handled, as the window layer reports it; 0 when it
// reports none (always headless). Mouse events take it at construction.
uint32_t current_input_device();
void set_current_input_device(uint32_t device);

// The record a script Event object keeps of the native event it wraps. While `native` points at
// an event, the event is alive (usually on a dispatcher's stack); the event's destruction hands the
// wrapper a frozen heap copy in `copy` and clears `native`.
struct event_wrapper {
  html::event* native = nullptr;
  tool::handle<html::event> copy;
};

class event : public tool::resource {
 public:
  event(html::element* target, uint32_t code_word);
  event(const event& o);
  event& operator=(const event&) = delete;
  ~event() override;

  tool::chars type_name() const override { return tool::chars("event"); }
  const void* type_tag() const override { return tag(); }
  // True for the class's own type and for html::event.
  virtual bool is_type(const void* type) const { return type == tag() || type == event::tag(); }
  static const void* tag();

  // A heap copy of the same class, count 0 until the receiver takes it.
  virtual tool::handle<event> clone() const = 0;
  virtual bool is_posted() const { return false; }
  virtual uint32_t group() const { return 0; }
  uint32_t code() const { return code_word & EVENT_CODE_MASK; }
  // The code word without the refused bit.
  uint32_t type() const { return code_word & ~EVENT_REFUSED; }
  virtual void set_reason(uint32_t) {}
  virtual uint32_t reason() const { return 0xFFFFFFFFu; }
  virtual void set_source(html::element*) {}
  virtual html::element* source() const { return nullptr; }
  virtual void set_data(const tool::value& v) { data_ = v; }
  virtual tool::value data() const { return data_; }
  // The first row of the event-name table that names this event; empty when none does.
  virtual tool::wstring name() const;
  virtual tool::wstring event_namespace() const { return ns; }
  // "~" while sinking, the name, then "." and the namespace when there is one.
  tool::wstring full_name() const;
  virtual void set_result(const tool::value&) {}
  virtual tool::value result() const { return tool::value(); }
  void set_flag_byte(uint8_t b) { flag = b; }
  uint8_t flag_byte() const { return flag; }
  virtual void set_bubbling(uint8_t) {}
  virtual bool bubbles() const { return true; }
  virtual tool::value export_value() const { return data(); }
  virtual tool::wstring command() const { return tool::wstring(); }
  virtual gool::geom::point_t<int> position() const { return {0, 0}; }
  virtual gool::geom::point_t<int> view_position() const { return {0, 0}; }
  virtual uint32_t buttons() const { return 0; }
  virtual uint32_t button_state() const { return 0x80000000u; }
  virtual float wheel_delta() const { return 0.0f; }
  virtual bool is_on_icon() const { return false; }
  uint32_t keyboard_state() const { return key_state; }
  virtual uint32_t key_code() const { return 0; }
  virtual int32_t scroll_position() const { return 0; }
  virtual bool is_vertical() const { return true; }
  virtual uint32_t device() const { return 0; }
  virtual bool get_drag_mode(uint32_t&) const { return false; }
  virtual bool set_drag_mode(uint32_t) { return false; }

  bool is_sinking() const { return (code_word & SINKING) != 0; }
  bool is_handled() const { return (code_word & HANDLED) != 0; }
  void set_handled() { code_word |= HANDLED; }

  // Fields in order; the destructor releases the namespace, the auxiliary reference, the data and
  // the target, in that order.
  uint32_t code_word;
  tool::handle<html::element> target;
  tool::value data_;
  uint32_t key_state;
  uint8_t flag = 1;
  tool::handle<tool::resource> aux;  // not copied
  tool::wstring ns;                  // the part of a script event name after its first "."
  event_wrapper* wrapper = nullptr;  // not owned, never copied

 protected:
  // Called first by the destructor of every concrete class: a wrapper still pointing at this
  // event gets a frozen copy of it, so that a script that kept the event keeps its last state.
  void freeze_for_wrapper();
};

}  // namespace html
