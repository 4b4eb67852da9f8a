// tool::native_functor: a counted native callable that scripts hold as a NativeFunctor object and
// call like a function; arguments and result cross as engine values. tool::native_functor_holder
// is the kind whose calls go to plain functions of a host; its type tag marks it.
#pragma once

#include "tool/resource.h"
#include "tool/value.h"

namespace tool {

class native_functor : public resource {
 public:
  virtual value invoke(int argc, const value* argv) = 0;
  chars type_name() const override { return chars("native_functor"); }
};

class native_functor_holder : public native_functor {
 public:
  // The one tag every holder answers, whatever its class.
  static const void* holder_tag() {
    static const char tag = 0;
    return &tag;
  }
  const void* type_tag() const override { return holder_tag(); }
  chars type_name() const override { return chars("native_functor_holder"); }
  // The value is a resource value whose resource is a holder.
  static bool is_holder(const value& v) {
    resource* r = v.type() == value::t_resource ? v.get_resource() : nullptr;
    return r && r->type_tag() == holder_tag();
  }
};

}  // namespace tool
