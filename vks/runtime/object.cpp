// Objects, classes and namespaces and their own-property store. Invariants: the property count
// equals the records reachable from the store; in a hash table a record lies in bucket
// hash(key) AND (buckets − 1); keys are unique under key equality. Every allocation here may move
// the object, so words are held in root frames across it and pointers re-derived after. A
// persistent object is read from its storage at the start of each operation (which may move it
// too) and marked modified by each operation that changes it.
#include "vks/runtime/object.h"

#include <algorithm>
#include <vector>

#include "vks/runtime/compare.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

constexpr uint32_t max_buckets = 65536;

bool is_hash_table(value store) { return is_of(store, &hash_table_dispatch); }

value& store_of(value obj) { return word_at(obj, ow_props); }

value new_property_tuple(VM* vm, value key, value val, uint32_t seq) {
  protector_t hold(vm, key, val);
  value t = vm->new_vector(4, &property_tuple_dispatch);
  vector_item(t, pt_key) = key;
  vector_item(t, pt_value) = val;
  vector_item(t, pt_next) = UNDEFINED_VALUE;
  vector_item(t, pt_seq) = int_value(int32_t(seq));
  return t;
}

// Relinks every record of `chain` at the head of its bucket in table.
void rehash_chain(value table, value chain) {
  uint32_t mask = uint32_t(vector_count(table)) - 1;
  while (chain != UNDEFINED_VALUE && chain) {
    value next = vector_item(chain, pt_next);
    uint32_t b = hash_value(vector_item(chain, pt_key)) & mask;
    vector_item(chain, pt_next) = vector_item(table, b);
    vector_item(table, b) = chain;
    chain = next;
  }
}

// Doubles the table; the records of old bucket i go to i or i + old count.
value grow_table(VM* vm, value obj) {
  value old = store_of(obj);
  uint64_t count = vector_count(old);
  if (count * 2 > max_buckets) return old;
  protector_t hold(vm, obj, old);
  value table = vm->new_vector(size_t(count * 2), &hash_table_dispatch);
  for (uint64_t i = 0; i < count * 2; ++i) vector_item(table, size_t(i)) = UNDEFINED_VALUE;
  for (uint64_t i = 0; i < count; ++i) rehash_chain(table, vector_item(old, size_t(i)));
  store_of(obj) = table;
  return table;
}

bool prototype_chain_ends(value from, value p) {
  return p == from || p == UNDEFINED_VALUE || p == NULL_VALUE || p == VOID_VALUE || p == 0;
}

// The object read from its storage when it was not yet, with the other words the caller still
// needs held across the reading.
[[gnu::noinline]] value load_holding(VM* vm, value obj, value& a, value& b) {
  protector_t hold(vm, a, b);
  load_object(vm, &obj);
  return obj;
}
inline value loaded(VM* vm, value obj, value& a, value& b) {
  return is_unloaded_persistent(obj) ? load_holding(vm, obj, a, b) : obj;
}
inline value loaded(VM* vm, value obj, value& a) {
  value none = 0;
  return loaded(vm, obj, a, none);
}

}  // namespace

void load_object(VM* vm, value* obj) {
  if (!is_unloaded_persistent(*obj)) return;
  const persistence_hooks* hooks = installed_persistence_hooks();
  if (hooks && hooks->load) *obj = hooks->load(vm, *obj);
}

void load_array(VM* vm, value* arr) {
  if (!is_array(*arr) || !is_unloaded_persistent(*arr)) return;
  const persistence_hooks* hooks = installed_persistence_hooks();
  if (hooks && hooks->load) *arr = hooks->load(vm, *arr);
}

bool is_unloaded_persistent_value(value v) {
  return (is_array(v) || is_plain_object(v)) && is_unloaded_persistent(v);
}

void load_persistent(VM* vm, value* v) {
  if (is_array(*v))
    load_array(vm, v);
  else if (is_plain_object(*v))
    load_object(vm, v);
}

value storable(value v) {
  if (is_value_list(v)) {
    uint64_t n = vector_count(v);
    v = n ? vector_item(v, size_t(n - 1)) : UNDEFINED_VALUE;
  }
  return v == VOID_VALUE ? UNDEFINED_VALUE : v;
}

