// tool::object_proxy: the payload of object values (type 13), an object living elsewhere (a script
// object, array or function) that a value refers to. The script machine implements it; its
// operations may be called from any thread, and one whose object is gone answers empty: the
// empty string, 0, undefined or false.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace tool {

class object_proxy : public resource {
 public:
  // The name of the object's type ("Array", "Object", "Function" ...).
  virtual wstring class_name() { return wstring(); }
  // Items of an array, own properties of an object, the parameter count of a function.
  virtual int size() { return 0; }
  // The array item at the index; undefined past the end and for other objects.
  virtual value get_item(uint32_t /*index*/) { return value(); }
  // Stores an array item, growing the array when the index is at or past its end; false for
  // other objects and when the array cannot grow that far.
  virtual bool set_item(uint32_t /*index*/, const value& /*v*/) { return false; }
  // The object's item under a key; undefined when it has none.
  virtual value get_prop(const value& /*key*/) { return value(); }
  virtual bool set_prop(const value& /*key*/, const value& /*v*/) { return false; }
  // The native data pointer of an object made by native code; false for other objects.
  virtual bool get_native_ptr(void** /*out*/) { return false; }
  virtual bool set_native_ptr(void* /*p*/) { return false; }
  // True when both proxies stand for the same object.
  virtual bool equal(const object_proxy* other) const { return other == this; }
  // Calls the object with `self` and the arguments; the result in `out`.
  virtual void invoke(value& out, const value& /*self*/, int /*argc*/, const value* /*argv*/) {
    out.clear();
  }
  // Calls back with each (key, value) until the callback answers false; false when the object
  // has no items to visit.
  virtual bool visit(const std::function<bool(const value& key, const value& v)>& /*callback*/) {
    return false;
  }
  // Stores the plain value the object stands for; false when there is none.
  virtual bool isolate(value& /*out*/) { return false; }

  chars type_name() const override { return chars("object_proxy"); }
};

}  // namespace tool
