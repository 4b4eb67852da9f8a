// Calling a script function with arguments a provider makes one at a time, and the provider
// `replace` uses: the texts of the recorded ranges of a match.
#pragma once

#include "vks/regexp/regexp_state.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// A symbol that names something: not one of the constants (undefined, null, true, false, void,
// NaN, infinity) the value word also tags as symbols.
bool is_name_symbol(value v);

// Operation 0 the count, operation 1 argument i (which may allocate).
class vargs {
 public:
  virtual ~vargs() = default;
  virtual int count() = 0;
  virtual value arg(VM* vm, int i) = 0;
};

// Calls fn with `self` and the provider's arguments, each kept alive until the call takes them.
value call_with_vargs(VM* vm, value fn, value self, vargs& args);

// The replacement function of `replace`, pinned while this exists, with the state whose
// ranges give its arguments: the match text, then each group's text, as new Strings.
class replace_fun : public vargs {
 public:
  replace_fun(VM* vm, value fn, const regexp_state& state) : function(vm, fn), state(state) {}
  int count() override { return int(state.ranges.size()); }
  value arg(VM* vm, int i) override;
  // The function's result for the current match, as text: a String's characters, a symbol's
  // name, nothing for anything else.
  std::u16string call(VM* vm);

 private:
  pinned_value function;
  const regexp_state& state;
};

}  // namespace vks
