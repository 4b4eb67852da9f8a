// vks::CsDebugScope: a scope whose variable reads and writes go first to the frame stopped at a
// breakpoint (its block frames, then its function's environments), while that stop is being
// reported; otherwise, and for names the frame lacks, normal lookup applies.
#pragma once

#include "vks/runtime/vm.h"

namespace vks {

class CsDebugScope : public auto_scope {
 public:
  CsDebugScope(VM* vm, value ns) : auto_scope(vm, ns, scope_asked_first) {}
  bool get_var(value name, value* val) override;
  bool set_var(value name, value val) override;

 private:
  // The slot of a name in the stopped frame, or null.
  value* find(value name);
};

}  // namespace vks
