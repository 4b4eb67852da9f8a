// Change notifications: every change of an observed object or array is queued as a record on
// each observing function (newest first, adjacent range changes of one object merged), and a
// delivery step posted to the owner thread hands the records to their functions oldest first,
// then resumes the tasks that became ready.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "vks/classes/machine_state.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

std::mutex states_lock;
std::unordered_map<VM*, machine_state*>& states() {
  static auto* map = new std::unordered_map<VM*, machine_state*>;
  return *map;
}

// The change kinds by index, interned once.
const value* kind_symbols() {
  static const value kinds[6] = {symbol_of("add"),       symbol_of("update"),
                                 symbol_of("delete"),    symbol_of("add-range"),
                                 symbol_of("update-range"), symbol_of("delete-range")};
  return kinds;
}

int kind_index(value sym) {
  const value* kinds = kind_symbols();
  for (int i = 0; i < 6; ++i)
    if (kinds[i] == sym) return i;
  return -1;
}

enum record_item : unsigned { ri_kind, ri_object, ri_key, ri_value, ri_old, ri_next };

// Tries to fold the range change [b, c) of obj into the newest pending record of that object.
bool merge_range(value chain, value obj, int kind, int32_t b, int32_t c) {
  for (value r = chain; is_tuple(r) && tuple_count(r) == 6; r = tuple_items(r)[ri_next]) {
    value* items = tuple_items(r);
    if (items[ri_object] != obj) continue;
    if (!is_int(items[ri_key]) || !is_int(items[ri_value])) return false;
    int record_kind = kind_index(items[ri_kind]);
    int32_t e = to_int(items[ri_key]), f = to_int(items[ri_value]);
    if (kind == change_update_range && record_kind == change_add_range && e <= b && b < f &&
        e < c && c <= f)
      return true;  // an update of items that are still to be reported as added
    if (record_kind != kind) return false;
    switch (kind) {
      case change_add_range:
        if (b == f) {
          items[ri_value] = int_value(c);
          return true;
        }
        // Inserted at the very start of the pending range: the pending items moved up by the
        // new count. Any other earlier insertion would report old items as added.
        if (b == e) {
          items[ri_value] = int_value(int32_t(int64_t(c) + (f - b)));
          return true;
        }
        return false;
      case change_update_range:
        if (b == f) {
          items[ri_value] = int_value(c);
          return true;
        }
        if (c == e) {
          items[ri_key] = int_value(b);
          return true;
        }
        return b >= e && c <= f;
      case change_delete_range:
        if (c == e) {
          items[ri_key] = int_value(b);
          return true;
        }
        if (b == e) {
          items[ri_value] = int_value(int32_t(int64_t(c) + (f - e)));
          return true;
        }
        return false;
      default: return false;
    }
  }
  return false;
}

void queue_for(VM* vm, value fn, value& obj, value& key, value& val, value& old, int kind) {
  value pending = word_at(fn, fw_pending);
  bool had_pending = is_tuple(pending);
  if (had_pending && kind >= change_add_range && is_int(key) && is_int(val) &&
      merge_range(pending, obj, kind, to_int(key), to_int(val)))
    return;
  protector_t hold(vm, fn);
  value record = vm->new_notification(kind_symbols()[kind], obj, key, val, old,
                                      had_pending ? pending : UNDEFINED_VALUE);
  word_at(fn, fw_pending) = record;
  if (had_pending) return;
  bool was_empty = vm->deferred[0].empty();
  vm->deferred[0].push_back(fn);
  if (was_empty) post_pending_run(vm);
}

void queue_change(VM* vm, value observer, value obj, value key, value val, value old, int kind) {
  if (kind < 0 || kind > 5) return;
  value spare = UNDEFINED_VALUE;
  protector_t hold(vm, observer, obj, key, val, old, spare);
  if (is_function(observer)) {
    queue_for(vm, observer, obj, key, val, old, kind);
    return;
  }
  if (!is_array(observer)) return;
  for (uint32_t i = 0; i < array_length(observer); ++i) {
    value fn = vector_item(word_at(observer, aw_items), i);
    if (is_function(fn)) queue_for(vm, fn, obj, key, val, old, kind);
  }
}

