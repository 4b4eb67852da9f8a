// Block allocation for tool::array, with the hook through which tests make growth fail.
#include "tool/array.h"

#include <cstdlib>

namespace tool {

namespace {
std::atomic<array_alloc_hook> alloc_hook{nullptr};
}

array_alloc_hook set_array_alloc_hook(array_alloc_hook hook) { return alloc_hook.exchange(hook); }

namespace detail {

void* array_block_alloc(size_t bytes) {
  if (array_alloc_hook h = alloc_hook.load(std::memory_order_relaxed)) return h(bytes);
  return std::malloc(bytes);
}

void array_block_free(void* p) { std::free(p); }

}  // namespace detail
}  // namespace tool
