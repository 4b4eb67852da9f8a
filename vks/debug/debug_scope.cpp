// Name lookup in the stopped frame, walking outward from it to its function's environments.
#include "vks/debug/debug_scope.h"

#include "vks/debug/scriptable_debug_peer.h"
#include "vks/interp/environment.h"
#include "vks/interp/frame_walk.h"
#include "vks/runtime/object.h"

namespace vks {

value* CsDebugScope::find(value name) {
  scriptable_debug_peer* peer = scriptable_peer_of(vm);
  uint64_t stopped = peer ? peer->reported_frame() : 0;
  if (!stopped) return nullptr;
  value* found = nullptr;
  for_each_frame(vm, [&](const frame_view& f) {
    if (f.position > stopped) return true;  // frames of the handler, above the stopped one
    auto match = [&](value n, value* slot) {
      if (!found && n == name) found = slot;
    };
    if (f.block) {
      for_each_variable(f.env, false, match);
      return !found;
    }
    bool function = true;
    for (value e = f.env; !found && is_environment(e); e = outer_environment(e)) {
      for_each_variable(e, function, match);
      function = false;
    }
    return false;
  });
  return found;
}

bool CsDebugScope::get_var(value name, value* val) {
  value* slot = find(name);
  if (!slot) return false;
  *val = *slot;
  return true;
}

bool CsDebugScope::set_var(value name, value val) {
  value* slot = find(name);
  if (!slot) return false;
  *slot = storable(val);
  return true;
}

}  // namespace vks