// Calls fn once per record, oldest first, in a scope of its namespace; a failing call is
// reported and the function's remaining records are dropped.
void deliver(VM* vm, value& fn, GC_vector& records) {
  value ns = word_at(fn, fw_ns);
  auto_scope scope(vm, has_object_layout(ns) ? ns : vm->global_namespace());
  for (size_t k = 0; k < records.items.size(); ++k) {
    value arg = records.items[k];
    try {
      call_in_scope(vm, fn, &arg, 1);
    } catch (const script_exception& e) {
      if (e.code == err_exit) throw;
      report_unhandled_exception(vm, vm->unhandled_handler);
      return;
    }
  }
}

}  // namespace

machine_state::machine_state(VM* vm) : gc_callback(vm) {}

void machine_state::detach() {
  *alive = false;
  {
    std::lock_guard<std::mutex> hold(states_lock);
    states().erase(vm_);
  }
  vm_ = nullptr;
  delete this;
}

machine_state* state_of(VM* vm) {
  {
    std::lock_guard<std::mutex> hold(states_lock);
    auto found = states().find(vm);
    if (found != states().end()) return found->second;
  }
  // Made outside the map's lock: registering takes the machine's lock, which the machine's
  // destructor holds while the state detaches and takes the map's lock.
  auto* made = new machine_state(vm);
  machine_state* first = nullptr;
  {
    std::lock_guard<std::mutex> hold(states_lock);
    auto placed = states().emplace(vm, made);
    if (placed.second) return made;
    first = placed.first->second;
  }
  delete made;  // another thread made the machine's state meanwhile
  return first;
}

void post_pending_run(VM* vm) {
  std::shared_ptr<bool> alive = state_of(vm)->alive;
  vm->post_call([vm, alive] {
    if (!*alive) return;
    try {
      run_pending_tasks(vm);
    } catch (const script_exception&) {
      // An exit or a spent budget inside a delivery ends only that delivery.
    }
  });
}

bool run_pending_tasks(VM* vm) {
  machine_state* st = state_of(vm);
  if (st->delivering) return false;
  st->delivering = true;
  struct reset {
    bool& flag;
    ~reset() { flag = false; }
  } clear_flag{st->delivering};

  GC_vector taken(vm), records(vm);
  taken.items.swap(vm->deferred[0]);
  for (size_t i = 0; i < taken.items.size(); ++i) {
    value fn = taken.items[i];
    if (!is_function(fn)) continue;
    records.items.clear();
    for (value r = word_at(fn, fw_pending); is_tuple(r) && tuple_count(r) == 6;
         r = tuple_items(r)[ri_next])
      records.items.push_back(r);
    word_at(fn, fw_pending) = UNDEFINED_VALUE;
    // Oldest first, each linked to the one after it.
    std::reverse(records.items.begin(), records.items.end());
    for (size_t k = 0; k < records.items.size(); ++k)
      tuple_items(records.items[k])[ri_next] =
          k + 1 < records.items.size() ? records.items[k + 1] : UNDEFINED_VALUE;
    protector_t hold(vm, fn);
    deliver(vm, fn, records);
  }

  GC_vector ready(vm);
  ready.items.swap(vm->deferred[1]);
  for (size_t k = 0; k < ready.items.size(); ++k)
    if (ready.items[k] && st->resume_task) st->resume_task(vm, ready.items[k]);

  if (!vm->deferred[0].empty() || !vm->deferred[1].empty()) post_pending_run(vm);
  return true;
}

void install_notifications(VM* vm) {
  state_of(vm);
  vm->set_change_notifier(queue_change);
}

}  // namespace vks
