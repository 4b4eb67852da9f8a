// html::fixed_names: a lookup without locks over the names a name table starts with (they keep
// their numbers for the life of the process), compared with ASCII letters lowered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/slice.h"

namespace html {

class fixed_names {
 public:
  // `names` stay alive for the life of the object; a name listed twice makes every lookup miss.
  fixed_names(const char* const* names, size_t count);

  // The index of the name in the list, or -1 (also for a name holding NUL or longer than 64).
  int32_t find(tool::chars name) const;

 private:
  static constexpr size_t slots = 512;  // a power of two, well above twice the longest list
  struct slot {
    const char* name = nullptr;
    uint32_t length = 0;
    int32_t index = -1;
  };
  slot table_[slots];
  bool usable_ = true;
};

}  // namespace html
