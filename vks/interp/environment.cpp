// The three environment records and the closing of a chain onto the heap.
#include "vks/interp/environment.h"

#include <mutex>

#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

value gc_move(VM* vm, value v) { return vm->gc_move_object(v); }
size_t env_size(value v) { return size_t(3 + vector_count(v)) * 8; }
void scan_env(VM* vm, value v) {
  uint64_t n = vector_count(v);
  for (uint64_t i = 0; i < n; ++i) gc_forward(vm, vector_item(v, size_t(i)));
}
// The stack copy is forwarded slot by slot with the value stack.
size_t stack_env_size(value v) { return size_t(env_header_words + word_at(v, 2)) * 8; }
// References to a moved environment are redirected to its heap copy.
value moved_copy(VM* vm, value v) { return gc_copy_value(vm, word_at(v, env_header_words)); }
bool print_env(VM*, value, stream* out, int) { return out->put_str("[environment]"); }

}  // namespace

dispatch stack_environment_dispatch = {
    "StackEnvironment", &stack_environment_dispatch, no_property, no_set_property,
    no_construct, print_env, stack_env_size, same_word, scan_nothing, word_hash, no_item,
    no_set_item, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
    nullptr};

dispatch environment_dispatch = {
    "Environment", &environment_dispatch, no_property, no_set_property, no_construct, print_env,
    env_size, gc_move, scan_env, word_hash, no_item, no_set_item, nullptr, nullptr, nullptr,
    nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

dispatch moved_environment_dispatch = {
    "MovedEnvironment", &moved_environment_dispatch, no_property, no_set_property,
    no_construct, print_env, stack_env_size, moved_copy, scan_nothing, word_hash, no_item,
    no_set_item, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
    nullptr};

value close_environments(VM* vm, value e) {
  value head = 0, last = 0;
  protector_t hold(vm, head, last);
  for (;;) {
    e = live_environment(e);
    if (!has_tag(e, tag_object) || dispatch_of(e) != &stack_environment_dispatch) break;
    // e points into the value stack: it does not move, and its items are forwarded there.
    uint64_t n = word_at(e, 2);
    value copy = vm->new_vector(size_t(n), &environment_dispatch);
    value* items = &word_at(e, env_header_words);
    // Item 0 is linked below: a heap object never holds a stack environment, even briefly.
    for (uint64_t i = 1; i < n; ++i) vector_item(copy, size_t(i)) = items[i];
    if (last)
      vector_item(last, 0) = copy;
    else
      head = copy;
    last = copy;
    value parent = items[0];
    word_at(e, 0) = reinterpret_cast<value>(&moved_environment_dispatch);
    items[0] = copy;
    e = parent;
  }
  if (last) vector_item(last, 0) = e;
  return head ? head : e;
}

void register_environment_records() {
  static std::once_flag once;
  std::call_once(once, [] {
    register_static_record(&stack_environment_dispatch);
    register_static_record(&environment_dispatch);
    register_static_record(&moved_environment_dispatch);
  });
}

}  // namespace vks
