// Building System: its functions, properties and constants, the classes defined inside it, and
// the sync namespace; and the gates and path rules its functions share.
#include "vks/system/system_namespace.h"

#include <uv.h>

#include <mutex>
#include <string>

#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/system/data_socket.h"
#include "vks/system/file_monitor.h"
#include "vks/system/file_operation.h"
#include "vks/system/process_class.h"
#include "vks/system/socket_class.h"
#include "vks/system/websocket_class.h"
#include "vks/system/system_functions.h"

namespace vks {

void require_feature(VM* vm, uint32_t feature, const char* gate) {
  if (!vm->feature_allowed(feature)) vm->throw_error(err_not_available, gate);
}

tool::wstring local_path(tool::wchars text) { return tool::url::url_to_path(text); }

tool::string local_path_utf8(tool::wchars text) { return tool::to_utf8(local_path(text).view()); }

void raise_file_error(VM* vm, int uv_error) {
  std::string text = std::string("file I/O:") + uv_strerror(uv_error);
  vm->throw_error(err_text, text.c_str());
}

namespace {

template <file_request K>
value async_request(VM* vm, value, value) {
  return start_file_request(vm, K);
}

template <file_request K>
value sync_request(VM* vm, value, value) {
  return run_file_request(vm, K);
}

native_method_def system_methods[] = {
    VKS_METHOD("scanFiles", system_scan_files),
    VKS_METHOD("dir", system_dir),
    VKS_METHOD("home", system_home),
    VKS_METHOD("path", system_path),
    VKS_METHOD("exec", system_exec),
    VKS_METHOD("watch", system_watch),
    VKS_METHOD("unlink", async_request<file_request::unlink>),
    VKS_METHOD("rmdir", async_request<file_request::rmdir>),
    VKS_METHOD("mkdir", async_request<file_request::mkdir>),
    VKS_METHOD("rename", async_request<file_request::rename>),
    VKS_METHOD("copyFile", async_request<file_request::copy_file>),
    VKS_METHOD("stat", async_request<file_request::stat>),
    VKS_METHOD("chmod", async_request<file_request::chmod>),
    VKS_METHOD("utimes", async_request<file_request::utimes>),
    VKS_METHOD("md5", system_md5),
    VKS_METHOD("parameters", system_parameters),
    VKS_END_METHODS,
};

native_property_def system_properties[] = {
    VKS_PROPERTY("language", system_language, nullptr),
    VKS_PROPERTY("country", system_country, nullptr),
    VKS_PROPERTY("ticks", system_ticks, nullptr),
    VKS_END_PROPERTIES,
};

const constant_def system_constants[] = {
    {"IS_READONLY", int_value(1)},
    {"IS_DIR", int_value(2)},
    {"IS_HIDDEN", int_value(4)},
    {"IS_SYSTEM", int_value(8)},
    {"MOBILE_OS", FALSE_VALUE},
    {"DESKTOP_OS", TRUE_VALUE},
    {nullptr, 0},
};

native_method_def sync_methods[] = {
    VKS_METHOD("unlink", sync_request<file_request::unlink>),
    VKS_METHOD("rmdir", sync_request<file_request::rmdir>),
    VKS_METHOD("mkdir", sync_request<file_request::mkdir>),
    VKS_METHOD("rename", sync_request<file_request::rename>),
    VKS_METHOD("copyFile", sync_request<file_request::copy_file>),
    VKS_METHOD("stat", sync_request<file_request::stat>),
    VKS_METHOD("chmod", sync_request<file_request::chmod>),
    VKS_METHOD("utimes", sync_request<file_request::utimes>),
    VKS_END_METHODS,
};

void define_member(VM* vm, value obj, const char* name, value v) {
  dispatch_of(obj)->define(vm, obj, symbol_of(name), v);
}

}  // namespace

void make_system_namespace(VM* vm) {
  dispatch* d = vm->define_native_class("System", system_methods, system_properties, nullptr);
  if (!d) vm->throw_error(err_memory);
  value system = d->class_value;
  protector_t hold(vm, system);
  vm->add_constants(&system, system_constants);
  value eol = vm->new_string(u"\r\n", 2);
  define_member(vm, system, "EOL", eol);
  {
    auto_scope inside(vm, system);
    monitor::make_class(vm);
    process::make_class(vm);
    fs_operation::make_class(vm);
    value sync = vm->namespace_of(UNDEFINED_VALUE, symbol_of("sync"));
    protector_t hold_sync(vm, sync);
    vm->add_methods(&sync, sync_methods);
    // md5 blocks anyway: the namespace holds System's own function.
    define_member(vm, sync, "md5", vector_item(find_property(vm, system, symbol_of("md5")), pt_value));
    define_member(vm, system, "sync", sync);
  }
  // Net is global, and System reaches the same namespace.
  value net = vm->namespace_of(UNDEFINED_VALUE, symbol_of("Net"));
  protector_t hold_net(vm, net);
  {
    auto_scope inside(vm, net);
    data_connection::make_class(vm);
    connection::make_class(vm);
    ws_connection::make_class(vm);
  }
  define_member(vm, vm->current_namespace(), "Net", net);
  define_member(vm, system, "Net", net);
}

void install_system() {
  static std::once_flag once;
  std::call_once(once, [] { add_class_installer(make_system_namespace); });
}

}  // namespace vks
