// Reference counting of tool::resource, tool::ext_resource and tool::dual_resource.
#include "tool/resource.h"

namespace tool {

int32_t resource::release() {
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

void dual_resource::delete_if_unheld() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (ref_count() > 0 || ext_ref_count() > 0) return;
  if (dying.exchange(true)) return;
  delete this;
}

}  // namespace tool
