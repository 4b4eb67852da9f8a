// Shared helpers of the runtime tests: a machine per test, the error code of a call, a native
// class whose instances count their finalisation, and native calls with arguments.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

// The script error code a call raised, or -1 when it returned.
inline int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const script_exception& e) {
    return e.code;
  }
  return -1;
}

inline std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
inline std::string narrow(const tool::wstring& s) { return narrow(std::u16string(s.c_str(), s.length())); }

inline std::string printed(VM* vm, value v) { return narrow(print_to_string(vm, v)); }

// A native class "Probe": each instance's native pointer is the counter its finaliser bumps. The
// counter outlives the probe, since the machine finalises instances still alive when it is deleted.
struct probe_class {
  explicit probe_class(VM* vm) : vm(vm), finalized(counters().emplace_back(0)) {
    record = vm->define_native_class("Probe", nullptr, nullptr, nullptr);
    record->finalize = [](VM*, value v) { ++*reinterpret_cast<int*>(native_pointer(v)); };
  }
  value make() {
    value v = vm->new_native_object(record);
    native_pointer(v) = reinterpret_cast<value>(&finalized);
    return v;
  }
  static std::deque<int>& counters() {
    static std::deque<int> all;  // grows at the back only, so references stay valid
    return all;
  }
  VM* vm;
  int& finalized;
  dispatch* record;
};

// Calls a native function with `this` and arguments through the machine's call block.
inline value call(VM* vm, value (*fn)(VM*, value, value), value self,
                  std::initializer_list<value> args) {
  static native_method_def def;
  def = native_method_def{&native_function_dispatch, 0, "test", fn, 0, 0};
  return vm->call_native(method_value(&def), self, args.begin(), int(args.size()));
}

class Machine : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  void SetUp() override { vm = new VM; }
  void TearDown() override { delete vm; }
};

}  // namespace vks::testing
