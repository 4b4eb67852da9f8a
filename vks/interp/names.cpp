// Global names: the namespace chain from the current namespace, then the scopes; reading,
// assigning, defining, accessors and deleting.
//
// Fast path: reads and writes find their record through the machine's lookup cache, keyed by the
// chain's start and the name. Its invariants:
// - an entry is filled only from a walk over namespaces and classes, and names the record that
//   walk found and the namespace holding it;
// - it is used only in the epoch (VM::names_epoch) and collection it was filled in: adding a name
//   to a namespace, a class or any hashed store, removing any name and changing a parent bump the
//   epoch, so no name can have appeared earlier on the chain or left the record's namespace;
// - the record's value is read afresh, so assignments never make an entry stale;
// - the dispatch loop reads and writes through a hit directly (interpreter_internal.h) only
//   when no scope is asked first, the value is no accessor and a write meets no constant and no
//   observer: what get_global and set_global do then.
#include <string>
#include <vector>

#include "vks/interp/interpreter_internal.h"
#include "vks/interp/names.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

value namespace_chain_next(value ns) {
  if (is_class(ns)) return word_at(ns, cw_enclosing);
  return word_at(ns, ow_proto);
}

namespace {

// Walks a namespace chain, ending at a value that is no object or at a namespace already met:
// a prototype link may lead back into the chain, which would otherwise never end.
class chain_walk {
 public:
  explicit chain_walk(value start) : at(start) {}
  bool valid() const { return has_object_layout(at); }
  value get() const { return at; }
  void next() {
    if (count < inline_slots)
      met[count] = at;
    else
      more.push_back(at);
    ++count;
    at = namespace_chain_next(at);
    for (size_t i = 0; i < count && i < inline_slots; ++i)
      if (met[i] == at) at = UNDEFINED_VALUE;
    for (value v : more)
      if (v == at) at = UNDEFINED_VALUE;
  }

 private:
  static constexpr size_t inline_slots = 16;
  value at;
  value met[inline_slots];  // the first `count` entries are set
  size_t count = 0;
  std::vector<value> more;
};

// The walk that fills the cache, out of line so that a hit stays small.
[[gnu::noinline]] value walk_chain(VM* vm, value start, value name, value* holder) {
  VM::global_lookup& slot = global_lookup_slot(vm, start, name);
  uint32_t collections = vm->collection_count();
  bool cacheable = true;
  chain_walk walk(start);
  for (; walk.valid(); walk.next()) {
    value ns = walk.get();
    if (!is_namespace(ns) && !is_class(ns)) cacheable = false;
    if (value rec = find_property(vm, ns, name)) {
      if (cacheable) slot = {start, name, ns, rec, vm->names_epoch, collections};
      *holder = ns;
      return rec;
    }
  }
  return 0;
}

// The record of name on the namespace chain from start and the namespace holding it, or 0.
// Chains made only of namespaces and classes are remembered in the machine's lookup cache: a
// name added to or removed from one of them, or a parent changed, bumps VM::names_epoch, and a
// collection changes the count, so a remembered entry is used only while nothing it depends on
// changed. The cache must answer exactly what the walk answers.
inline value find_on_chain(VM* vm, value start, value name, value* holder) {
  const VM::global_lookup& slot = global_lookup_slot(vm, start, name);
  if (slot.start == start && slot.name == name && slot.epoch == vm->names_epoch &&
      slot.collections == vm->collection_count()) {
    *holder = slot.holder;
    return slot.record;
  }
  return walk_chain(vm, start, name, holder);
}

bool is_constant(value rec) { return uint32_t(to_int(vector_item(rec, pt_seq))) & property_constant; }

std::string narrow_name(VM* vm, value name) {
  return std::string(tool::string(print_to_string(vm, name).view()).c_str());
}

// Tells the namespace's observer of a change.
void notify(VM* vm, value ns, value name, value v, value old, int kind) {
  if (value observer = word_at(ns, ow_observer))
    vm->notify_observers(observer, ns, name, v, old, kind);
}

// Adds a name to a namespace and tells its observer.
void add_name(VM* vm, value ns, value name, value val) {
  protector_t hold(vm, ns, val);
  object_add_prop(vm, ns, name, val);
  notify(vm, ns, name, storable(val), UNDEFINED_VALUE, change_add);
}

// Step 1 of an assignment to a found record of obj.
void assign_found(VM* vm, value obj, value rec, value name, value val) {
  value stored = vector_item(rec, pt_value);
  if (is_accessor(stored)) {
    if (is_of(stored, &virtual_property_dispatch) && !is_function(vector_item(stored, 1)) &&
        !is_native_function(vector_item(stored, 1)))
      vm->throw_error(err_read_only, name);
    assign_accessor(vm, stored, obj, name, val);
    return;
  }
  if (is_constant(rec)) vm->throw_error(err_read_only, name);
  value v = storable(val);
  if (stored == v) return;
  vector_item(rec, pt_value) = v;
  notify(vm, obj, name, v, stored, change_update);
}

}  // namespace

