// tool::native_functor: a counted native callable that scripts hold as a NativeFunctor object and
// call like a function; arguments and result cross as engine values.
#pragma once

#include "tool/resource.h"
#include "tool/value.h"

namespace tool {

class native_functor : public resource {
 public:
  virtual value invoke(int argc, const value* argv) = 0;
  chars type_name() const override { return chars("native_functor"); }
};

}  // namespace tool
