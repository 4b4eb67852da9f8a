// vks::scriptable_debug_peer: the debug peer whose stops go to a script function, the machine's
// `VM.breakpointHitHandler`. It keeps the function forwarded while the collector moves it.
#pragma once

#include "vks/debug/debug_peer.h"
#include "vks/runtime/roots.h"

namespace vks {

class scriptable_debug_peer : public debug_peer, public gc_callback {
 public:
  scriptable_debug_peer(VM* vm, value handler);

  // The handler is called with the file name, the line and the environment; an Integer answer
  // is used, anything else continues. Code it runs is neither stopped nor counted.
  int32_t breakpoint_hit(VM* vm, value file_name, int line, value environment) override;
  void forward(VM* vm) override;

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  tool::chars type_name() const override { return tool::chars("scriptable_debug_peer"); }

  value handler;
};

// The machine's scriptable peer, or null.
scriptable_debug_peer* scriptable_peer_of(VM* vm);

}  // namespace vks
