// The object proxy's operations and the calls from native code. Each operation is a closure run
// on the machine's thread; arguments are copied in and results copied out, and a script error
// raised inside reaches the caller as script_exception, on whichever thread it called from.
#include "vks/bridge/object_proxy.h"

#include <string>
#include <vector>

#include "vks/bridge/bridge.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/reference_path.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using tv = tool::value;

bool is_native_data(VM* vm, value v) {
  if (!has_tag(v, tag_object)) return false;
  dispatch* d = dispatch_of(v);
  return vm->is_known_record(d) && d != vm->type_record();
}

bool is_callable_value(value v) {
  dispatch* d = dispatch_of(v);
  return is_family(d, &function_dispatch) || is_family(d, &native_function_dispatch) ||
         d == &native_functor_dispatch;
}

tv shallow(VM* vm, value v) {
  tv out;
  to_tool_value(out, vm, v, false);
  return out;
}

// Engine arguments as script values, held for the collector.
void script_args(VM* vm, GC_vector& held, int argc, const tv* argv) {
  for (int i = 0; i < argc; ++i) {
    value v = to_script_value(vm, argv[i]);
    held.items.push_back(v);
  }
}

// Runs a type's native method-call operation on a call block laid out as the interpreter lays
// one out: the selector, `this`, the super slot, then the arguments.
bool native_method_call(VM* vm, dispatch* d, GC_vector& held, int argc, value* result) {
  vm->check_room(size_t(argc) + 3);
  value* saved_top = &vm->at_top();
  value* saved_frame = vm->arg(0);
  int saved_argc = vm->arg_count();
  vm->push(held.items[2]);
  value* block = &vm->at_top();
  vm->push(held.items[0]);
  vm->push(UNDEFINED_VALUE);
  for (int i = 0; i < argc; ++i) vm->push(held.items[3 + size_t(i)]);
  struct restore {
    VM* vm;
    value* top;
    value* frame;
    int argc;
    ~restore() { vm->restore_call_frame(top, frame, argc); }
  } undo{vm, saved_top, saved_frame, saved_argc};
  vm->set_call_frame(block, argc + 2);
  return d->call_method(vm, held.items[0], held.items[2], argc + 2, result);
}

}  // namespace

object_proxy::object_proxy(VM* vm, value v) : pinned(vm, v) {}
object_proxy::~object_proxy() = default;

tv make_proxy_value(VM* vm, value v, proxy_kind kind) {
  return tv::make_object(new object_proxy(vm, v), kind);
}

bool object_proxy::run(const std::function<void(VM* vm, value v)>& fn) {
  VM* vm = pinned.vm();
  if (!vm) return false;
  bool ran = false;
  int error = -1;
  vm->run_sync([&] {
    VM* live = pinned.vm();
    if (!live) return;
    try {
      fn(live, pinned.get());
      ran = true;
    } catch (const script_exception& e) {
      error = e.code;
    }
  });
  if (error >= 0) throw script_exception{error};
  return ran;
}

tool::wstring object_proxy::class_name() {
  tool::wstring name;
  run([&](VM*, value v) { name = tool::wstring(tool::string(dispatch_of(v)->name).view()); });
  return name;
}

int object_proxy::size() {
  int n = 0;
  run([&](VM* vm, value v) {
    if (is_array(v)) {
      n = int(array_length(v));
    } else if (is_bytes(v)) {
      n = int(bytes_length(v));
    } else if (is_function(v)) {
      value length = UNDEFINED_VALUE;
      if (get_property(vm, &v, symbol_of("length"), &length) && is_int(length)) n = to_int(length);
    } else if (has_object_layout(v)) {
      load_object(vm, &v);
      n = int(object_count(v));
    }
  });
  return n;
}

tv object_proxy::get_item(uint32_t index) {
  tv out;
  run([&](VM* vm, value v) {
    load_array(vm, &v);
    if (is_array(v) && index < array_length(v))
      out = shallow(vm, vector_item(word_at(v, aw_items), index));
  });
  return out;
}

// The length is computed in 64 bits, so the last index cannot wrap, and an array that would
// pass the heap cap is refused before anything is allocated.
bool object_proxy::set_item(uint32_t index, const tv& item) {
  bool done = false;
  run([&](VM* vm, value v) {
    if (!is_array(v)) return;
    uint64_t needed = uint64_t(index) + 1;
    if (needed > UINT32_MAX || needed * sizeof(value) > vm->object_limit()) return;
    value arr = v, val = UNDEFINED_VALUE;
    protector_t hold(vm, arr, val);
    try {
      load_array(vm, &arr);
      val = to_script_value(vm, item);
      if (index >= array_length(arr)) array_resize(vm, arr, uint32_t(needed));
    } catch (const script_exception& e) {
      if (e.code != err_memory) throw;
      return;
    }
    vks::set_item(vm, arr, int_value(int32_t(index)), val);
    pinned.set(arr);
    done = true;
  });
  return done;
}

tv object_proxy::get_prop(const tv& key) {
  tv out;
  run([&](VM* vm, value v) {
    value obj = v, k = to_script_value(vm, key), val = UNDEFINED_VALUE;
    protector_t hold(vm, obj, k);
    if (is_symbol(k)) {
      if (!get_property(vm, &obj, k, &val)) val = UNDEFINED_VALUE;
    } else {
      val = vks::get_item(vm, obj, k);
    }
    out = shallow(vm, val);
  });
  return out;
}

