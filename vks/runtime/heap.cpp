// The machine's heap: two equal spaces, pointer-bump allocation, the growth rule and the copying
// collector. Invariant: after every collection each live object lies in the current space, every
// word reachable from a root has been forwarded, and nothing reads the from-space except the
// finaliser and buffer walks of that same collection (under AddressSanitizer the spare space is
// poisoned until the next collection reuses it).
#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tool/address_sanitizer.h"
#include "tool/async/dispatch.h"
#include "tool/async/entity.h"
#include "vks/runtime/gcable.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/vm.h"

#if TOOL_ADDRESS_SANITIZER
#define VKS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VKS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VKS_POISON(p, n) ((void)(p), (void)(n))
#define VKS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vks {

namespace {
constexpr uint8_t from_space_pattern = 0xDB;

uint64_t round_up(uint64_t n, uint64_t step) { return (n + step - 1) / step * step; }
}  // namespace

// ---- Machine blocks: an 8-byte size prefix, zero-filled, counted in the machine.

void* VM::alloc_block(size_t bytes) {
  auto* p = static_cast<uint64_t*>(std::calloc(1, bytes + sizeof(uint64_t)));
  if (!p) throw std::bad_alloc();
  p[0] = bytes;
  block_bytes += bytes;
  ++block_count;
  return p + 1;
}

void VM::free_block(void* block) {
  if (!block) return;
  uint64_t* p = static_cast<uint64_t*>(block) - 1;
  block_bytes -= p[0];
  --block_count;
  std::free(p);
}

// ---- Spaces

uint64_t VM::space_limit() const {
  const uint64_t most = (heap_limit && heap_limit < heap_size_cap ? heap_limit : heap_size_cap) / 8 * 8;
  return building_error_value ? most + error_headroom : most;
}

