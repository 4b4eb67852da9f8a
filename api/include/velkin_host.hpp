// C++ face of a host callback (C++ only, header-only, over velkin.h): the six host operations and
// route_host_notification, the host callback that dispatches a notification by its code.
#pragma once

#ifndef __cplusplus
#error "velkin_host.hpp is C++ only"
#endif

#include "velkin.h"

namespace Velkin {

// T is the class deriving from host<T>; the host callback's parameter is a T.
template <typename T>
class host {
 public:
  // ---- Host operations, in order
  // LOAD_OK: the engine loads the resource itself.
  virtual uint32_t on_load_data(VELKIN_LOAD_DATA_NOTIFICATION*) { return LOAD_OK; }
  virtual uint32_t on_data_loaded(VELKIN_DATA_LOADED_NOTIFICATION*) { return 0; }
  // 1 when the host made the behaviour (element procedure and tag stored in the record).
  virtual uint32_t on_attach_behavior(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION*) { return 0; }
  // The window's last notification; the object may be gone when it returns.
  virtual uint32_t on_engine_destroyed(VELKIN_ENGINE_DESTROYED_NOTIFICATION*) { return 0; }
  virtual uint32_t on_posted_notification(VELKIN_POSTED_NOTIFICATION_RECORD*) { return 0; }
  virtual void on_graphics_failure(VELKIN_GRAPHICS_CRITICAL_FAILURE_NOTIFICATION*) {}

  // The host callback: `param` is the T.
  static uint32_t route_host_notification(VELKIN_CALLBACK_NOTIFICATION* n, void* param) {
    if (!n || !param) return 0;
    host<T>* h = static_cast<T*>(param);
    switch (n->code) {
      case VELKIN_LOAD_DATA:
        return h->on_load_data(reinterpret_cast<VELKIN_LOAD_DATA_NOTIFICATION*>(n));
      case VELKIN_DATA_LOADED:
        return h->on_data_loaded(reinterpret_cast<VELKIN_DATA_LOADED_NOTIFICATION*>(n));
      case VELKIN_ATTACH_BEHAVIOR:
        return h->on_attach_behavior(reinterpret_cast<VELKIN_ATTACH_BEHAVIOR_NOTIFICATION*>(n));
      case VELKIN_ENGINE_DESTROYED:
        return h->on_engine_destroyed(reinterpret_cast<VELKIN_ENGINE_DESTROYED_NOTIFICATION*>(n));
      case VELKIN_POSTED_NOTIFICATION:
        return h->on_posted_notification(reinterpret_cast<VELKIN_POSTED_NOTIFICATION_RECORD*>(n));
      case VELKIN_GRAPHICS_CRITICAL_FAILURE:
        h->on_graphics_failure(reinterpret_cast<VELKIN_GRAPHICS_CRITICAL_FAILURE_NOTIFICATION*>(n));
        return 0;
      default:
        return 0;
    }
  }

 protected:
  virtual ~host() = default;
};

}  // namespace Velkin