uint32_t object_bucket_count(value obj) {
  value store = store_of(obj);
  return is_hash_table(store) ? uint32_t(vector_count(store)) : 0;
}

value find_property(VM*, value obj, value key, uint32_t* hash, int32_t* bucket) {
  value store = store_of(obj);
  value chain = store;
  bool symbol_key = is_symbol(key);
  if (is_hash_table(store)) {
    uint32_t h = symbol_key ? symbol_hash(symbol_id(key)) : hash_value(key);
    int32_t b = int32_t(h & uint32_t(vector_count(store) - 1));
    if (hash) *hash = h;
    if (bucket) *bucket = b;
    chain = vector_item(store, size_t(b));
  } else if (bucket) {
    *bucket = -1;
  }
  for (; chain && chain != UNDEFINED_VALUE; chain = vector_item(chain, pt_next)) {
    value k = vector_item(chain, pt_key);
    if (k == key) return chain;  // symbol keys match as equal words
    // Two different symbols never match: only other kinds need the full comparison.
    if (symbol_key && is_symbol(k)) continue;
    if (key_equal(k, key)) return chain;
  }
  return 0;
}

namespace {

// Links a new record whatever the access flags say.
void link_property(VM* vm, value obj, value key, value val, uint32_t flags) {
  // A plain object's own chain is seen by no namespace chain; anything else may be.
  if (!is_of(obj, &object_dispatch) || is_hash_table(store_of(obj))) ++vm->names_epoch;
  protector_t hold(vm, obj, key, val);
  uint32_t seq = (object_count(obj) & 0x0FFFFFFF) | flags;
  value record = new_property_tuple(vm, key, storable(val), seq);
  protector_t hold_record(vm, record);
  value store = store_of(obj);
  if (!is_hash_table(store)) {
    if (object_count(obj) < 8) {
      vector_item(record, pt_next) = store ? store : UNDEFINED_VALUE;
      store_of(obj) = record;
    } else {
      value table = vm->new_vector(8, &hash_table_dispatch);
      for (int i = 0; i < 8; ++i) vector_item(table, size_t(i)) = UNDEFINED_VALUE;
      rehash_chain(table, store_of(obj));
      store_of(obj) = table;
      rehash_chain(table, record);
    }
  } else {
    if (object_count(obj) >= 2 * vector_count(store)) store = grow_table(vm, obj);
    vector_item(record, pt_next) = UNDEFINED_VALUE;
    rehash_chain(store_of(obj), record);
  }
  word_at(obj, ow_count) = object_count(obj) + 1;
}

}  // namespace

void object_add_prop(VM* vm, value obj, value key, value val, uint32_t flags) {
  obj = loaded(vm, obj, key, val);
  mark_modified(obj);
  if (object_access(obj) & (access_sealed | access_frozen)) vm->throw_error(err_sealed, obj);
  link_property(vm, obj, key, val, flags);
}

// ---- Reading

