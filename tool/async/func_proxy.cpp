// Binding of late-bound system functions through the module cache.
#include "tool/async/func_proxy.h"

#include "pal/dynamic_library.h"
#include "pal/system_info.h"
#include "tool/async/system_dll_cache.h"
#include "tool/global_names_lock.h"

namespace tool {

hash_table<wstring, void*>& system_dll_cache() {
  critical_section::lock guard(global_names_lock());
  static hash_table<wstring, void*> cache(32);
  return cache;
}

}  // namespace tool

namespace mswin {

namespace {

// The library's handle from the cache, loading it by its full path on the first request.
void* cached_module(const char16_t* dll_name) {
  tool::hash_table<tool::wstring, void*>& cache = tool::system_dll_cache();
  tool::wchars name(dll_name);
  if (void* const* known = cache.find(name)) return *known;
  void* handle = nullptr;
  tool::string folder = pal::system_library_folder();
  if (folder.is_empty()) return nullptr;  // nothing is cached: the folder query failed
  tool::string path = folder + "/" + tool::string(name);
  if (!name.empty() && name.index_of(u'/') < 0 && path.length() < size_t(pal::max_path_length()))
    handle = pal::load_library(path);
  cache[tool::wstring(name)] = handle;
  return handle;
}

}  // namespace

func_proxy_base::~func_proxy_base() {
  function.store(nullptr, std::memory_order_release);
  module.store(nullptr, std::memory_order_release);
}

bool func_proxy_base::load() {
  if (bound.load(std::memory_order_acquire)) return address() != nullptr;
  tool::critical_section::lock guard(tool::global_names_lock());
  if (bound.load(std::memory_order_relaxed)) return address() != nullptr;
  void* m = dll_name ? cached_module(dll_name) : nullptr;
  void* f = m ? pal::library_symbol(m, function_name) : nullptr;
  function.store(f, std::memory_order_release);
  module.store(f ? m : nullptr, std::memory_order_release);
  bound.store(true, std::memory_order_release);
  return f != nullptr;
}

}  // namespace mswin
