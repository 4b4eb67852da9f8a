// vks::object_proxy: a script value pinned for native code, the payload of the engine's object
// values. Every operation runs on the machine's thread through VM::run_sync: at once when the
// caller is there, else posted to the machine's dispatcher while the caller waits. Once the
// machine is destroyed (it clears its pins) every operation answers empty. The two entries by
// which native code calls into script with engine values live here too.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/object_proxy.h"
#include "tool/value.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// What a proxy holds, kept in the units of the engine value made for it.
enum proxy_kind : uint32_t {
  proxy_array = 0,
  proxy_object = 1,
  proxy_class = 2,   // a Class, a Namespace or a "Type" value
  proxy_native = 3,  // an instance of a native class with a data area
  proxy_function = 4,
};

class object_proxy : public tool::object_proxy {
 public:
  object_proxy(VM* vm, value v);
  ~object_proxy() override;

  tool::wstring class_name() override;
  int size() override;
  tool::value get_item(uint32_t index) override;
  bool set_item(uint32_t index, const tool::value& v) override;
  tool::value get_prop(const tool::value& key) override;
  bool set_prop(const tool::value& key, const tool::value& v) override;
  bool get_native_ptr(void** out) override;
  bool set_native_ptr(void* p) override;
  bool equal(const tool::object_proxy* other) const override;
  void invoke(tool::value& out, const tool::value& self, int argc, const tool::value* argv) override;
  bool visit(const std::function<bool(const tool::value& key, const tool::value& v)>& callback) override;
  bool isolate(tool::value& out) override;

  // The machine the value belongs to (null once it is gone) and the value; read them on the
  // machine's thread.
  VM* machine() const { return pinned.vm(); }
  value get() const { return pinned.get(); }

 private:
  // Runs fn on the machine's thread with the machine and the value; false when the machine is
  // gone (fn did not run).
  bool run(const std::function<void(VM* vm, value v)>& fn);
  pinned_value pinned;
};

// The engine value of a new proxy of v with the given kind.
tool::value make_proxy_value(VM* vm, value v, proxy_kind kind);

// Calls the method `name` of obj with engine-value arguments: a Namespace evaluates the name as
// source text in itself; otherwise the method is read (a path such as "a.b" or "a[1]" is
// resolved from obj), and a native method-call operation is tried last. False, without raising,
// when obj is undefined or nothing callable is found.
bool call_by_name(VM* vm, value obj, const char* name, int argc, const tool::value* argv,
                  tool::value& out);
// Calls the function pinned with `self` (undefined: the current scope's namespace); script
// errors propagate as script_exception after the machine's state is restored.
void call_pinned_function(tool::value& out, const pinned_value& fn, value self, int argc,
                          const tool::value* argv);

}  // namespace vks