namespace {

// The undefined-property handler of a class, or 0.
value handler_of(value cls) {
  if (!is_class(cls)) return 0;
  value h = word_at(cls, cw_handler);
  return is_of(h, &property_dispatch) ? h : 0;
}

// Finds key on the receiver's prototype chain (not the receiver itself); the first Class's
// undefined-property handler met on the way is left in *handler, the object that holds the key in
// *holder.
value find_inherited(VM* vm, value obj, value key, value* handler, value* holder) {
  value from = obj;
  for (value p = word_at(obj, ow_proto); !prototype_chain_ends(from, p);
       from = p, p = word_at(p, ow_proto)) {
    if (!has_object_layout(p)) break;
    if (handler && !*handler) *handler = handler_of(p);
    if (value rec = find_property(vm, p, key)) {
      if (holder) *holder = p;
      return rec;
    }
  }
  return 0;
}

bool is_constant_record(value rec) {
  return uint32_t(to_int(vector_item(rec, pt_seq))) & property_constant;
}

// Calls an undefined-property handler with (key, val) on the receiver: void means unanswered.
value call_handler(VM* vm, value handler, value self, value key, value val) {
  value args[2] = {key, val};
  return call_function(vm, handler, self, args, 2);
}

// The read of a property; *holder (a rooted slot, may be objp itself) receives the object of the
// chain that holds the key before an accessor runs, so that the accessor's super is its parent.
bool get_prop(VM* vm, value* objp, value key, value* out, bool use_handler,
              value* holder = nullptr) {
  value obj = *objp = loaded(vm, *objp, key);
  if (key == PROTOTYPE_SYMBOL) {
    *out = word_at(obj, ow_proto);
    return true;
  }
  if (value rec = find_property(vm, obj, key)) {
    if (holder) *holder = obj;
    *out = resolve_accessor(vm, vector_item(rec, pt_value), obj, key, obj);
    return true;
  }
  value handler = 0;
  value found_in = 0;
  if (value rec = find_inherited(vm, obj, key, use_handler ? &handler : nullptr, &found_in)) {
    if (holder) *holder = found_in;
    *out = resolve_accessor(vm, vector_item(rec, pt_value), obj, key, found_in);
    return true;
  }
  if (handler) {
    protector_t hold(vm, obj, key);
    value r = call_handler(vm, handler, obj, key, VOID_VALUE);
    if (r != VOID_VALUE) {
      *out = r;
      return true;
    }
  }
  if (object_access(obj) & access_strict) vm->throw_error(err_no_property, obj, key);
  return false;
}

void obsolete_prototype_write(VM* vm, value obj, value proto) {
  protector_t hold(vm, obj, proto);
  vm->warning(u"OBSOLETE obj.prototype call, use Object.setPrototypeOf()");
  vm->set_prototype(obj, proto);
}

// Stores a plain value in an own record and tells the observer when it changed.
void store_in_record(VM* vm, value obj, value rec, value key, value val) {
  value old = vector_item(rec, pt_value);
  value v = storable(val);
  if (old == v) return;
  vector_item(rec, pt_value) = v;
  value observer = word_at(obj, ow_observer);
  if (observer) vm->notify_observers(observer, obj, key, v, old, change_update);
}

// Adds an own property and tells the observer.
void add_and_notify(VM* vm, value obj, value key, value val) {
  protector_t hold(vm, obj, key, val);
  object_add_prop(vm, obj, key, val);
  value observer = word_at(obj, ow_observer);
  if (observer)
    vm->notify_observers(observer, obj, key, storable(val), UNDEFINED_VALUE, change_add);
}

}  // namespace

bool object_get_prop(VM* vm, value* objp, value key, value* out) {
  return get_prop(vm, objp, key, out, true);
}

value object_get_item(VM* vm, value obj, value key) {
  obj = loaded(vm, obj, key);
  if (key == PROTOTYPE_SYMBOL) return word_at(obj, ow_proto);
  value rec = find_property(vm, obj, key);
  return rec ? vector_item(rec, pt_value) : UNDEFINED_VALUE;
}

// ---- Writing

bool VM::set_prop(value obj, value key, value val) {
  obj = loaded(this, obj, key, val);
  mark_modified(obj);
  if (object_access(obj) & access_frozen) throw_error(err_frozen, obj);
  if (key == PROTOTYPE_SYMBOL) {
    obsolete_prototype_write(this, obj, val);
    return true;
  }
  if (value rec = find_property(this, obj, key)) {
    value stored = vector_item(rec, pt_value);
    if (is_accessor(stored)) return assign_accessor(this, stored, obj, key, val);
    if (is_constant_record(rec)) throw_error(err_read_only, key);
    store_in_record(this, obj, rec, key, val);
    return true;
  }
  // Inherited accessors run on the receiver; inherited plain values are shadowed.
  value handler = 0;
  value from = obj;
  for (value p = word_at(obj, ow_proto); !prototype_chain_ends(from, p);
       from = p, p = word_at(p, ow_proto)) {
    if (!has_object_layout(p)) break;
    if (!handler) handler = handler_of(p);
    if (value rec = find_property(this, p, key)) {
      value stored = vector_item(rec, pt_value);
      if (is_accessor(stored)) return assign_accessor(this, stored, obj, key, val);
    }
  }
  if (handler) {
    protector_t hold(this, obj, key, val);
    if (call_handler(this, handler, obj, key, val) != VOID_VALUE) return true;
  }
  add_and_notify(this, obj, key, val);
  return true;
}

