// Native classes: the six-word static records of native methods and properties shared by every
// machine, constant records, native instances and native functors.
#pragma once

#include <cstdint>

#include "tool/resource.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

using native_function = value (*)(VM* vm, value self, value data);
using native_getter = value (*)(VM* vm, value self, value data);
using native_setter = void (*)(VM* vm, value self, value val, value data);

// Attaching writes the record's type; its address tagged 8 is the function's value word.
struct native_method_def {
  dispatch* type;
  uint64_t reserved1;
  const char* name;
  native_function fn;
  uint64_t reserved2;
  value data;
};
struct native_property_def {
  dispatch* type;
  uint64_t reserved;
  const char* name;
  native_getter get;
  native_setter set;  // null: read-only; ignore_write: writes accepted and dropped
  value data;
};
static_assert(sizeof(native_method_def) == 48 && sizeof(native_property_def) == 48);

struct constant_def {
  const char* name;
  value val;
};

// The setter of properties whose writes are accepted and ignored.
void ignore_write(VM* vm, value self, value val, value data);

#define VKS_METHOD(name, fn) {nullptr, 0, name, fn, 0, 0}
#define VKS_PROPERTY(name, get, set) {nullptr, 0, name, get, set, 0}
#define VKS_END_METHODS {nullptr, 0, nullptr, nullptr, 0, 0}
#define VKS_END_PROPERTIES {nullptr, 0, nullptr, nullptr, nullptr, 0}

inline value method_value(native_method_def* m) { return ptr_value(m); }

// A native function: the plain record, or a kind based on it that adds lookups of its own (the
// `color` function). Every such word points at a native_method_def and calls alike.
inline bool is_native_function(value v) { return is_family_of(v, &native_function_dispatch); }

// A native property write: error 17 without a setter; the ignoring setter reports not done;
// a setter's pending error is raised at once.
bool native_property_set(VM* vm, const native_property_def* prop, value self, value val);

// A native functor wraps a counted engine callable; the instance holds one reference, which its
// finaliser releases. (Calls convert their values through the engine-value bridge.)
value new_native_functor(VM* vm, tool::resource* functor);
// The engine functor a NativeFunctor object holds (no reference added).
tool::resource* native_functor_of(value v);
// A call of a NativeFunctor object: the bridge library installs the conversion of the arguments
// and the result; without it the call raises error 29.
using functor_caller = value (*)(VM* vm, value functor, const value* args, int n);
void set_functor_caller(functor_caller f);
value call_native_functor(VM* vm, value functor, const value* args, int n);

// Whether the value's record, or its base, is `record` (instanceof against a native class).
bool is_instance_of(value v, const dispatch* record);

// The forwarding of a native instance's own words (and its entry in the native list). A class
// whose native record holds script values forwards those in a scan of its own, then calls this.
void native_scan(VM* vm, value v);

// Native classes whose instances own a native record, told apart by the finaliser that deletes
// it. Defining one in the current namespace gives its record the finaliser and, when given, a
// scan of its own; error 1 when no record can be made.
using finalizer = void (*)(VM* vm, value v);
dispatch* define_owning_class(VM* vm, const char* name, native_method_def* methods,
                              native_property_def* props, const constant_def* constants,
                              finalizer finalize, void (*scan)(VM* vm, value v) = nullptr);
// The machine's record of the class with this finaliser; null when it has none.
dispatch* owning_class(VM* vm, finalizer finalize);
// Whether v is an instance of the class with this finaliser.
bool is_owned_instance(value v, finalizer finalize);

}  // namespace vks
