// The asynchronous object protocol: pairing and detaching, firing events, resolving the handler
// chain, the class builder with its hooks, and the members every class shares. Invariant: a
// script object's native slot and its native's script_object are set and cleared together, and
// the slot's reference is released exactly once.
#include "vks/system/async_object.h"

#include <deque>
#include <mutex>

#include "tool/handle.h"
#include "tool/utf8.h"
#include "vks/interp/event_handlers.h"
#include "vks/interp/report.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

constexpr const char* already_closed = "already closed";
// The items of a chain link.
enum link_item : unsigned { link_fulfilment = 0, link_rejection = 1, link_older = 2 };

async_native* slot_native(value obj) { return reinterpret_cast<async_native*>(native_pointer(obj)); }

}  // namespace

// ---- The native side

void async_native::forward(VM* vm) {
  if (vm != machine) return;
  if (script_object) gc_forward(vm, script_object);
  if (value* c = chain()) gc_forward(vm, *c);
}

void* async_native::interface_of(const void* tag) {
  return tag == gcable::tag() ? static_cast<gcable*>(this) : nullptr;
}

bool async_native::type_name_is(tool::chars name) const { return name == tool::chars("gcable.vks"); }

value async_native::pair(VM* vm, dispatch* record) {
  value obj = vm->new_native_object(record);
  add_ref();
  native_pointer(obj) = reinterpret_cast<value>(this);
  script_object = obj;
  machine = vm;
  return obj;
}

void async_native::detach() {
  if (!script_object) return;
  native_pointer(script_object) = 0;
  script_object = 0;
  machine = nullptr;
  release();
}

bool async_native::fire(tool::wchars event, value arg) {
  if (!script_object) return false;
  VM* vm = machine;
  tool::handle<tool::resource> hold(this);
  value obj = script_object;
  value name = symbol_of(event);
  protector_t keep(vm, obj, arg);
  return fire_observers(vm, obj, name, arg) == TRUE_VALUE;
}

void report_delivery_error(VM* vm, int code) {
  if (code != err_exit && vm) report_unhandled_exception(vm, vm->unhandled_handler);
}

// ---- Resolving

value call_in_own_namespace(VM* vm, value fn, value self, const value* args, int n) {
  value ns = is_function(fn) ? word_at(fn, fw_ns) : 0;
  auto_scope scope(vm, ns && has_object_layout(ns) ? ns : vm->current_namespace());
  return call_function(vm, fn, self, args, n);
}

void resolve_chain(async_native* native, const tool::value& result, bool success) {
  value* chain = native->chain();
  if (!native->attached() || !chain) return;
  VM* vm = native->machine;
  tool::handle<tool::resource> hold(native);
  value arg = to_script_value(vm, result);
  // Held in a root frame: a handler may collect, and may even detach the object.
  value obj = native->script_object, link = *chain, fn = 0;
  protector_t keep(vm, obj, arg, link, fn);
  for (; is_tuple(link) && tuple_count(link) > link_older; link = tuple_items(link)[link_older]) {
    fn = tuple_items(link)[success ? link_fulfilment : link_rejection];
    if (!is_callable(fn)) continue;
    try {
      call_in_own_namespace(vm, fn, obj, &arg, 1);
    } catch (const script_exception& e) {
      if (e.code == err_exit) throw;
      report_unhandled_exception(vm, vm->unhandled_handler);
    }
  }
}

// ---- Hooks

namespace {

bool async_print(VM*, value v, stream* out, int) {
  async_native* native = slot_native(v);
  bool active = native && native->is_active();
  return out->put_str(dispatch_of(v)->name) && out->put_str(active ? "(active)" : "(closed)");
}

void async_scan(VM* vm, value v) {
  if (async_native* native = slot_native(v)) native->forward(vm);
  native_scan(vm, v);
}

}  // namespace

void finalize_async_object(VM*, value v, const char*) {
  async_native* native = slot_native(v);
  if (!native) return;
  // Cleared first: the closing step then reaches no script, which a collection must not run.
  native_pointer(v) = 0;
  native->script_object = 0;
  native->machine = nullptr;
  native->closing_step();
  native->release();
}

// ---- Common members