void object_set_item(VM* vm, value obj, value key, value val) {
  obj = loaded(vm, obj, key, val);
  mark_modified(obj);
  if (object_access(obj) & access_frozen) vm->throw_error(err_frozen, obj);
  if (key == PROTOTYPE_SYMBOL) {
    obsolete_prototype_write(vm, obj, val);
    return;
  }
  if (value rec = find_property(vm, obj, key)) {
    value stored = vector_item(rec, pt_value);
    if (is_of(stored, &property_dispatch)) {
      assign_accessor(vm, stored, obj, key, val);
      return;
    }
    store_in_record(vm, obj, rec, key, val);
    return;
  }
  add_and_notify(vm, obj, key, val);
}

void object_set_own_prop(VM* vm, value obj, value key, value val) {
  obj = loaded(vm, obj, key, val);
  mark_modified(obj);
  if (object_access(obj) & access_frozen) vm->throw_error(err_frozen, obj);
  if (key == PROTOTYPE_SYMBOL) {
    obsolete_prototype_write(vm, obj, val);
    return;
  }
  if (value rec = find_property(vm, obj, key)) {
    vector_item(rec, pt_value) = storable(val);
    return;
  }
  dispatch_of(obj)->set_item(vm, obj, key, val);
}

void object_put_prop(VM* vm, value obj, value key, value val) {
  if (key == PROTOTYPE_SYMBOL) {
    obsolete_prototype_write(vm, obj, val);
    return;
  }
  value observer = word_at(obj, ow_observer);
  if (value rec = find_property(vm, obj, key)) {
    value old = vector_item(rec, pt_value);
    vector_item(rec, pt_value) = storable(val);
    if (observer) vm->notify_observers(observer, obj, key, storable(val), old, change_update);
    return;
  }
  // An inherited accessor or constant owns the name: the loaded value is dropped.
  if (value rec = find_inherited(vm, obj, key, nullptr, nullptr))
    if (is_accessor(vector_item(rec, pt_value)) || is_constant_record(rec)) return;
  protector_t hold(vm, obj, key, val);
  link_property(vm, obj, key, val, 0);
  observer = word_at(obj, ow_observer);
  if (observer)
    vm->notify_observers(observer, obj, key, storable(val), UNDEFINED_VALUE, change_add);
}

bool object_define(VM* vm, value obj, value key, value val) {
  obj = loaded(vm, obj, key, val);
  if (value rec = find_property(vm, obj, key)) {
    if (vector_item(rec, pt_value) == storable(val)) return true;
    std::string name(tool::string(print_to_string(vm, key).view()).c_str());
    vm->throw_error(err_already_defined, name.c_str());
  }
  object_add_prop(vm, obj, key, val, property_constant);
  return true;
}

void VM::set_prototype(value obj, value proto) {
  if (is_unloaded_persistent_value(proto)) {
    // Prototype lookups read the store directly: a stored object is read before it serves.
    protector_t hold(this, obj);
    load_persistent(this, &proto);
  }
  if (proto != UNDEFINED_VALUE && proto != NULL_VALUE) {
    if (!is_object(proto)) throw_error(err_type_expected, proto, "instance of Object class");
    // Links already stored never loop, so the walk ends; the visited list guards regardless.
    std::vector<value> met;
    for (value p = proto; is_object(p); p = word_at(p, ow_proto)) {
      if (p == obj) throw_error(err_text, "will create prototype chain loop");
      if (std::find(met.begin(), met.end(), p) != met.end()) break;
      met.push_back(p);
    }
  }
  word_at(obj, is_array(obj) ? unsigned(aw_proto) : unsigned(ow_proto)) = proto;
  ++names_epoch;
}

void VM::notify_observers(value observer, value obj, value key, value val, value old, int kind) {
  if (!notifier) return;
  protector_t hold(this, observer, obj, key, val);
  protector_t hold_old(this, old);
  notifier(this, observer, obj, key, val, old, kind);
}

// ---- Deleting

