// C++ element-event handler for hosts (C++ only, header-only, over velkin.h): the operations an
// element procedure reaches, each group's record unpacked into an on_ operation, and
// route_element_event, the element procedure that dispatches by event group.
#pragma once

#include "velkin_asset.hpp"

namespace Velkin {

// A handler of element events, itself an object-model asset. Its operations, in order: the
// group handlers unpack their records into the on_ operations, which answer false here.
class event_handler : public om::asset<event_handler> {
 public:
  explicit event_handler(int32_t initial_count = 1) : om::asset<event_handler>(initial_count) {}

  // The handler left the element (or window): it gives back the reference it held.
  virtual void detached(HELEMENT) { asset_release(); }
  virtual void attached(HELEMENT) {}
  virtual bool get_subscription(HELEMENT, uint32_t& mask) {
    mask = HANDLE_ALL;
    return true;
  }
  virtual bool handle_mouse(HELEMENT he, MOUSE_PARAMS& p) {
    return on_mouse(he, p.target, p.cmd, p.pos, p.button_state, p.alt_state);
  }
  virtual bool handle_key(HELEMENT he, KEY_PARAMS& p) { return on_key(he, p.target, p.cmd, p.key_code, p.alt_state); }
  virtual bool handle_focus(HELEMENT he, FOCUS_PARAMS& p) { return on_focus(he, p.target, p.cmd); }
  virtual bool handle_timer(HELEMENT he, TIMER_PARAMS& p) {
    return p.timer_id ? on_timer_id(he, p.timer_id) : on_timer(he);
  }
  virtual void handle_size(HELEMENT he) { on_size(he); }
  virtual bool handle_scroll(HELEMENT he, SCROLL_PARAMS& p) {
    return on_scroll(he, p.target, p.cmd, p.pos, p.vertical != 0);
  }
  virtual bool handle_gesture(HELEMENT, GESTURE_PARAMS&) { return false; }
  virtual bool handle_exchange(HELEMENT, EXCHANGE_PARAMS&) { return false; }
  virtual bool handle_draw(HELEMENT he, DRAW_PARAMS& p) { return on_draw(he, p.cmd, p.gfx, p.area); }
  virtual bool handle_method_call(HELEMENT he, METHOD_PARAMS& p) { return on_method_call(he, p.method_id, &p); }
  // Command 0 gives the passport, command 1 the asset record.
  virtual bool handle_asset_query(HELEMENT, ASSET_PARAMS& p) {
    if (p.cmd == 0) {
      p.result = asset_get_passport();
      return true;
    }
    if (p.cmd == 1) {
      p.result = as_asset();
      return true;
    }
    return false;
  }
  virtual bool handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& p) {
    return on_event(he, p.he_target, p.cmd, p.reason);
  }
  virtual bool handle_data_arrived(HELEMENT he, DATA_ARRIVED_PARAMS& p) {
    return on_data_arrived(he, p.initiator, p.data, p.data_size, p.data_type);
  }
  virtual bool handle_scripting_call(HELEMENT he, SCRIPTING_METHOD_PARAMS& p) {
    return on_script_call(he, p.name, p.argc, p.argv, p.result);
  }
  virtual bool on_mouse(HELEMENT, HELEMENT /*target*/, uint32_t /*cmd*/, POINT /*pos*/, uint32_t /*buttons*/,
                        uint32_t /*keys*/) {
    return false;
  }
  virtual bool on_key(HELEMENT, HELEMENT /*target*/, uint32_t /*cmd*/, uint32_t /*code*/, uint32_t /*keys*/) {
    return false;
  }
  virtual bool on_focus(HELEMENT, HELEMENT /*target*/, uint32_t /*cmd*/) { return false; }
  virtual bool on_timer_id(HELEMENT, uintptr_t /*id*/) { return false; }
  virtual bool on_timer(HELEMENT) { return false; }
  virtual bool on_draw(HELEMENT, uint32_t /*layer*/, void* /*gfx*/, RECT /*area*/) { return false; }
  virtual void on_size(HELEMENT) {}
  virtual bool on_method_call(HELEMENT, uint32_t /*method*/, METHOD_PARAMS*) { return false; }
  virtual bool on_script_call(HELEMENT, const char* /*name*/, uint32_t /*argc*/, const VALUE* /*argv*/,
                              VALUE& /*result*/) {
    return false;
  }
  virtual bool on_event(HELEMENT, HELEMENT /*target*/, uint32_t /*cmd*/, uint64_t /*reason*/) { return false; }
  virtual bool on_data_arrived(HELEMENT, HELEMENT /*initiator*/, const uint8_t* /*data*/, uint32_t /*size*/,
                               uint32_t /*method*/) {
    return false;
  }
  virtual bool on_scroll(HELEMENT, HELEMENT /*target*/, uint32_t /*cmd*/, int32_t /*pos*/, bool /*vertical*/) {
    return false;
  }

 protected:
  ~event_handler() override = default;
};

// The element procedure of event_handler objects: the tag is the handler. Truthy when handled.
inline uint32_t route_element_event(void* tag, HELEMENT he, uint32_t group, void* prms) {
  auto* h = static_cast<event_handler*>(tag);
  if (!h) return 0;
  switch (group) {
    case HANDLE_INITIALIZATION:
      if (static_cast<INITIALIZATION_PARAMS*>(prms)->cmd == 0)
        h->detached(he);
      else
        h->attached(he);
      return 1;
    case HANDLE_MOUSE:
      return h->handle_mouse(he, *static_cast<MOUSE_PARAMS*>(prms));
    case HANDLE_KEY:
      return h->handle_key(he, *static_cast<KEY_PARAMS*>(prms));
    case HANDLE_FOCUS:
      return h->handle_focus(he, *static_cast<FOCUS_PARAMS*>(prms));
    case HANDLE_SCROLL:
      return h->handle_scroll(he, *static_cast<SCROLL_PARAMS*>(prms));
    case HANDLE_TIMER:
      return h->handle_timer(he, *static_cast<TIMER_PARAMS*>(prms));
    case HANDLE_SIZE:
      h->handle_size(he);
      return 0;
    case HANDLE_DRAW:
      return h->handle_draw(he, *static_cast<DRAW_PARAMS*>(prms));
    case HANDLE_DATA_ARRIVED:
      return h->handle_data_arrived(he, *static_cast<DATA_ARRIVED_PARAMS*>(prms));
    case HANDLE_BEHAVIOR_EVENT:
      return h->handle_event(he, *static_cast<BEHAVIOR_EVENT_PARAMS*>(prms));
    case HANDLE_METHOD_CALL:
      return h->handle_method_call(he, *static_cast<METHOD_PARAMS*>(prms));
    case HANDLE_SCRIPTING_METHOD_CALL:
      return h->handle_scripting_call(he, *static_cast<SCRIPTING_METHOD_PARAMS*>(prms));
    case HANDLE_EXCHANGE:
      return h->handle_exchange(he, *static_cast<EXCHANGE_PARAMS*>(prms));
    case HANDLE_GESTURE:
      return h->handle_gesture(he, *static_cast<GESTURE_PARAMS*>(prms));
    case HANDLE_ASSET:
      return h->handle_asset_query(he, *static_cast<ASSET_PARAMS*>(prms));
    case uint32_t(SUBSCRIPTIONS_REQUEST): {
      auto* s = static_cast<SUBSCRIPTION_PARAMS*>(prms);
      uint32_t mask = s->mask;
      bool answered = h->get_subscription(he, mask);
      if (answered) s->mask = mask;
      return answered;
    }
    default:
      return 0;
  }
}

}  // namespace Velkin