namespace {

// The classes whose members are built, each with its own tables (process-wide, made once).
struct class_tables {
  const async_class* c = nullptr;
  native_method_def common[4] = {};
  native_property_def props[2] = {};
  native_method_def thenable[4] = {};
};

std::mutex tables_lock;
std::deque<class_tables>& all_tables() {
  static std::deque<class_tables> list;
  return list;
}

const async_class& class_of(value data) {
  std::lock_guard<std::mutex> hold(tables_lock);
  return *all_tables()[size_t(to_int(data))].c;
}

async_native* checked(VM* vm, value self, value data) { return async_native_of(vm, self, class_of(data)); }

async_native* attached(VM* vm, value self, value data) {
  async_native* native = checked(vm, self, data);
  if (!native) vm->throw_error(err_text, already_closed);
  return native;
}

value member_close(VM* vm, value self, value data) {
  async_native* native = attached(vm, self, data);
  protector_t keep(vm, self);
  tool::handle<tool::resource> hold(native);
  native->close_action();
  return self;
}

value member_on(VM* vm, value self, value data) {
  attached(vm, self, data);
  const char16_t* name = nullptr;
  int32_t length = 0;
  value fn = 0;
  get_args(vm, "**S#V=", &name, &length, &fn, &function_dispatch);
  tool::string event = tool::to_utf8(tool::wchars(name, size_t(length)));
  protector_t keep(vm, self);
  add_observer_named(vm, self, fn, event.c_str(), nullptr);
  return self;
}

value member_off(VM* vm, value self, value data) {
  attached(vm, self, data);
  value what = UNDEFINED_VALUE;
  get_args(vm, "**|V", &what);
  protector_t keep(vm, self);
  if (what == UNDEFINED_VALUE)
    remove_handlers(vm, self, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
  else
    remove_observer(vm, self, what);
  return self;
}

value member_active(VM* vm, value self, value data) {
  async_native* native = checked(vm, self, data);
  return bool_value(native && native->is_active());
}

// Prepends the link {fulfilment, rejection, older}; a value that cannot be called is kept as null.
value prepend_link(VM* vm, value self, async_native* native, value fulfilment, value rejection) {
  value* chain = native->chain();
  if (!is_callable(fulfilment)) fulfilment = NULL_VALUE;
  if (!is_callable(rejection)) rejection = NULL_VALUE;
  protector_t keep(vm, self);
  value link = vm->new_tuple3("sub", fulfilment, rejection, *chain);
  *chain = link;
  return self;
}

value member_then(VM* vm, value self, value data) {
  async_native* native = attached(vm, self, data);
  value fulfilment = 0, rejection = NULL_VALUE;
  get_args(vm, "**V|V", &fulfilment, &rejection);
  return prepend_link(vm, self, native, fulfilment, rejection);
}

value member_catch(VM* vm, value self, value data) {
  async_native* native = attached(vm, self, data);
  value rejection = 0;
  get_args(vm, "**V", &rejection);
  return prepend_link(vm, self, native, NULL_VALUE, rejection);
}

value member_finally(VM* vm, value self, value data) {
  async_native* native = attached(vm, self, data);
  value handler = 0;
  get_args(vm, "**V", &handler);
  return prepend_link(vm, self, native, handler, handler);
}

class_tables& tables_for(const async_class& c) {
  std::lock_guard<std::mutex> hold(tables_lock);
  std::deque<class_tables>& list = all_tables();
  for (class_tables& t : list)
    if (t.c == &c) return t;
  class_tables& t = list.emplace_back();
  t.c = &c;
  value data = int_value(int32_t(list.size() - 1));
  t.common[0] = {nullptr, 0, "close", member_close, 0, data};
  t.common[1] = {nullptr, 0, "on", member_on, 0, data};
  t.common[2] = {nullptr, 0, "off", member_off, 0, data};
  t.common[3] = VKS_END_METHODS;
  t.props[0] = {nullptr, 0, "active", member_active, nullptr, data};
  t.props[1] = VKS_END_PROPERTIES;
  t.thenable[0] = {nullptr, 0, "then", member_then, 0, data};
  t.thenable[1] = {nullptr, 0, "catch", member_catch, 0, data};
  t.thenable[2] = {nullptr, 0, "finally", member_finally, 0, data};
  t.thenable[3] = VKS_END_METHODS;
  return t;
}

}  // namespace

async_native* async_native_of(VM* vm, value self, const async_class& c) {
  if (!has_tag(self, tag_object) || dispatch_of(self)->finalize != c.finalize)
    vm->throw_error(err_type_expected, self, c.name);
  return slot_native(self);
}

dispatch* build_async_class(VM* vm, const async_class& c, native_method_def* own_methods,
                            native_property_def* own_props) {
  dispatch* d = define_owning_class(vm, c.name, own_methods, own_props, nullptr, c.finalize, async_scan);
  d->print = async_print;
  d->base = &native_object_dispatch;
  d->op = native_object_operator;
  class_tables& t = tables_for(c);
  vm->add_methods(&d->class_value, t.common);
  vm->add_properties(&d->class_value, t.props);
  if (c.thenable) vm->add_methods(&d->class_value, t.thenable);
  return d;
}

}  // namespace vks