bool interpreter::lookup_in_scopes(VM* vm, value name, value* out) {
  bool lenient = false;
  value previous = 0;
  std::vector<CsScope*>& list = vm->scopes;
  for (size_t i = list.size(); i-- > 0;) {
    CsScope* s = list[i];
    if (s->vm == vm && s->get_var(name, out)) return true;
    value ns = s->ns;
    if (ns != previous && has_object_layout(ns)) {
      value from = 0;
      for (value c = ns; has_object_layout(c) && c != from; from = c, c = word_at(c, ow_proto)) {
        if (value rec = find_property(vm, c, name)) {
          *out = vector_item(rec, pt_value);
          return true;
        }
        if (!is_class(c) || !is_class(word_at(c, ow_proto))) break;
      }
    }
    previous = ns;
    if (s->flags & 1) lenient = true;
  }
  if (lenient) {
    *out = VOID_VALUE;
    return true;
  }
  return false;
}

bool interpreter::get_global(VM* vm, value name, value* out) {
  if (CsScope* s = vm->current_scope(); (s->flags & scope_asked_first) && s->get_var(name, out))
    return true;
  value start = vm->current_namespace();
  value ns = 0;
  if (value rec = find_on_chain(vm, start, name, &ns)) {
    value stored = vector_item(rec, pt_value);
    if (!is_accessor(stored)) {
      *out = stored;
      return true;
    }
    if (is_of(stored, &virtual_property_dispatch) && !is_function(vector_item(stored, 0)) &&
        !is_native_function(vector_item(stored, 0)))
      vm->throw_error(err_write_only, name);
    *out = resolve_accessor(vm, stored, ns, name);
    vm->raise_pending_error();
    return true;
  }
  if (lookup_in_scopes(vm, name, out)) return true;
  *out = UNDEFINED_VALUE;
  return !is_namespace(start);
}

void interpreter::set_global(VM* vm, value name, value val, bool create) {
  if (CsScope* s = vm->current_scope(); (s->flags & scope_asked_first) && s->set_var(name, val))
    return;
  value ns = 0;
  if (value rec = find_on_chain(vm, vm->current_namespace(), name, &ns)) {
    assign_found(vm, ns, rec, name, val);
    return;
  }
  define_var(vm, name, val, create);
}

void interpreter::define_var(VM* vm, value name, value val, bool create) {
  CsScope* scope = vm->current_scope();
  if (scope->set_var(name, val)) return;
  value ns = scope->ns;
  if (!has_object_layout(ns)) vm->throw_error(err_internal);
  if (object_access(ns) & access_frozen) vm->throw_error(err_frozen, ns);
  value rec = find_property(vm, ns, name);
  if (!rec) {
    if (!create && !(scope->flags & 1)) vm->throw_error(7, name);
    add_name(vm, ns, name, val);
    return;
  }
  if (create) vm->throw_error(err_already_defined, narrow_name(vm, name).c_str());
  assign_found(vm, ns, rec, name, val);
}

