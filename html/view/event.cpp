// html::event and its concrete classes: construction and copies, the operations each group
// answers, names, and the frozen copy a script wrapper receives when the event it points at dies.
#include "html/view/event.h"

#include <atomic>

#include "gool/cursor.h"
#include "html/dom/element.h"
#include "html/view/clipboard_data.h"
#include "html/view/event_classes.h"
#include "html/view/event_names.h"
#include "html/view/view.h"
#include "tool/xjson.h"

namespace html {

namespace {
std::atomic<uint32_t> keyboard_state{0};
std::atomic<uint32_t> input_device{0};
}  // namespace

uint32_t last_keyboard_state() { return keyboard_state.load(std::memory_order_relaxed); }
void set_last_keyboard_state(uint32_t state) { keyboard_state.store(state, std::memory_order_relaxed); }
uint32_t current_input_device() { return input_device.load(std::memory_order_relaxed); }
void set_current_input_device(uint32_t device) { input_device.store(device, std::memory_order_relaxed); }

// ---- html::event

event::event(html::element* t, uint32_t word) : code_word(word), target(t), key_state(last_keyboard_state()) {}

event::event(const event& o)
    : tool::resource(), code_word(o.code_word), target(o.target), data_(o.data_), key_state(o.key_state),
      flag(o.flag), ns(o.ns) {}

event::~event() {
  // Release order: namespace, auxiliary reference, data, target.
  ns.clear();
  aux.clear();
  data_ = tool::value();
  target.clear();
}

const void* event::tag() {
  static const char t = 0;
  return &t;
}

void event::freeze_for_wrapper() {
  event_wrapper* w = wrapper;
  wrapper = nullptr;
  if (!w || w->native != this) return;
  w->copy = clone();
  w->native = nullptr;
}

tool::wstring event::name() const {
  const event_name_row* row = event_name_of(group(), code(), reason());
  return row ? tool::wstring(tool::wchars(row->name, row->length)) : tool::wstring();
}

tool::wstring event::full_name() const {
  tool::wstring out;
  if (is_sinking()) out += u"~";
  out += name();
  tool::wstring space = event_namespace();
  if (!space.is_empty()) {
    out += u".";
    out += space;
  }
  return out;
}

// ---- html::event_mouse

event_mouse::event_mouse(html::element* t, gool::geom::point_t<int> pt, uint32_t b, uint32_t keyboard)
    : event(t, 0), pos(pt), view_pos(pt), button_word(b), device_type(current_input_device()) {
  key_state = keyboard;
}

event_mouse::event_mouse(const event_mouse& o)
    : event(o), pos(o.position()), view_pos(o.view_pos), button_word(o.button_word), device_type(o.device_type) {}

gool::geom::point_t<int> event_mouse::position() const {
  if (located_in) {
    tool::handle<html::element> e = std::move(located_in);
    tool::handle<html::view> v = std::move(located_view);
    pos = e->view_to_local(v, view_pos);
  }
  return pos;
}

void event_mouse::locate_in(html::view* v, html::element* e) {
  located_in = e;
  located_view = v;
}

void event_mouse::set_position(gool::geom::point_t<int> pt) {
  located_in = nullptr;
  located_view = nullptr;
  pos = pt;
}

event_mouse::~event_mouse() { freeze_for_wrapper(); }

const void* event_mouse::tag() {
  static const char t = 0;
  return &t;
}

tool::handle<event> event_mouse::clone() const { return tool::handle<event>(new event_mouse(*this)); }

uint32_t event_mouse::button_state() const {
  switch (code()) {
    case MOUSE_ENTER: case MOUSE_LEAVE: case MOUSE_MOVE: case MOUSE_UP: case MOUSE_DOWN:
    case MOUSE_DCLICK: case MOUSE_TICK: case MOUSE_TCLICK: case MOUSE_CLICK:
      return button_word ? 1 : 0;
    default:
      return 0x80000000u;
  }
}

// ---- html::event_key

event_key::event_key(html::element* t, uint32_t word, uint32_t k, uint32_t keyboard) : event(t, word), key(k) {
  key_state = keyboard;
}
event_key::~event_key() { freeze_for_wrapper(); }
const void* event_key::tag() {
  static const char t = 0;
  return &t;
}
tool::handle<event> event_key::clone() const { return tool::handle<event>(new event_key(*this)); }

// ---- html::event_focus

event_focus::event_focus(html::element* t, uint32_t word, uint32_t c, bool f)
    : event(t, word), force(f ? 1 : 0), cause(c) {}
event_focus::~event_focus() { freeze_for_wrapper(); }
const void* event_focus::tag() {
  static const char t = 0;
  return &t;
}
tool::handle<event> event_focus::clone() const { return tool::handle<event>(new event_focus(*this)); }

// ---- html::event_scroll

event_scroll::event_scroll(html::element* t, uint32_t word, int32_t position, bool v, int32_t source,
                           uint32_t detail)
    : event(t, word), pos(position), vertical(v ? 1 : 0), source_kind(source), source_detail(detail) {}
event_scroll::~event_scroll() { freeze_for_wrapper(); }
const void* event_scroll::tag() {
  static const char t = 0;
  return &t;
}
tool::handle<event> event_scroll::clone() const { return tool::handle<event>(new event_scroll(*this)); }
uint32_t event_scroll::reason() const {
  uint32_t high = uint32_t(source_kind) | (vertical ? 0x8000u : 0u);
  return (high << 16) | (source_detail & 0xFFFF);
}

// ---- html::event_gesture

event_gesture::event_gesture(html::element* t, uint32_t word, gool::geom::point_t<int> pt)
    : event(t, word), pos(pt), view_pos(pt) {}
event_gesture::~event_gesture() { freeze_for_wrapper(); }
const void* event_gesture::tag() {
  static const char t = 0;
  return &t;
}
tool::handle<event> event_gesture::clone() const { return tool::handle<event>(new event_gesture(*this)); }

// ---- html::event_behavior and its queued and internal kinds

event_behavior::event_behavior(html::element* source, html::element* t, uint32_t word, uint64_t r)
    : event(t, word), source_(source), reason_(r) {}

event_behavior::event_behavior(const event_behavior& o)
    : event(o), source_(o.source_), reason_(o.reason_), custom_name(o.custom_name), internal(o.internal),
      bubbling(o.bubbling) {}

event_behavior::~event_behavior() { freeze_for_wrapper(); }

const void* event_behavior::tag() {
  static const char t = 0;
  return &t;
}

tool::handle<event> event_behavior::clone() const { return tool::handle<event>(new event_behavior(*this)); }

void event_behavior::set_source(html::element* e) { source_ = e; }
html::element* event_behavior::source() const { return source_.ptr(); }

tool::wstring event_behavior::name() const { return code() == CUSTOM ? custom_name : event::name(); }

bool event_behavior::bubbles() const {
  if ((bubbling & 0xFF) == 255) return code() != LOAD && code() != LOAD_ERROR;
  return (bubbling & 0xFF) != 0;
}

posted_event::~posted_event() { freeze_for_wrapper(); }
internal_event_behavior::~internal_event_behavior() { freeze_for_wrapper(); }

// ---- html::event_command

event_command::event_command(html::element* t, html::element* doc) : event(t, COMMAND_EXEC), document(doc) {}
event_command::~event_command() { freeze_for_wrapper(); }
const void* event_command::tag() {
  static const char t = 0;
  return &t;
}
tool::handle<event> event_command::clone() const { return tool::handle<event>(new event_command(*this)); }
void event_command::set_source(html::element* e) { document = e; }
html::element* event_command::source() const { return document.ptr(); }

// ---- html::event_exchange

event_exchange::event_exchange(html::element* t, uint32_t word, uint32_t mode, html::clipboard::data* d,
                               gool::geom::point_t<int> pt, html::element* source)
    : event(t, word), pos(pt), view_pos(pt), exchange_data(d), drag_mode(mode), source_(source) {}

event_exchange::event_exchange(const event_exchange& o)
    : event(o), pos(o.pos), view_pos(o.view_pos), exchange_data(o.exchange_data), drag_mode(o.drag_mode),
      source_(o.source_) {}

event_exchange::~event_exchange() { freeze_for_wrapper(); }

const void* event_exchange::tag() {
  static const char t = 0;
  return &t;
}

tool::handle<event> event_exchange::clone() const { return tool::handle<event>(new event_exchange(*this)); }

html::element* event_exchange::source() const { return source_.ptr(); }

void event_exchange::set_result(const tool::value& v) {
  if (v.is_bool() && !v.get_bool()) code_word |= EVENT_REFUSED;
}

tool::value event_exchange::data_value() const {
  if (!exchange_data) return tool::value();
  html::clipboard::item* it = exchange_data->first_item();
  if (!it) return tool::value::make_null();
  switch (it->kind) {
    case 0:
      return tool::value();
    case html::clipboard::cf_text:
      return tool::value(static_cast<html::clipboard::text_item*>(it)->text);
    case html::clipboard::cf_html:
      return tool::value(tool::wstring(static_cast<html::clipboard::html_item*>(it)->html.view()));
    case html::clipboard::cf_link: {
      auto* link = static_cast<html::clipboard::link_item*>(it);
      tool::value map = tool::value::make_map();
      map.set_item(tool::value::symbol("caption"), tool::value(link->caption));
      map.set_item(tool::value::symbol("url"), tool::value(link->url));
      return map;
    }
    case html::clipboard::cf_json: {
      tool::wstring text(static_cast<html::clipboard::json_item*>(it)->text.view());
      tool::wchars rest = text.view();
      return tool::xjson::parse(rest, false, [](tool::wchars) {});
    }
    case html::clipboard::cf_file: {
      const auto& files = static_cast<html::clipboard::file_item*>(it)->files;
      if (files.size() == 1) return tool::value(files[0]);
      tool::value list = tool::value::make_array();
      for (const tool::wstring& f : files) list.push(tool::value(f));
      return list;
    }
    default:
      return tool::value::make_null();
  }
}

tool::value event_exchange::export_value() const {
  if (!exchange_data || !exchange_data->first_item()) return tool::value();
  tool::value map = tool::value::make_map();
  map.set_item(tool::value::symbol("dataType"),
               tool::value(tool::wstring(exchange_data->first_item()->name())));
  map.set_item(tool::value::symbol("data"), data_value());
  return map;
}

}  // namespace html
