// Environments: the variables of a call or a block. They live in place on the value stack
// (StackEnvironment) until a closure captures them; then they are copied to the heap
// (Environment) and the stack copy becomes a MovedEnvironment that leads to the heap one.
#pragma once

#include <cstdint>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

extern dispatch stack_environment_dispatch, environment_dispatch, moved_environment_dispatch;

// A stack environment's header is five words: type record, header, item count, two spare words;
// its items follow it.
constexpr unsigned env_header_words = 5;

inline bool is_environment(value e) {
  if (!has_tag(e, tag_object)) return false;
  dispatch* d = dispatch_of(e);
  return d == &stack_environment_dispatch || d == &environment_dispatch ||
         d == &moved_environment_dispatch;
}

// The environment a reference stands for: a MovedEnvironment leads to its heap copy.
inline value live_environment(value e) {
  if (has_tag(e, tag_object) && dispatch_of(e) == &moved_environment_dispatch)
    return word_at(e, env_header_words);
  return e;
}

// The items of an environment (after following a move) and their count; null when e is none.
// Inline: every read and write of a local variable goes through it.
inline value* environment_items(value e, uint64_t* count) {
  e = live_environment(e);
  if (!has_tag(e, tag_object)) return nullptr;
  dispatch* d = dispatch_of(e);
  if (d == &stack_environment_dispatch) {
    *count = word_at(e, 2);
    return &word_at(e, env_header_words);
  }
  if (d == &environment_dispatch) {
    *count = vector_count(e);
    return vector_items(e);
  }
  return nullptr;
}

// Copies every StackEnvironment of the chain from e outwards to the heap, leaving each old one
// a MovedEnvironment; returns the head of the copied chain.
value close_environments(VM* vm, value e);

// Makes the records known to the heap verifier (once per process).
void register_environment_records();

}  // namespace vks
