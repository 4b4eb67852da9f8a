// Counted-block allocation over malloc, with replaceable hooks.
#include "tool/heap.h"

#include <cstdlib>

namespace tool::heap {

namespace {

void* malloc_allocate(size_t bytes) { return std::malloc(bytes); }
void malloc_release(void* p, size_t) { std::free(p); }

hooks current{&malloc_allocate, &malloc_release};

}  // namespace

void* allocate(size_t bytes) noexcept { return current.allocate(bytes); }

void release(void* p, size_t bytes) noexcept {
  if (p) current.release(p, bytes);
}

hooks set_hooks(hooks h) noexcept {
  hooks old = current;
  current = h;
  return old;
}

hooks default_hooks() noexcept { return {&malloc_allocate, &malloc_release}; }

}  // namespace tool::heap
