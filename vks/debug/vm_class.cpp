// The class VM of every machine: breakpoints, coverage, raw property access, plain copies, tuple
// meta data, object identities, evaluation in a stopped frame, the machine's handlers, its
// pending tasks and its identity.
#include "vks/debug/vm_class.h"

#include <mutex>
#include <vector>

#include "tool/number_text.h"
#include "vks/debug/debug_scope.h"
#include "vks/debug/plain_copy.h"
#include "vks/debug/scriptable_debug_peer.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/expando.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

scriptable_debug_peer* need_peer(VM* vm) {
  scriptable_debug_peer* peer = scriptable_peer_of(vm);
  if (!peer) vm->throw_error(err_text, "script debugging is not enabled");
  return peer;
}

value text_value(VM* vm, value sym) {
  std::u16string text = symbol_name(sym);
  return vm->new_string(text.data(), text.size());
}

value add_breakpoint(VM* vm, value, value) {
  const char16_t* url = nullptr;
  int32_t length = 0, line = 0;
  get_args(vm, "**S#i", &url, &length, &line);
  need_peer(vm)->add_breakpoint(symbol_of(url, size_t(length)), line);
  return UNDEFINED_VALUE;
}

value remove_breakpoint(VM* vm, value, value) {
  const char16_t* url = nullptr;
  int32_t length = 0, line = 0;
  get_args(vm, "**S#i", &url, &length, &line);
  need_peer(vm)->remove_breakpoint(symbol_of(url, size_t(length)), line);
  return UNDEFINED_VALUE;
}

value foreach_breakpoint(VM* vm, value, value) {
  value fn = UNDEFINED_VALUE;
  get_args(vm, "**V=", &fn, &function_dispatch);
  // A copy: the callback may add or remove breakpoints.
  std::vector<debug_peer::breakpoint> list = need_peer(vm)->breakpoints;
  value url = UNDEFINED_VALUE;
  protector_t hold(vm, fn, url);
  for (const debug_peer::breakpoint& b : list) {
    url = text_value(vm, b.file);
    value args[2] = {url, int_value(b.line)};
    try {
      call_function_from_native(vm, fn, NULL_VALUE, args, 2);
    } catch (const script_exception& e) {
      if (e.code == err_exit) throw;
      report_unhandled_exception(vm, vm->unhandled_handler);
      break;
    }
  }
  return UNDEFINED_VALUE;
}

void check_option(VM* vm, value option) {
  if (option != symbol_of("coverage")) vm->throw_error(err_text, "unknown option");
}

value start_stats(VM* vm, value, value) {
  scriptable_debug_peer* peer = scriptable_peer_of(vm);
  if (!peer) return FALSE_VALUE;
  for (int i = 3; i <= vm->arg_count(); ++i) {
    value option = *vm->arg(i);
    if (!is_symbol(option)) vm->throw_error(err_type_expected, option, "symbols only");
    check_option(vm, option);
    peer->start_coverage();
  }
  return UNDEFINED_VALUE;
}

value get_stats(VM* vm, value, value) {
  value option = UNDEFINED_VALUE;
  get_args(vm, "**V", &option);
  scriptable_debug_peer* peer = scriptable_peer_of(vm);
  if (!peer) return FALSE_VALUE;
  check_option(vm, option);
  tool::handle<debug_peer> keep(peer);
  peer->stop_coverage();
  value result = vm->new_object(vm->object_class), counts = UNDEFINED_VALUE;
  protector_t hold(vm, result, counts);
  for (size_t i = 0; i < peer->sources.size(); ++i) {
    debug_peer::SourceFileDef* src = peer->sources.value_at(int(i));
    // Counter 0 is never a line: element k is line k + 1.
    size_t lines = src->counters.size() > 1 ? src->counters.size() - 1 : 0;
    bool ran = false;
    for (size_t k = 1; k <= lines; ++k) ran = ran || src->counters[k] != 0;
    counts = NULL_VALUE;
    if (ran) {
      counts = vm->new_array(uint32_t(lines));
      for (size_t k = 0; k < lines; ++k) array_store(counts, uint32_t(k), int_value(src->counters[k + 1]));
    }
    vm->set_prop(result, src->file, counts);
  }
  return result;
}

value get_property(VM* vm, value, value) {
  value obj = UNDEFINED_VALUE, key = UNDEFINED_VALUE;
  get_args(vm, "**VV", &obj, &key);
  value out = UNDEFINED_VALUE;
  if (!dispatch_of(obj)->get_property(vm, &obj, key, &out)) return UNDEFINED_VALUE;
  return out;
}

value set_property(VM* vm, value, value) {
  value obj = UNDEFINED_VALUE, key = UNDEFINED_VALUE, val = UNDEFINED_VALUE;
  get_args(vm, "**VVV", &obj, &key, &val);
  protector_t hold(vm, val);
  dispatch_of(obj)->set_property(vm, obj, key, val);
  return val;
}

value isolate_value(VM* vm, value, value) {
  value v = UNDEFINED_VALUE;
  get_args(vm, "**V", &v);
  return plain_copy(vm, v);
}

