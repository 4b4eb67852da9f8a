// ext_native_functor_holder: a callable value whose calls and release go to a host's plain
// functions (invoke, release, parameter). A value holding one is a resource value with units 0.
#pragma once

#include "tool/native_functor.h"
#include "velkin.h"

namespace api {

class ext_native_functor_holder : public tool::native_functor_holder {
 public:
  ext_native_functor_holder(NATIVE_FUNCTOR_INVOKE invoke, NATIVE_FUNCTOR_RELEASE release, void* param)
      : invoke_fn(invoke), release_fn(release), param(param) {}
  // The release function runs once, with the parameter, when the last holder lets go.
  ~ext_native_functor_holder() override;
  // Calls the invoke function with a fresh undefined result and answers that result (undefined
  // without an invoke function).
  tool::value invoke(int argc, const tool::value* argv) override;
  tool::chars type_name() const override { return tool::chars("ext_native_functor_holder"); }

  NATIVE_FUNCTOR_INVOKE invoke_fn;
  NATIVE_FUNCTOR_RELEASE release_fn;
  void* param;
};

// Clears the value and makes it hold a new holder of the functions.
void set_native_functor(tool::value& v, NATIVE_FUNCTOR_INVOKE invoke, NATIVE_FUNCTOR_RELEASE release,
                        void* param);

}  // namespace api
