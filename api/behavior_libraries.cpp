// The process-wide cache of behaviour libraries: 32 buckets by full path, entries never removed
// and modules never unloaded, one mutex around it (several UI threads may attach behaviours).
#include "api/behavior_libraries.h"

#include <atomic>
#include <mutex>

#include "api/ext_ctl.h"
#include "html/dom/element.h"
#include "pal/dynamic_library.h"
#include "velkin.h"

namespace api {

namespace {

struct library_entry {
  tool::string path;
  pal::library_handle module = nullptr;
  VelkinBehaviorFactoryFn factory = nullptr;  // null: the load or the lookup failed
  library_entry* next = nullptr;
};

constexpr size_t bucket_count = 32;

struct library_cache {
  std::mutex lock;
  library_entry* buckets[bucket_count] = {};
  std::atomic<int> attempts{0};
};

// Kept for the process: modules stay loaded and a factory may still be running at exit.
library_cache& cache() {
  static library_cache* c = new library_cache();
  return *c;
}

size_t bucket_of(tool::chars path) {
  uint32_t h = 2166136261u;
  for (char c : path) h = (h ^ uint8_t(c)) * 16777619u;
  return h % bucket_count;
}

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

VelkinBehaviorFactoryFn factory_for(tool::chars path) {
  library_cache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  library_entry*& head = c.buckets[bucket_of(path)];
  for (library_entry* e = head; e; e = e->next)
    if (e->path.view() == path) return e->factory;
  auto* e = new library_entry();
  e->path = tool::string(path);
  e->next = head;
  head = e;
  c.attempts.fetch_add(1, std::memory_order_relaxed);
  e->module = pal::load_library(path);
  if (e->module)
    e->factory = reinterpret_cast<VelkinBehaviorFactoryFn>(pal::library_symbol(e->module, "VelkinBehaviorFactory"));
  return e->factory;
}

}  // namespace

bool plain_library_name(tool::chars name) {
  if (name.length == 0 || name.length > 255 || name[0] == '.') return false;
  for (char c : name)
    if (!name_char(c)) return false;
  return true;
}

const tool::string& engine_folder() {
  static const tool::string folder = pal::folder_of_module(reinterpret_cast<const void*>(&engine_folder));
  return folder;
}

tool::handle<html::ctl> library_behavior(html::element* e, tool::chars name) {
  ptrdiff_t colon = name.index_of(':');
  if (colon < 0) return nullptr;
  tool::chars library = name.sub(0, size_t(colon));
  tool::string behavior(name.sub(size_t(colon) + 1));
  if (!plain_library_name(library)) return nullptr;
  const tool::string& folder = engine_folder();
  if (folder.is_empty()) return nullptr;
  tool::string path = folder + "/" + tool::string(library) + ".so";
  VelkinBehaviorFactoryFn factory = factory_for(path.view());
  if (!factory) return nullptr;
  ElementEventProc proc = nullptr;
  void* tag = nullptr;
  if (!factory(behavior.c_str(), reinterpret_cast<HELEMENT>(e), &proc, &tag) || !proc) return nullptr;
  return tool::handle<html::ctl>(new ext_ctl(name, proc, tag, 0xFFFF));
}

int library_load_attempts() { return cache().attempts.load(std::memory_order_relaxed); }

}  // namespace api