heap_space* VM::new_space(uint64_t bytes) {
  if (bytes > space_limit()) return nullptr;
  try {
    auto* s = new heap_space;
    s->begin = static_cast<uint8_t*>(alloc_block(size_t(bytes)));
    s->free = s->begin;
    s->limit = s->begin + bytes;
    return s;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void VM::free_space(heap_space* s) {
  if (!s) return;
  VKS_UNPOISON(s->begin, s->size());
  free_block(s->begin);
  delete s;
}

// ---- Allocation

value VM::place(size_t n) {
  uint8_t* p = current->free;
  std::memset(p, 0, n);
  current->free += n;
  return ptr_value(p);
}

// At the space limit, a collection must leave at least this share of the live data free.
constexpr uint64_t at_limit_free_share = 16;

value VM::allocate(size_t bytes) {
  tool::critical_section::lock hold(guard);
  // Refused before anything changes: larger than any space may be.
  if (bytes >= heap_size_cap || (heap_limit && bytes >= heap_limit)) throw_error(err_memory);
  uint64_t n = round_up(bytes < 24 ? 24 : bytes, 8);
  if (stress && !collecting) collect_garbage();
  if (fits(size_t(n))) return place(size_t(n));
  // A finaliser or callback allocating during a collection must not replace a space the
  // collection is still walking.
  if (collecting) throw_error(err_memory);
  collect_garbage();
  uint64_t left = uint64_t(current->limit - current->free);
  uint64_t used = uint64_t(current->free - current->begin);
  value placed = 0;
  if (fits(size_t(n))) placed = place(size_t(n));
  if (placed && left >= used / 4) return placed;
  if (!growth_step) {
    if (placed) return placed;
    throw_error(err_memory);
  }
  // The request counts in the new size; a placement made above is abandoned. Half as much again
  // is added as headroom: sized to the live data alone, a large heap would leave less than a
  // quarter free after the next collection, grow by one step at every collection and collect
  // once per step allocated, copying the whole live set each time.
  uint64_t needed = uint64_t(current->free - current->begin) + n;
  uint64_t new_size = round_up(needed + needed / 2, growth_step);
  const uint64_t most = space_limit();
  if (new_size > most) {
    // It fits: keep the spaces rather than fail, unless the collection left the space nearly
    // full. Then every few allocations would collect, copying the whole live set each time, and
    // a loop that keeps allocating would take minutes to reach the error it must reach.
    if (placed && (left >= used / at_limit_free_share || building_error_value)) return placed;
    // Spaces below the limit take all of it once, before the error (whose value may take a
    // little more, error_headroom).
    if (current->size() >= most || needed > most) throw_error(err_memory);
    new_size = most;
  }
  grow(new_size);
  if (!fits(size_t(n))) throw_error(err_memory);
  return place(size_t(n));
}

// Both spaces become new_size bytes: the spare is replaced, everything moves into it, and the
// old current space is replaced in turn.
void VM::grow(uint64_t new_size) {
  heap_space* bigger = new_space(new_size);
  if (!bigger) throw_error(err_memory);
  free_space(spare);
  spare = bigger;
  collect_garbage();
  heap_space* second = new_space(new_size);
  if (!second) throw_error(err_memory);  // the live data is safe in the current space
  free_space(spare);
  spare = second;
  VKS_POISON(spare->begin, spare->size());
}

void VM::add_native_instance(value v) {
  word_at(v, 11) = current->native_list;
  current->native_list = v;
}

void VM::add_shared_buffer(value v) {
  word_at(v, 5) = current->buffer_list;
  current->buffer_list = v;
}

// ---- Copying

value gc_copy_value(VM* vm, value v) {
  if (vm->verifying) {
    vm->verify_word(v);
    return v;
  }
  if (is_float(v)) return v;
  unsigned tag = tag_of(v);
  if (tag < tag_object) return v;
  if (tag == tag_object) {
    dispatch* d = dispatch_of(v);
    return d->copy ? d->copy(vm, v) : v;
  }
  // A typed view moves as its object's own reference; the view's tag is put back.
  value moved = gc_copy_value(vm, (v & payload_mask) | (uint64_t(tag_object) << 48));
  return (moved & payload_mask) | (uint64_t(tag) << 48);
}

value VM::gc_move_object(value v) {
  void* p = ptr_of(v);
  if (!p || current->holds(p)) return v;  // already moved
  if (!spare->holds(p)) return v;         // not a heap object of this machine
  dispatch* d = dispatch_of(v);
  size_t n = d->size(v);
  if (n < 24 || n % 8 || n > size_t(current->limit - current->free)) {
    std::fprintf(stderr, "vks: heap object of %zu bytes cannot be moved (%s)\n", n, d->name);
    std::abort();
  }
  uint8_t* to = current->free;
  std::memcpy(to, p, n);
  current->free += n;
  value moved = ptr_value(to);
  auto* old = static_cast<value*>(p);
  old[0] = reinterpret_cast<value>(&broken_heart_dispatch);
  old[2] = moved;
  return moved;
}

// ---- Collection

void VM::forward_all_roots() {
  // 1. Registers and class objects.
  for (value* w : {&global_ns, &registers[0], &registers[1], &object_class, &class_class,
                   &array_class, &tuple_class, &function_class, &property_class, &symbol_class,
                   &string_class, &error_class, &integer_class, &color_class, &length_class,
                   &angle_class, &duration_class, &float_class, &bytes_class,
                   &unhandled_handler})
    gc_forward(this, *w);
  // 2. Class objects of the run-time type records.
  for (dispatch* d = type_list; d; d = d->next_type) gc_forward(this, d->class_value);
  // 3. Root frames, in push order.
  for (value* slot : root_frames)
    if (*slot) gc_forward(this, *slot);
  // 4. Pinned values, newest first.
  for (pinned_value* p = pinned_sentinel.next_; p != &pinned_sentinel; p = p->next_)
    if (p->val_) gc_forward(this, p->val_);
  // 5. The value stack from its top to its base.
  for (value* w = top; w < stack_base; ++w) gc_forward(this, *w);
  // 6. The interpreter registers.
  if (code) gc_forward(this, code);
  gc_forward(this, accumulator);
  gc_forward(this, env);
  gc_forward(this, ns_register);
  // 7. The scope stack above the base scope, whose namespace is the global one.
  if (!scopes.empty()) scopes[0]->ns = global_ns;
  for (size_t i = scopes.size(); i-- > 1;) {
    gc_forward(this, scopes[i]->ns);
    gc_forward(this, scopes[i]->replaced);
  }
  // 8. The current task, and the main task when another runs.
  task->forward(this);
  if (task != &main_task) main_task.forward(this);
  // 9. The deferred-work queues, last entry first; the second skips zero entries.
  for (int q = 0; q < 3; ++q)
    for (size_t i = deferred[q].size(); i-- > 0;)
      if (q != 1 || deferred[q][i]) gc_forward(this, deferred[q][i]);
  // 10. The host's hook.
  if (host_roots) host_roots(this, host_roots_param);
  // 11. Collectable entities registered with this thread's dispatcher.
  if (tool::async::dispatch* d = tool::async::dispatch::current(false)) {
    d->for_each_entity([this](tool::async::entity* e) {
      if (auto* g = static_cast<gcable*>(e->interface_of(gcable::tag()))) g->forward(this);
    });
  }
  // 12. Subclasses' own values.
  forward_roots();
  // 13. Collector callbacks, last registered first.
  for (size_t i = callbacks.size(); i-- > 0;) callbacks[i]->forward(this);
}

gc_stats VM::collect_garbage() {
  if (collecting) return gc_stats{};
  tool::critical_section::lock hold(guard);
  collecting = true;
  ++collections;
  struct reset {
    bool& flag;
    ~reset() { flag = false; }
  } clear_flag{collecting};
  const persistence_hooks* storages = installed_persistence_hooks();
  if (storages) storages->before_collection(this);

  // Under stress every collection copies into a fresh block and frees the previous spare, so a
  // stale pointer meets freed (under AddressSanitizer, quarantined) memory.
  if (stress) {
    if (heap_space* fresh = new_space(spare->size())) {
      free_space(spare);
      spare = fresh;
    }
  }
  heap_space* from = current;
  current = spare;
  spare = from;
  VKS_UNPOISON(current->begin, current->size());
  current->free = current->begin;
  current->native_list = 0;
  current->buffer_list = 0;

  uint64_t pc_offset = code && pc ? uint64_t(pc - code_base) : 0;
  forward_all_roots();
  // The to-space is the work queue: scan each object, copying what it holds behind free.
  for (uint8_t* at = current->begin; at < current->free;) {
    value v = ptr_value(at);
    dispatch* d = dispatch_of(v);
    size_t n = d->size(v);
    if (d->scan) d->scan(this, v);
    at += n;
  }
  if (code && pc) {
    code_base = compiled_code_bytes(code);
    pc = code_base + pc_offset;
  }
  if (storages) storages->after_copy(this);
  gc_stats stats{current->size(), uint64_t(current->limit - current->free),
                 uint64_t(current->free - current->begin)};
  finalize_space(from);
  release_buffers(from);
  if (stress) {
    std::memset(from->begin, from_space_pattern, from->size());
    if (!verify_heap()) {
      std::fprintf(stderr, "vks: heap verification failed after collection %u\n", collections);
      std::abort();
    }
  }
  VKS_POISON(from->begin, from->size());
  // The machine's own step runs once the collection is over: it may run engine code that
  // allocates, and so collects again.
  collecting = false;
  after_collection();
  return stats;
}

gc_stats VM::collect_and_resize(int64_t ratio) {
  gc_stats first = collect_garbage();
  if (ratio < 0 || first.space_size == 0) return first;
  // 64-bit arithmetic; the new size never drops below what is live.
  unsigned __int128 r = uint64_t(ratio);
  if (r * first.free_bytes < first.used_bytes) return first;
  unsigned __int128 wanted = first.used_bytes * (r + 1);
  uint64_t new_size = wanted > heap_size_cap ? heap_size_cap + 8 : round_up(uint64_t(wanted), 8);
  if (new_size < first.used_bytes + 24) new_size = round_up(first.used_bytes + 24, 8);
  if (new_size < 4096) new_size = 4096;
  tool::critical_section::lock hold(guard);
  if (new_size > heap_size_cap || (heap_limit && new_size > heap_limit))
    throw_error(err_memory);  // the spaces are kept
  grow(new_size);
  return gc_stats{current->size(), uint64_t(current->limit - current->free),
                  uint64_t(current->free - current->begin)};
}

void VM::finalize_space(heap_space* s) {
  for (value v = s->native_list; v;) {
    value next = word_at(v, 11);
    dispatch* d = dispatch_of(v);
    if (d != &broken_heart_dispatch && d->finalize && native_pointer(v)) {
      d->finalize(this, v);
      native_pointer(v) = 0;
    }
    v = next;
  }
  s->native_list = 0;
}

void VM::release_buffers(heap_space* s) {
  for (value v = s->buffer_list; v;) {
    value next = word_at(v, 5);
    if (dispatch_of(v) != &broken_heart_dispatch) release_bytes_buffer(v);
    v = next;
  }
  s->buffer_list = 0;
}

// ---- Verification: every word held points into the current space or at a static record,
// every record is known and sizes add up.

void VM::verify_word(value v) {
  if (is_float(v) || tag_of(v) < tag_object) return;
  void* p = ptr_of(v);
  if (!p) return;
  if (current->holds(p) && static_cast<uint8_t*>(p) < current->free) return;
  dispatch* d = *static_cast<dispatch**>(p);
  // Static records: native methods (of any kind based on them) and native properties.
  if (d == &native_property_dispatch || (is_known_record(d) && d->base == &native_function_dispatch))
    return;
  std::fprintf(stderr, "vks: word %016llx points outside the current space\n",
               static_cast<unsigned long long>(v));
  verify_failed = true;
}

bool VM::verify_heap() {
  tool::critical_section::lock hold(guard);
  verifying = true;
  verify_failed = false;
  uint8_t* at = current->begin;
  while (at < current->free) {
    value v = ptr_value(at);
    dispatch* d = *reinterpret_cast<dispatch**>(at);
    if (!is_known_record(d)) {
      std::fprintf(stderr, "vks: unknown type record at offset %zu\n",
                   size_t(at - current->begin));
      verify_failed = true;
      break;
    }
    size_t n = d->size(v);
    if (n < 24 || n % 8 || n > size_t(current->free - at)) {
      std::fprintf(stderr, "vks: %s of bad size %zu\n", d->name, n);
      verify_failed = true;
      break;
    }
    if (d->scan) d->scan(this, v);
    at += n;
  }
  verifying = false;
  return !verify_failed;
}

}  // namespace vks