bool object_proxy::set_prop(const tv& key, const tv& item) {
  bool done = false;
  try {
    run([&](VM* vm, value v) {
      value obj = v, k = UNDEFINED_VALUE, val = UNDEFINED_VALUE;
      protector_t hold(vm, obj, k, val);
      k = to_script_value(vm, key);
      val = to_script_value(vm, item);
      if (is_symbol(k))
        set_property(vm, obj, k, val);
      else
        vks::set_item(vm, obj, k, val);
      done = true;
    });
  } catch (const script_exception&) {
    return false;
  }
  return done;
}

bool object_proxy::get_native_ptr(void** out) {
  bool done = false;
  run([&](VM* vm, value v) {
    if (!is_native_data(vm, v)) return;
    *out = reinterpret_cast<void*>(native_pointer(v));
    done = true;
  });
  return done;
}

bool object_proxy::set_native_ptr(void* p) {
  bool done = false;
  run([&](VM* vm, value v) {
    if (!is_native_data(vm, v)) return;
    native_pointer(v) = reinterpret_cast<value>(p);
    done = true;
  });
  return done;
}

bool object_proxy::equal(const tool::object_proxy* other) const {
  auto* o = dynamic_cast<const object_proxy*>(other);
  if (!o) return false;
  if (o == this) return pinned.vm() != nullptr;
  bool same = false;
  const_cast<object_proxy*>(this)->run([&](VM* vm, value v) {
    same = o->pinned.vm() == vm && o->pinned.get() == v;
  });
  return same;
}

void object_proxy::invoke(tv& out, const tv& self, int argc, const tv* argv) {
  out.clear();
  run([&](VM* vm, value) {
    value this_value = to_script_value(vm, self);
    protector_t hold(vm, this_value);
    call_pinned_function(out, pinned, this_value, argc, argv);
  });
}

bool object_proxy::visit(const std::function<bool(const tv& key, const tv& v)>& callback) {
  bool visited = false;
  run([&](VM* vm, value v) {
    value obj = v;
    protector_t hold(vm, obj);
    if (is_array(obj)) {
      visited = true;
      load_array(vm, &obj);
      // The length is read again at every step: the callback may change the array.
      for (uint32_t i = 0; i < array_length(obj); ++i)
        if (!callback(tv(int32_t(i)), shallow(vm, vector_item(word_at(obj, aw_items), i)))) return;
      return;
    }
    if (!is_plain_object(obj) && !is_native_data(vm, obj) && !is_object(obj)) return;
    visited = true;
    load_object(vm, &obj);
    object_props_iterator it(vm, obj);
    value key, val;
    while (it.next(&key, &val))
      if (!callback(shallow(vm, key), shallow(vm, val))) return;
  });
  return visited;
}

bool object_proxy::isolate(tv& out) {
  out = tv::make_null();
  run([&](VM* vm, value v) {
    if (is_of(v, &error_dispatch)) {
      out = tv(print_to_string(vm, v), 1);
    } else if (is_array(v) || is_object(v) || dispatch_of(v) == vm->type_record()) {
      isolated_copy(out, vm, v);
    }
  });
  out.isolate();
  return true;
}

// ---- Calls from native code

void call_pinned_function(tv& out, const pinned_value& pinned, value self, int argc,
                          const tv* argv) {
  VM* vm = pinned.vm();
  out.clear();
  if (!vm) return;
  if (self == 0 || self == UNDEFINED_VALUE) self = vm->current_namespace();
  auto_scope scope(vm, self);
  vm->accumulator = UNDEFINED_VALUE;
  value fn = pinned.get();
  if (!is_callable_value(fn)) vm->throw_error(err_type_expected, fn, "(?)");
  vm->check_room(size_t(argc) + 3);
  GC_vector held(vm);
  held.items.push_back(self);
  script_args(vm, held, argc, argv);
  value result = call_function(vm, pinned.get(), held.items[0], held.items.data() + 1, argc);
  out = shallow(vm, result);
}

bool call_by_name(VM* vm, value obj, const char* name, int argc, const tv* argv, tv& out) {
  out.clear();
  if (obj == UNDEFINED_VALUE) return false;
  value sym = symbol_of(name);
  GC_vector held(vm);
  held.items = {obj, UNDEFINED_VALUE};  // the target, the method
  if (is_namespace(obj)) {
    // The name is source text evaluated in the namespace: "a.b" reaches into it.
    tool::wstring text(tool::string(name).view());
    std::u16string source = u"return " + std::u16string(text.c_str(), text.length()) + u";";
    string_i_stream in(source.data(), source.size());
    auto_scope scope(vm, obj);
    value fn = vm->current_scope()->compile_function(&in, {}, 0);
    if (!is_function(fn)) return false;
    held.items[1] = call_function(vm, fn, held.items[0], nullptr, 0);
  } else {
    value target = obj, found = UNDEFINED_VALUE;
    if (!get_property(vm, &target, sym, &found)) {
      value key = sym;
      std::string n(name);
      if (n.find_first_of(".[]") != std::string::npos) {
        value path = vm->new_string_cstr(name);
        value resolved = resolve_path(vm, held.items[0], path);
        held.items[0] = vector_item(resolved, 0);
        key = vector_item(resolved, 1);
      }
      if (!has_tag(held.items[0], tag_object) && !is_heap_tag(held.items[0])) return false;
      held.items.push_back(key);
      dispatch* d = dispatch_of(held.items[0]);
      if (!d->call_method) return false;
      script_args(vm, held, argc, argv);
      value result = UNDEFINED_VALUE;
      bool ok = native_method_call(vm, d, held, argc, &result);
      if (!ok) return false;
      out = shallow(vm, result);
      return true;
    }
    held.items[1] = found;
  }
  if (!is_callable_value(held.items[1])) return false;
  script_args(vm, held, argc, argv);
  value result = call_function(vm, held.items[1], held.items[0], held.items.data() + 2, argc);
  out = shallow(vm, result);
  return true;
}

}  // namespace vks