void interpreter::define_global(VM* vm, value name, value val, bool must_be_new,
                                bool overwrite) {
  value ns = vm->current_namespace();
  if (!has_object_layout(ns)) vm->throw_error(err_internal);
  if (object_access(ns) & access_frozen) vm->throw_error(err_frozen, ns);
  if (value rec = find_property(vm, ns, name)) {
    if (must_be_new) vm->throw_error(err_already_defined, narrow_name(vm, name).c_str());
    value stored = vector_item(rec, pt_value);
    if (is_of(stored, &property_dispatch) || is_of(stored, &virtual_property_dispatch)) {
      assign_found(vm, ns, rec, name, val);
      return;
    }
    if (is_constant(rec) && !overwrite) vm->throw_error(err_read_only, name);
    value v = storable(val);
    if (stored == v) return;
    notify(vm, ns, name, v, stored, change_update);
    vector_item(rec, pt_value) = v;
    return;
  }
  if (name == UNDEFINED_VALUE && is_class(ns) && is_of(val, &property_dispatch)) {
    word_at(ns, cw_handler) = val;
    return;
  }
  add_name(vm, ns, name, val);
}

void interpreter::define_constant(VM* vm, value name, value val) {
  if (!is_symbol(name)) vm->throw_error(err_internal);
  value ns = vm->current_namespace();
  dispatch* d = dispatch_of(ns);
  if (!d->define) vm->throw_error(err_not_supported, ns, "constants");
  d->define(vm, ns, name, val);
}

void interpreter::define_accessor(VM* vm, value name, value fn, bool setter) {
  value ns = vm->current_namespace();
  if (!has_object_layout(ns)) vm->throw_error(err_internal);
  if (object_access(ns) & access_frozen) vm->throw_error(err_frozen, ns);
  if (value rec = find_property(vm, ns, name)) {
    value stored = vector_item(rec, pt_value);
    if (!is_of(stored, &virtual_property_dispatch))
      vm->throw_error(err_already_defined, narrow_name(vm, name).c_str());
    vector_item(stored, setter ? 1 : 0) = fn;
    return;
  }
  protector_t hold(vm, ns, fn);
  value vp = vm->new_vector(2, &virtual_property_dispatch);
  vector_item(vp, setter ? 1 : 0) = fn;
  object_add_prop(vm, ns, name, vp);
}

void interpreter::delete_global(VM* vm, value name) {
  value start = vm->current_namespace();
  chain_walk walk(start);
  value target = vm->current_scope()->ns;
  for (; walk.valid(); walk.next())
    if (find_property(vm, walk.get(), name)) {
      target = walk.get();
      break;
    }
  dispatch* d = dispatch_of(target);
  if (d->remove) d->remove(vm, target, name, target);
}

value get_by_path(VM* vm, value start, const char16_t* text) {
  std::u16string path(text ? text : u"");
  if (path.empty()) return UNDEFINED_VALUE;
  value current = start;
  protector_t hold(vm, current);
  bool from_scopes = start == 0;
  for (size_t at = 0; at <= path.size();) {
    size_t dot = path.find(u'.', at);
    if (dot == std::u16string::npos) dot = path.size();
    value key = symbol_of(path.data() + at, dot - at);
    value out = UNDEFINED_VALUE;
    bool found;
    if (from_scopes) {
      found = interpreter::lookup_in_scopes(vm, key, &out);
      from_scopes = false;
    } else {
      found = get_property(vm, &current, key, &out);
    }
    if (!found || out == VOID_VALUE) return UNDEFINED_VALUE;
    current = out;
    at = dot + 1;
  }
  return current;
}

}  // namespace vks
