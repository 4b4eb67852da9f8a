// Shared libraries through dlopen and dlsym; the system folder is where the C library was loaded
// from (found through a function that sanitizers do not intercept).
#include "pal/dynamic_library.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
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

namespace {

// The file mapped at the address, from the process's map list: an absolute path whatever name the
// module was opened by. Empty when no file is mapped there.
std::string mapped_file(const void* address) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return {};
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  std::string found;
  char line[4352];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long long from = 0, to = 0;
    int path_at = 0;
    if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %n", &from, &to, &path_at) < 2 || path_at <= 0) continue;
    if (at < from || at >= to || line[path_at] != '/') continue;
    found.assign(line + path_at);
    while (!found.empty() && (found.back() == '\n' || found.back() == ' ')) found.pop_back();
    break;
  }
  std::fclose(maps);
  return found;
}

}  // namespace

tool::string folder_of_module(const void* address) {
  if (!address) return {};
  std::string file = mapped_file(address);
  if (file.empty()) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || info.dli_fname[0] != '/') return {};
    file = info.dli_fname;
  }
  char resolved[PATH_MAX];
  if (!realpath(file.c_str(), resolved)) return {};
  tool::chars path{resolved};
  ptrdiff_t slash = path.last_index_of('/');
  if (slash < 0) return {};
  return tool::string(path.sub(0, size_t(slash)));
}

library_handle load_library(tool::chars path) {
  tool::string z(path);
  return dlopen(z.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void unload_library(library_handle library) {
  if (library) dlclose(library);
}

void* library_symbol(library_handle library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

}  // namespace pal
