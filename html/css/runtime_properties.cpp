// The table of runtime-only style properties: a few entries, published one at a time, so that the
// property setter reads it without a lock.
#include "html/css/runtime_properties.h"

#include <atomic>
#include <mutex>

#include "html/css/property_registry.h"
#include "html/dom/attribute_names.h"

namespace html {

namespace {

constexpr int max_runtime_properties = 16;

struct entry {
  int32_t property_id;
  int32_t name_id;
};

entry table[max_runtime_properties];
std::atomic<int> published{0};
std::mutex writing;

}  // namespace

int32_t register_runtime_property(const char* name, int32_t change_class) {
  std::lock_guard<std::mutex> lock(writing);
  // The lookup puts the start-up list in first, so that the name takes an id after it.
  if (css_property_id(name) < 0) return -1;
  int32_t id = css_property_names::register_name(name, change_class);
  if (id < 0) return -1;
  int n = published.load(std::memory_order_relaxed);
  for (int i = 0; i < n; ++i)
    if (table[i].property_id == id) return id;
  if (n == max_runtime_properties) return -1;
  table[n] = {id, attribute_name_to_id(tool::chars(name))};
  published.store(n + 1, std::memory_order_release);
  return id;
}

int32_t runtime_property_name(int32_t property_id) {
  int n = published.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i)
    if (table[i].property_id == property_id) return table[i].name_id;
  return -1;
}

}  // namespace html
