// tool::eval::const_resolver: how a compiled style-sheet expression reads the named constants of
// the sheet it came from.
#pragma once

#include "tool/slice.h"

namespace tool {

class value;

namespace eval {

class const_resolver {
 public:
  // The constant's value into `out`; false when no constant has that name.
  virtual bool resolve(wchars name, value& out) = 0;

 protected:
  ~const_resolver() = default;
};

}  // namespace eval
}  // namespace tool