value eval_at_breakpoint(VM* vm, value, value) {
  value self = UNDEFINED_VALUE, ns = UNDEFINED_VALUE;
  const char16_t* text = nullptr;
  int32_t length = 0;
  get_args(vm, "V*S#|V", &self, &text, &length, &ns);
  if (length == 0) return UNDEFINED_VALUE;
  protector_t hold(vm, self, ns);
  CsDebugScope scope(vm, has_object_layout(ns) ? ns : vm->current_namespace());
  string_i_stream in(text, size_t(length));
  in.set_name(vm->source_url.c_str());
  value fn = scope.compile_function(&in, {}, 0);
  if (!is_function(fn)) return UNDEFINED_VALUE;
  return call_function_from_native(vm, fn, self, nullptr, 0);
}

value collect(VM* vm, value, value) {
  int32_t ignored = 0;
  get_args(vm, "**|i", &ignored);
  vm->collect_garbage();
  return UNDEFINED_VALUE;
}

value meta(VM* vm, value, value) {
  value tuple = UNDEFINED_VALUE, key = UNDEFINED_VALUE, val = VOID_VALUE;
  int used = get_args(vm, "**V=V=|V", &tuple, &tuple_dispatch, &key, &symbol_dispatch, &val);
  if (!dispatch_of(tuple)->expando)
    vm->throw_error(err_type_expected, tuple, "- does not support meta data");
  if (used < 5) {
    value out = UNDEFINED_VALUE;
    return expando_get(vm, tuple, key, &out) ? out : UNDEFINED_VALUE;
  }
  expando_set(vm, tuple, key, val);
  return UNDEFINED_VALUE;
}

value entity_id(VM* vm, value, value) {
  value v = UNDEFINED_VALUE;
  get_args(vm, "**V", &v);
  if (has_tag(v, tag_object)) {
    // The identity lives in the low half of the object's second header word.
    uint32_t& id = *reinterpret_cast<uint32_t*>(&word_at(v, 1));
    if (!id) id = ++vm->entity_counter;
    return int_value(int32_t(id));
  }
  return int_value(int32_t(dispatch_of(v)->hash(v)));
}

value get_unhandled_handler(VM* vm, value, value) { return vm->unhandled_handler; }

void set_unhandled_handler(VM* vm, value, value val, value) {
  if (is_function(val)) vm->unhandled_handler = val;
}

value get_hit_handler(VM* vm, value, value) {
  scriptable_debug_peer* peer = scriptable_peer_of(vm);
  return peer ? peer->handler : NULL_VALUE;
}

void set_hit_handler(VM* vm, value, value val, value) {
  if (val == NULL_VALUE) {
    vm->debugger = nullptr;
    return;
  }
  if (!is_function(val)) vm->throw_error(err_type_expected, val, "either function or null");
  vm->debugger = new scriptable_debug_peer(vm, val);
}

value get_pending_tasks(VM* vm, value, value) {
  std::vector<value>& tasks = vm->deferred[2];
  value list = vm->new_array(uint32_t(tasks.size()));
  for (size_t i = 0; i < tasks.size() && i < array_length(list); ++i)
    array_store(list, uint32_t(i), tasks[i]);
  return list;
}

value get_id(VM* vm, value, value) {
  auto digits = tool::int_to_string_radix(int64_t(reinterpret_cast<uintptr_t>(vm)), 36);
  return vm->new_string_cstr(digits.c_str());
}

native_method_def vm_methods[] = {
    VKS_METHOD("addBreakpoint", add_breakpoint),
    VKS_METHOD("removeBreakpoint", remove_breakpoint),
    VKS_METHOD("foreachBreakpoint", foreach_breakpoint),
    VKS_METHOD("startStats", start_stats),
    VKS_METHOD("getStats", get_stats),
    VKS_METHOD("getProperty", get_property),
    VKS_METHOD("setProperty", set_property),
    VKS_METHOD("isolateValue", isolate_value),
    VKS_METHOD("evalAtBreakpoint", eval_at_breakpoint),
    VKS_METHOD("gc", collect),
    VKS_METHOD("meta", meta),
    VKS_METHOD("entityId", entity_id),
    VKS_END_METHODS,
};

native_property_def vm_properties[] = {
    VKS_PROPERTY("unhandledExceptionHandler", get_unhandled_handler, set_unhandled_handler),
    VKS_PROPERTY("breakpointHitHandler", get_hit_handler, set_hit_handler),
    VKS_PROPERTY("pendingAsyncTasks", get_pending_tasks, nullptr),
    VKS_PROPERTY("id", get_id, nullptr),
    VKS_END_PROPERTIES,
};

void define_vm_class(VM* vm) {
  if (!vm->define_native_class("VM", vm_methods, vm_properties, nullptr)) vm->throw_error(err_memory);
}

}  // namespace

void install_debugging() {
  static std::once_flag once;
  std::call_once(once, [] { add_class_installer(define_vm_class); });
}

}  // namespace vks
