// The two-space heap of a machine: spaces, collection statistics and the collector's copy of a
// value. Allocation and collection themselves are operations of vks::VM.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;

struct heap_space {
  uint8_t* begin = nullptr;  // 8-byte aligned
  uint8_t* free = nullptr;   // the bump pointer
  uint8_t* limit = nullptr;
  value native_list = 0;  // the newest native instance; each links to the previous one
  value buffer_list = 0;  // the newest Bytes sharing a native buffer, linked the same way
  size_t size() const { return size_t(limit - begin); }
  bool holds(const void* p) const {
    return static_cast<const uint8_t*>(p) >= begin && static_cast<const uint8_t*>(p) < limit;
  }
};

struct gc_stats {
  uint64_t space_size = 0;
  uint64_t free_bytes = 0;
  uint64_t used_bytes = 0;
};

constexpr size_t initial_space_size = 0x200000;  // 2 MiB
constexpr size_t heap_growth_step = 0x400000;    // 4 MiB
// How far past its limit a full heap may grow to hold the value of the error that reports it.
constexpr uint64_t error_headroom = heap_growth_step;
// No object and no space may reach this size: every size is computed in 64 bits and checked
// against it before anything changes.
constexpr uint64_t heap_size_cap = uint64_t(1) << 30;

// The collector's copy of any value; holders call it from their forward operations and types
// from their scan slots. Immediates and static records copy to themselves.
value gc_copy_value(VM* vm, value v);
// In place: w = gc_copy_value(vm, w).
inline void gc_forward(VM* vm, value& w) { w = gc_copy_value(vm, w); }

}  // namespace vks
