// The window and host family: identity, loading, callbacks and styles.
#include "api/window_functions.h"

#include "api/ui_call.h"
#include "mswin/application.h"

namespace api {

const VWCHAR* class_name() {
  return guarded<const VWCHAR*>(nullptr, [] {
    return mswin::application::instance() ? u"B-GLADE-CHILD" : nullptr;
  });
}

uint32_t version(uint32_t which) { return which ? 0x40004u : 0x70000u; }

}  // namespace api
