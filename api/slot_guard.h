// Keeps C++ exceptions inside the table's functions: a slot's body runs in `guarded`, and anything
// thrown becomes the slot's failure answer. Also the maker of scalar values with any units word.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "tool/value.h"

namespace api {

// Runs the body; an exception gives `failure` instead of leaving through a C caller.
template <typename Body, typename Result = decltype(std::declval<Body&>()())>
Result guarded_or(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// The value functions' failure for an exception: the operation could not be done on this value.
template <typename Body>
int32_t guarded(Body&& body) noexcept {
  try {
    return int32_t(body());
  } catch (...) {
    return 2;
  }
}

// A value of an uncounted type with the given units and payload (bool and float have no maker
// that takes units).
inline tool::value scalar_value(uint32_t type, uint32_t units, uint64_t payload) {
  static_assert(sizeof(tool::value) == 16);
  uint32_t words[2] = {type, units};
  tool::value v;
  std::memcpy(static_cast<void*>(&v), words, sizeof words);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &payload, sizeof payload);
  return v;
}

}  // namespace api
