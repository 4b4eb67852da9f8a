// tool::scoped_push: puts a value into a handle slot for a scope and the previous value back when
// the scope ends, however it ends (return or exception).
#pragma once

#include "tool/handle.h"
#include "tool/scoped_value.h"

namespace tool {

template <typename T>
using scoped_push = scoped_value<handle<T>>;

}  // namespace tool
