// The asynchronous object protocol: a native entity of the thread's dispatcher paired with a
// script object, events to `on`/`off` observers, `close` and `active`, promise-like `then`,
// `catch` and `finally` for the thenables, the text form "Name(active)" / "Name(closed)" and the
// forwarding of the script values the native holds. The classes of System and Net build on it.
//
// A native class T derives from its dispatcher entity (tool::process, a connection, ...) and from
// async_object<T, VM, n> or thenable_async_object<T, VM, n>, names its script class in
// `static constexpr const char* class_name`, and overrides close_action (what `close` does),
// is_active (what `active` answers while attached) and, when it has one, closing_step (the
// finalizer's step). vks/system/README.md holds the invariants.
#pragma once

#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/value.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/gcable.h"
#include "vks/runtime/native.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
struct dispatch;

// What the common members and hooks reach through the script object's native slot, which holds
// one counted reference to the native.
class async_native : public gcable, public virtual tool::resource {
 public:
  // The paired script object (0 when there is none) and the machine it lives in; both are set
  // and cleared together with the script object's native slot.
  value script_object = 0;
  VM* machine = nullptr;

  bool attached() const { return script_object != 0; }

  virtual void close_action() = 0;
  virtual bool is_active() = 0;
  virtual void closing_step() {}
  // The thenables' handler chain; null for the others.
  virtual value* chain() { return nullptr; }

  // Forwards the held script values; only collections of the native's own machine touch them.
  void forward(VM* vm) override;
  void* interface_of(const void* tag) override;
  bool type_name_is(tool::chars name) const override;

  // Calls the script object's observers of the event with one argument (0: none), newest first;
  // true when one answered true. Nothing happens when detached.
  bool fire(tool::wchars event, value arg = 0);
  // Breaks the pairing: the native slot and script_object cleared together, then the reference
  // the script object held released (which may destroy this native when nothing else holds it).
  void detach();
  // Pairs a started native with a new script object of the record: the slot gains a reference.
  value pair(VM* vm, dispatch* record);
};

// One script class's identity: its name and its finalizer, by which its record is found.
struct async_class {
  const char* name;
  finalizer finalize;
  bool thenable;
};

// Builds the script class in the current namespace: the own tables, the hooks (print, scan,
// finalizer, base native object), then `close`, `on`, `off` and `active` (replacing same-named
// own members), then `then`, `catch` and `finally` for thenables. Error 1 when it cannot be made.
dispatch* build_async_class(VM* vm, const async_class& c, native_method_def* own_methods,
                            native_property_def* own_props);
// The native of `this` for a member of the class: error 6 naming the class for another value;
// null when the object is detached.
async_native* async_native_of(VM* vm, value self, const async_class& c);
// Delivers a result to the handler chain: converted once, each link's fulfilment (success) or
// rejection handler called newest first with `this` the script object and the value; null links
// skipped; a failing handler reported as unhandled and the next one run. The chain stays.
void resolve_chain(async_native* native, const tool::value& result, bool success);
// Calls a script's callback with `this` and the arguments in a scope of the function's own
// namespace; a native callable is called directly.
value call_in_own_namespace(VM* vm, value fn, value self, const value* args, int n);
// Runs a notification from the event loop: a script error that leaves it is reported as unhandled
// (an exit is dropped), so none crosses back into the loop.
template <typename F>
void deliver_guarded(VM* vm, F&& notify);
void report_delivery_error(VM* vm, int code);
// The finalizer of every class: the pairing cleared, the class's closing step, one release.
void finalize_async_object(VM* vm, value v, const char* class_name);

template <typename T, typename M, int n>
class async_object : public async_native {
 public:
  static constexpr bool is_thenable = false;
  static const async_class& info() {
    static const async_class c{T::class_name, &finalize, T::is_thenable};
    return c;
  }
  // The machine's record of the class; null before the class was built in it.
  static dispatch* record(M* vm) { return owning_class(vm, &finalize); }
  static dispatch* make_class(M* vm, native_method_def* own_methods = nullptr,
                              native_property_def* own_props = nullptr) {
    return build_async_class(vm, info(), own_methods, own_props);
  }
  // The native of `this` (null when detached); error 6 when `this` is not of the class.
  static T* native_of(M* vm, value self) {
    return static_cast<T*>(async_native_of(vm, self, info()));
  }
  value pair(M* vm) { return async_native::pair(vm, record(vm)); }

 private:
  // One per class (the class name keeps the bodies apart), so that the finalizer names the class.
  static void finalize(VM* vm, value v) { finalize_async_object(vm, v, T::class_name); }
};

template <typename T, typename M, int n>
class thenable_async_object : public async_object<T, M, n> {
 public:
  static constexpr bool is_thenable = true;
  // The newest link of the chain (a Tuple #sub[fulfilment, rejection, older]), undefined when
  // empty.
  value handler_chain = UNDEFINED_VALUE;
  value* chain() override { return &handler_chain; }
  void resolve(const tool::value& result, bool success) { resolve_chain(this, result, success); }
};

template <typename F>
void deliver_guarded(VM* vm, F&& notify) {
  try {
    notify();
  } catch (const script_exception& e) {
    report_delivery_error(vm, e.code);
  }
}

}  // namespace vks
