// Reference counting of tool::resource, tool::ext_resource and tool::dual_resource.
#include "tool/resource.h"

namespace tool {

int32_t resource::release() {
  // The holder of the only reference shares the object with no other thread: no locked decrement.
  if (count.load(std::memory_order_acquire) == 1) {
    count.store(0, std::memory_order_relaxed);
    final_release();
    return 0;
  }
  int32_t n = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) final_release();
  return n;
}

int32_t resource::add_ref() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }

void resource::final_release() {
  before_delete();
  delete this;
}

int32_t ext_resource::release_external() {
  int32_t n = ext_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) external_final_release();
  return n;
}

int32_t ext_resource::add_ref_external() {
  return ext_count.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t dual_resource::release() {
  // The sole holder needs no locked decrement: no other thread holds a reference to count with.
  if (both.load(std::memory_order_acquire) == 1) {
    delete this;
    return 0;
  }
  uint64_t old = both.fetch_sub(1, std::memory_order_acq_rel);
  if (old == 1) delete this;
  return int32_t(old) - 1;
}

int32_t dual_resource::add_ref() {
  return int32_t(both.fetch_add(1, std::memory_order_relaxed)) + 1;
}

int32_t dual_resource::release_external() {
  uint64_t old = both.fetch_sub(external_one, std::memory_order_acq_rel);
  if (old == external_one) delete this;
  return int32_t(old >> 32) - 1;
}

int32_t dual_resource::add_ref_external() {
  return int32_t(both.fetch_add(external_one, std::memory_order_relaxed) >> 32) + 1;
}

}  // namespace tool