bool object_delete_prop(VM* vm, value obj, value key, value) {
  obj = loaded(vm, obj, key);
  if (object_access(obj) & (access_sealed | access_frozen)) vm->throw_error(err_sealed, obj);
  // Records always sit in the bucket of their key's hash, so only that chain is searched.
  int32_t bucket = -1;
  value rec = find_property(vm, obj, key, nullptr, &bucket);
  if (!rec) return false;
  if (is_constant_record(rec)) vm->throw_error(err_read_only, key);
  ++vm->names_epoch;
  value store = store_of(obj);
  value* link = bucket >= 0 ? &vector_item(store, size_t(bucket)) : &store_of(obj);
  while (*link != rec) link = &vector_item(*link, pt_next);
  *link = vector_item(rec, pt_next);
  if (*link == 0) *link = UNDEFINED_VALUE;
  // Objects sharing one store (membersOf) keep their own counts: never below zero.
  if (object_count(obj)) word_at(obj, ow_count) = object_count(obj) - 1;
  mark_modified(obj);
  value observer = word_at(obj, ow_observer);
  if (observer)
    vm->notify_observers(observer, obj, key, UNDEFINED_VALUE, UNDEFINED_VALUE, change_delete);
  return true;
}

// ---- Enumeration in store order: the cursor is the record given last.

value object_next(VM* vm, value* cursor, value obj, int mode) {
  obj = loaded(vm, obj, *cursor);
  value store = store_of(obj);
  value rec = 0;
  bool hashed = is_hash_table(store);
  auto first_from = [&](uint32_t bucket) -> value {
    for (; bucket < vector_count(store); ++bucket) {
      value head = vector_item(store, bucket);
      if (head && head != UNDEFINED_VALUE) return head;
    }
    return 0;
  };
  if (*cursor == VOID_VALUE) {
    if (hashed)
      rec = first_from(0);
    else if (store && store != UNDEFINED_VALUE)
      rec = store;
  } else if (is_of(*cursor, &property_tuple_dispatch)) {
    value next = vector_item(*cursor, pt_next);
    if (next && next != UNDEFINED_VALUE) {
      rec = next;
    } else if (hashed) {
      uint32_t mask = uint32_t(vector_count(store)) - 1;
      rec = first_from((hash_value(vector_item(*cursor, pt_key)) & mask) + 1);
    }
  }
  if (!rec) {
    *cursor = UNDEFINED_VALUE;
    return VOID_VALUE;
  }
  *cursor = rec;
  if (mode < 2) return vector_item(rec, pt_key);
  return make_value_list2(vm, vector_item(rec, pt_key), vector_item(rec, pt_value));
}

// ---- Classes and namespaces: "prototype" reads the parent; writes of a name a parent class
// holds go to that parent; a Property written under the key undefined becomes the class's
// undefined-property handler.

namespace {

bool installs_handler(value obj, value key, value val) {
  if (key != UNDEFINED_VALUE || !is_of(val, &property_dispatch)) return false;
  word_at(obj, cw_handler) = val;
  return true;
}

// A Class that does not hold the key on its chain answers the members of the class Class.
bool class_get_prop(VM* vm, value* objp, value key, value* out) {
  if (get_prop(vm, objp, key, out, false)) return true;
  return is_class(*objp) && vm->class_class &&
         get_class_member(vm, vm->class_class, *objp, key, out);
}

bool class_set_prop(VM* vm, value obj, value key, value val) {
  if (installs_handler(obj, key, val)) return true;
  if (key != PROTOTYPE_SYMBOL && !find_property(vm, obj, key)) {
    // The accessors of the class Class (className) come before inherited members.
    if (is_class(obj) && vm->class_class &&
        set_class_member(vm, vm->class_class, obj, key, val))
      return true;
    value from = obj;
    for (value p = word_at(obj, ow_proto); !prototype_chain_ends(from, p);
         from = p, p = word_at(p, ow_proto)) {
      if (!is_class(p)) break;
      if (value rec = find_property(vm, p, key)) {
        value stored = vector_item(rec, pt_value);
        if (is_accessor(stored)) return assign_accessor(vm, stored, p, key, val);
        if (object_access(p) & access_frozen) vm->throw_error(err_frozen, p);
        if (is_constant_record(rec)) vm->throw_error(err_read_only, key);
        store_in_record(vm, p, rec, key, val);
        return true;
      }
    }
  }
  return vm->set_prop(obj, key, val);
}

void class_set_item(VM* vm, value obj, value key, value val) {
  if (installs_handler(obj, key, val)) return;
  object_set_item(vm, obj, key, val);
}

bool object_set_prop_slot(VM* vm, value obj, value key, value val) {
  return vm->set_prop(obj, key, val);
}

bool class_define(VM* vm, value obj, value key, value val) {
  if (installs_handler(obj, key, val)) return true;
  return object_define(vm, obj, key, val);
}

size_t object_size(value) { return object_words * 8; }
size_t class_size(value) { return class_words * 8; }

void scan_object_words(VM* vm, value o) {
  for (unsigned w : {ow_storage, ow_proto, ow_props, ow_observer, ow_handlers, ow_expando})
    gc_forward(vm, word_at(o, w));
}

void scan_class(VM* vm, value o) {
  scan_object_words(vm, o);
  for (unsigned w : {cw_name, cw_enclosing, cw_handler, cw_prototype})
    gc_forward(vm, word_at(o, w));
}

value gc_move(VM* vm, value v) { return vm->gc_move_object(v); }

value construct_object(VM* vm, value cls) { return vm->new_object(cls); }

value* object_expando(value v) { return &word_at(v, ow_expando); }

bool print_class(VM* vm, value v, stream* out, int flags) {
  value name = word_at(v, cw_name);
  if (!is_symbol(name) || name == NULL_VALUE) return print_object_default(vm, v, out, flags);
  return out->put_str(is_class(v) ? "[class " : "[namespace ") &&
         dispatch_of(name)->print(vm, name, out, 0) && out->put_str("]");
}

}  // namespace

