// FileMonitor: watching, its notices as events, and the class with its `path` property.
#include "vks/system/file_monitor.h"

#include "tool/async/dispatch.h"
#include "tool/handle.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"
#include "vks/system/system_functions.h"

namespace vks {

int monitor::watch(tool::wchars path) {
  given = local_path(path);
  return start(given.view());
}

void monitor::close() {
  stop();
  detach();
}

void monitor::on_change(tool::wchars name, bool changed, bool moved) {
  tool::handle<monitor> hold(this);
  deliver_guarded(machine, [&] {
    // Each event gets a string of its own; the observers may change the first one.
    if (changed && attached()) fire(u"change", machine->new_string(name));
    if (moved && attached()) fire(u"rename", machine->new_string(name));
  });
}

void monitor::on_error(int uv_error) {
  deliver_guarded(machine, [&] {
    if (attached()) fire(u"error", int_value(uv_error));
  });
}

namespace {

value monitor_path(VM* vm, value self, value) {
  monitor* m = monitor::native_of(vm, self);
  return m ? vm->new_string(m->given_path().view()) : UNDEFINED_VALUE;
}

native_property_def monitor_properties[] = {
    VKS_PROPERTY("path", monitor_path, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

dispatch* monitor::make_class(VM* vm) {
  // The common `close` stops watching and keeps the object attached.
  return async_object<monitor, VM, 1>::make_class(vm, nullptr, monitor_properties);
}

value system_watch(VM* vm, value, value) {
  require_feature(vm, feature_file_io, gate_file_io);
  const char16_t* path = nullptr;
  int32_t length = 0;
  get_args(vm, "**S#", &path, &length);
  tool::handle<monitor> m = new monitor(tool::async::dispatch::current(true));
  int r = m->watch(tool::wchars(path, size_t(length)));
  if (r < 0) raise_file_error(vm, r);
  return m->pair(vm);
}

}  // namespace vks
