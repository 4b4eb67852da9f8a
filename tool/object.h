// tool::object: the interface through which the expression runtime reaches the members of a
// counted object. Every operation answers false (or does nothing) unless a derived class supports
// it; the count lives in the virtual base tool::resource.
#pragma once

#include "tool/resource.h"
#include "tool/slice.h"

namespace tool {

class value;

class object : public virtual resource {
 public:
  // Receives values handed out by enumerate; answers false to stop.
  struct enumerator {
    virtual bool visit(const value& v) = 0;

   protected:
    ~enumerator() = default;
  };

  virtual bool get_var(wchars /*name*/, value& /*out*/) { return false; }
  virtual bool get_attr(wchars /*name*/, value& /*out*/) { return false; }
  virtual bool set_attr(wchars /*name*/, const value& /*v*/) { return false; }
  virtual bool get_style(wchars /*name*/, value& /*out*/) { return false; }
  virtual bool set_style(wchars /*name*/, const value& /*v*/) { return false; }
  virtual bool get_state(wchars /*name*/, value& /*out*/) { return false; }
  virtual bool set_state(wchars /*name*/, const value& /*v*/) { return false; }
  virtual bool call(wchars /*name*/, int /*argc*/, const value* /*argv*/, value& /*out*/) {
    return false;
  }
  // A length converted to pixels.
  virtual bool to_pixels(const value& /*v*/, int& /*out*/) { return false; }
  virtual void enumerate(enumerator& /*e*/) {}
  virtual bool is_valid() const { return true; }
  // The element this object stands for, if any.
  virtual bool native_element(resource*& /*out*/) { return false; }
  // The object's kind for readers of style values: compiled style expressions answer -1.
  virtual int32_t type_code() const { return 0; }
};

}  // namespace tool
