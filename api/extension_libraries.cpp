// Script extension libraries. The name comes from a document's script, so it is taken only as a
// plain file name (the behaviour libraries' rule), nothing is converted from URL form, and the
// file is opened by its absolute path in the executable's folder: never by bare name, from a
// search path or from anywhere the text could point to.
#include "api/extension_libraries.h"

#include <atomic>
#include <mutex>

#include "api/behavior_libraries.h"
#include "api/function_table.h"
#include "pal/dynamic_library.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "velkin.h"
#include "vks/bridge/asset_class.h"
#include "vks/globals/globals.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"

namespace api {

namespace {

using library_init = void (*)(const VelkinApi* table, VALUE* out);

std::atomic<int> attempts{0};

[[noreturn]] void fail(vks::VM* vm, const tool::wstring& path) { vm->throw_error(19, path.c_str()); }

bool ends_with(tool::chars text, const char* tail) {
  size_t n = std::strlen(tail);
  return text.length >= n && std::memcmp(text.start + text.length - n, tail, n) == 0;
}

// The file name of the library: ".so" added unless present, a ".dll" ending replaced.
tool::string file_name_of(tool::chars name) {
  if (ends_with(name, ".so")) return tool::string(name);
  if (ends_with(name, ".dll")) return tool::string(name.sub(0, name.length - 4)) + ".so";
  return tool::string(name) + ".so";
}

// Binds the asset's object in the including namespace under its passport's name.
void bind_asset(vks::VM* vm, vom_asset_t* asset) {
  vom_passport_t* p = asset->isa && asset->isa->get_passport ? asset->isa->get_passport(asset) : nullptr;
  if (!p || !vks::is_known_symbol(p->name)) return;
  vks::value ns = vm->current_namespace();
  vks::protector_t hold_ns(vm, ns);
  vks::value obj = vks::wrap_asset(vm, asset);
  vks::protector_t hold(vm, obj);
  vks::value name = vks::value(p->name);
  if (vks::find_property(vm, ns, name))
    vks::set_property(vm, ns, name, obj);
  else
    vks::object_define(vm, ns, name, obj);
}

}  // namespace

bool load_script_library(vks::VM* vm, const tool::wstring& path, tool::value& result) {
  tool::string folder = tool::url::executable_folder();
  tool::string full = tool::to_utf8(path.view());
  if (folder.is_empty() || full.length() <= folder.length() ||
      std::memcmp(full.c_str(), folder.c_str(), folder.length()) != 0)
    fail(vm, path);
  tool::chars name = full.view().sub(folder.length());
  if (!plain_library_name(name)) fail(vm, path);
  tool::string file = folder + file_name_of(name);
  tool::wstring shown = tool::from_utf8(file.view());
  attempts.fetch_add(1, std::memory_order_relaxed);
  pal::library_handle module = pal::load_library(file.view());
  if (!module) fail(vm, shown);
  auto init = reinterpret_cast<library_init>(pal::library_symbol(module, "VelkinLibraryInit"));
  if (!init) {
    pal::unload_library(module);
    fail(vm, shown);
  }
  tool::value out;
  init(function_table(), reinterpret_cast<VALUE*>(&out));
  if (out.is_undefined()) {
    pal::unload_library(module);
    fail(vm, shown);
  }
  // An initialised library stays loaded for the process.
  if (vom_asset_t* asset = out.is_asset() ? out.get_asset() : nullptr) bind_asset(vm, asset);
  result = out;
  return true;
}

void install_script_libraries() {
  static std::once_flag once;
  std::call_once(once, [] { vks::set_library_loader(load_script_library); });
}

int script_library_load_attempts() { return attempts.load(std::memory_order_relaxed); }

}  // namespace api
