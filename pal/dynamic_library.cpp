// Shared libraries through dlopen and dlsym; the system folder is where the C library was loaded
// from (found through a function that sanitizers do not intercept).
#include "pal/dynamic_library.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace pal {

namespace {

std::mutex folder_guard;
tool::string folder_override;

tool::string folder_of_c_library() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info) || !info.dli_fname) return {};
  tool::chars path(info.dli_fname);
  ptrdiff_t slash = path.last_index_of('/');
  if (slash <= 0) return {};
  return tool::string(path.sub(0, size_t(slash)));
}

}  // namespace

tool::string system_library_folder() {
  {
    std::lock_guard<std::mutex> g(folder_guard);
    if (!folder_override.is_empty()) return folder_override;
  }
  static const tool::string system = folder_of_c_library();
  return system;
}

void set_system_library_folder(tool::chars folder) {
  std::lock_guard<std::mutex> g(folder_guard);
  folder_override = tool::string(folder);
}

tool::string folder_of_module(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info)) return {};
  // The program's own entry in the link map may carry no usable name: its file is /proc/self/exe.
  const char* file = info.dli_fname && info.dli_fname[0] == '/' ? info.dli_fname : "/proc/self/exe";
  char resolved[PATH_MAX];
  if (!realpath(file, resolved)) return {};
  tool::chars path{resolved};
  ptrdiff_t slash = path.last_index_of('/');
  if (slash < 0) return {};
  return tool::string(path.sub(0, size_t(slash)));
}

library_handle load_library(tool::chars path) {
  tool::string z(path);
  return dlopen(z.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* library_symbol(library_handle library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

}  // namespace pal
