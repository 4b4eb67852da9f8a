// tool::scoped_push: puts a value into a handle slot for a scope and the previous value back when
// the scope ends, however it ends (return or exception).
#pragma once

#include "tool/handle.h"

namespace tool {

template <typename T>
class scoped_push {
 public:
  scoped_push(handle<T>& slot, T* value) : slot_(slot), saved_(slot) { slot_ = value; }
  ~scoped_push() { slot_ = saved_; }
  scoped_push(const scoped_push&) = delete;
  scoped_push& operator=(const scoped_push&) = delete;

 private:
  handle<T>& slot_;
  handle<T> saved_;
};

}  // namespace tool