bool get_member(VM* vm, value* objp, value key, value* out, value* holder) {
  auto read = dispatch_of(*objp)->get_property;
  if (read == object_get_prop) return get_prop(vm, objp, key, out, true, holder);
  if (read == class_get_prop) {
    if (get_prop(vm, objp, key, out, false, holder)) return true;
    return is_class(*objp) && vm->class_class &&
           get_class_member(vm, vm->class_class, *objp, key, out);
  }
  // A reader in front of an object base answers properties, not methods: the lookup of a method
  // is the object's, which also finds where the method is held.
  if (reads_as_object(dispatch_of(*objp))) return get_prop(vm, objp, key, out, true, holder);
  return get_property(vm, objp, key, out);
}

dispatch object_dispatch = {
    "Object", &object_dispatch, object_get_prop, object_set_prop_slot, construct_object,
    print_object_default, object_size, gc_move, scan_object_words, word_hash, object_get_item,
    object_set_item, object_next, object_define, object_delete_prop, nullptr, nullptr, 0, 0, nullptr,
    nullptr, object_expando, nullptr};

dispatch class_dispatch = {
    "Class", &object_dispatch, class_get_prop, class_set_prop, construct_object, print_class,
    class_size, gc_move, scan_class, word_hash, object_get_item, class_set_item, object_next,
    class_define, object_delete_prop, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

dispatch namespace_dispatch = {
    "Namespace", &object_dispatch, class_get_prop, class_set_prop, no_construct, print_class,
    class_size, gc_move, scan_class, word_hash, object_get_item, class_set_item, object_next,
    class_define, object_delete_prop, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

// ---- Own-property iteration

void object_props_snapshot(value obj, std::vector<prop_entry>& out) {
  auto chain = [&](value rec) {
    for (; rec && rec != UNDEFINED_VALUE; rec = vector_item(rec, pt_next))
      out.push_back({uint32_t(to_int(vector_item(rec, pt_seq))) & 0x0FFFFFFFu,
                     vector_item(rec, pt_key), vector_item(rec, pt_value)});
  };
  value store = store_of(obj);
  if (!is_hash_table(store)) return chain(store);
  for (uint64_t b = 0; b < vector_count(store); ++b) chain(vector_item(store, size_t(b)));
}

void object_props_in_order(value obj, GC_vector& pairs) {
  std::vector<prop_entry> found;
  object_props_snapshot(obj, found);
  std::sort(found.begin(), found.end(), [](const prop_entry& a, const prop_entry& b) { return a.seq < b.seq; });
  for (const prop_entry& p : found) {
    pairs.items.push_back(p.key);
    pairs.items.push_back(p.val);
  }
}

object_props_iterator::object_props_iterator(VM* vm, value obj) {
  value s = store_of(obj);
  if (!s || s == UNDEFINED_VALUE) return;
  store.pin(vm, s);
  hashed = is_hash_table(s);
  entry.pin(vm, hashed ? 0 : s);
}

bool object_props_iterator::advance_bucket() {
  value table = store.get();
  while (bucket < vector_count(table)) {
    value head = vector_item(table, bucket++);
    if (head && head != UNDEFINED_VALUE) {
      entry.set(head);
      return true;
    }
  }
  return false;
}

bool object_props_iterator::next(value* key, value* val, uint32_t* flags, uint32_t* seq) {
  if (!store.is_pinned()) return false;
  value rec = entry.get();
  if ((!rec || rec == UNDEFINED_VALUE) && !(hashed && advance_bucket())) return false;
  rec = entry.get();
  *key = vector_item(rec, pt_key);
  *val = vector_item(rec, pt_value);
  if (flags) *flags = uint32_t(to_int(vector_item(rec, pt_seq))) & 0xF0000000u;
  if (seq) *seq = uint32_t(to_int(vector_item(rec, pt_seq))) & 0x0FFFFFFFu;
  value next = vector_item(rec, pt_next);
  entry.set(next == UNDEFINED_VALUE ? 0 : next);
  return true;
}

// ---- Making them

value VM::new_object(value cls) {
  protector_t hold(this, cls);
  value o = allocate(object_words * 8);
  word_at(o, ow_type) = reinterpret_cast<value>(&object_dispatch);
  word_at(o, ow_proto) = cls ? cls : UNDEFINED_VALUE;
  word_at(o, ow_props) = UNDEFINED_VALUE;
  word_at(o, ow_handlers) = NULL_VALUE;
  return o;
}

value VM::new_class(value parent, value name) {
  value enclosing = current_namespace();
  value defaults = 0;
  protector_t hold(this, parent, name, enclosing);
  protector_t hold_defaults(this, defaults);
  // A derived class starts with a shallow copy of its parent's instance field defaults.
  if (is_class(parent) && is_plain_object(word_at(parent, cw_prototype))) {
    value source = word_at(parent, cw_prototype);
    protector_t hold_source(this, source);
    defaults = new_object(object_class);
    object_props_iterator it(this, source);
    value key = 0, val = 0;
    protector_t hold_entry(this, key, val);
    while (it.next(&key, &val)) object_set_item(this, defaults, key, val);
  }
  value c = allocate(class_words * 8);
  word_at(c, ow_type) = reinterpret_cast<value>(&class_dispatch);
  word_at(c, ow_proto) = parent ? parent : UNDEFINED_VALUE;
  word_at(c, ow_props) = UNDEFINED_VALUE;
  word_at(c, ow_handlers) = NULL_VALUE;
  word_at(c, cw_name) = name;
  word_at(c, cw_handler) = UNDEFINED_VALUE;
  word_at(c, cw_enclosing) = enclosing ? enclosing : UNDEFINED_VALUE;
  word_at(c, cw_prototype) = defaults ? defaults : UNDEFINED_VALUE;
  return c;
}

value VM::new_namespace(value parent, value name, value cls) {
  protector_t hold(this, parent, name, cls);
  value n = allocate(class_words * 8);
  word_at(n, ow_type) = reinterpret_cast<value>(&namespace_dispatch);
  word_at(n, ow_proto) = parent ? parent : UNDEFINED_VALUE;
  word_at(n, ow_props) = UNDEFINED_VALUE;
  word_at(n, ow_handlers) = NULL_VALUE;
  word_at(n, cw_name) = name;
  word_at(n, cw_handler) = UNDEFINED_VALUE;
  word_at(n, cw_enclosing) = parent ? parent : UNDEFINED_VALUE;
  word_at(n, cw_prototype) = cls;
  return n;
}

// The child namespace of that name in the current namespace when it has the same class value,
// else a new one.
value VM::namespace_of(value cls, value name) {
  value parent = current_namespace();
  if (value rec = find_property(this, parent, name)) {
    value existing = vector_item(rec, pt_value);
    if (is_namespace(existing) && word_at(existing, cw_prototype) == cls) return existing;
  }
  return new_namespace(parent, name, cls);
}

}  // namespace vks
