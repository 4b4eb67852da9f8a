// Cooperative tasks: calling an async function or a generator makes a vks::CsTask with a
// private value stack behind a script Task object. A generator runs one step per `next`; an
// async task is stepped by the delivery step, suspends at AWAIT until the awaited value settles
// and at its end calls the handlers of `then`, `catch` and `finally`, newest first. A task never
// runs inside itself: a resumption asked while it runs is stored and queued, and a generator
// asking itself for its next value raises an error.
#include "vks/classes/tasks.h"

#include <algorithm>
#include <memory>

#include "vks/classes/machine_state.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/interp/task_support.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

CsTask::CsTask(bool is_async) : async(is_async), stack(new value[stack_slots]()) {}

CsTask::~CsTask() {
  delete suspension;
  delete[] stack;
}

void CsTask::forward_stack(VM* vm, value* from, value* to) {
  for (value* w = from; w < to; ++w) gc_forward(vm, *w);
}

void CsTask::forward_record(VM* vm, state_record* r) {
  gc_forward(vm, r->root_ns);
  gc_forward(vm, r->ns);
  gc_forward(vm, r->env);
  if (r->code) gc_forward(vm, r->code);
}

void CsTask::forward(VM* vm) {
  Exec::forward(vm);
  for (value* w : {&subscribers, &ns, &function, &resume_value}) gc_forward(vm, *w);
  value* base = stack + stack_slots;
  if (suspension) {
    forward_record(vm, suspension);
    forward_stack(vm, base - suspension->top + 1, base);
  }
  if (running) {
    // What the step interrupted: the caller's stack segment, its registers and its task.
    forward_record(vm, &caller_state);
    forward_stack(vm, caller_top, caller_bounds.base);
    if (caller && caller != &vm->main_task) caller->forward(vm);
  }
}

namespace {

// ---- The Task type

machine_state* state(VM* vm) { return state_of(vm); }

CsTask* task_of(VM* vm, value v) {
  machine_state* st = state(vm);
  if (!st->task_record || !has_tag(v, tag_object) || dispatch_of(v) != st->task_record)
    return nullptr;
  return reinterpret_cast<CsTask*>(native_pointer(v));
}

void scan_task(VM* vm, value v) {
  native_scan(vm, v);
  // The heap verifier checks heap objects only; a task's stack holds frames that point into it.
  if (vm->is_verifying()) return;
  if (auto* t = reinterpret_cast<CsTask*>(native_pointer(v))) t->forward(vm);
}

void finalize_task(VM*, value v) { delete reinterpret_cast<CsTask*>(native_pointer(v)); }

void remove_from(std::vector<value>& list, value v) {
  list.erase(std::remove(list.begin(), list.end(), v), list.end());
}

// Unlinks the task from its Task object and from the machine's lists, then deletes it.
void free_task(VM* vm, value obj) {
  CsTask* t = task_of(vm, obj);
  if (!t) return;
  for (value& entry : vm->deferred[1])
    if (entry == obj) entry = 0;
  remove_from(vm->deferred[2], obj);
  native_pointer(obj) = 0;
  t->task_value = NULL_VALUE;
  delete t;
}

void make_ready(VM* vm, value obj) {
  bool was_empty = std::none_of(vm->deferred[1].begin(), vm->deferred[1].end(),
                                [](value v) { return v != 0; });
  vm->deferred[1].push_back(obj);
  if (was_empty) post_pending_run(vm);
}

int64_t distance(value* base, value* pos) { return int64_t(base - pos) + 1; }

// Runs one step of the task: switches to its stack, restores its suspension with `in` in the
// accumulator, interprets until it suspends or ends, and switches back. True when the function
// ended (`failed` tells whether by an error); the accumulator then holds its result or error.
bool run_step(VM* vm, value& obj, CsTask* t, value in, bool throw_in, bool* failed) {
  *failed = false;
  t->caller = vm->task;
  save_state(vm, &t->caller_state);
  t->caller_top = stack_top(vm);
  t->caller_bounds = switch_stack(vm, t->bounds());
  t->running = true;
  vm->task = t;
  restore_state(vm, t->suspension);
  delete t->suspension;
  t->suspension = nullptr;
  vm->accumulator = in;
  bool ended = false;
  bool exiting = false;
  {
    auto_scope scope(vm, has_object_layout(t->ns) ? t->ns : vm->global_namespace());
    try {
      ended = interpret(vm, throw_in);
    } catch (const script_exception& e) {
      ended = true;
      *failed = true;
      exiting = e.code == err_exit;
      if (!exiting && t->async && t->subscribers == NULL_VALUE) {
        // Written while the failing frames are still there, so the trace shows them.
        value error = vm->accumulator;
        protector_t hold(vm, error);
        vm->warning(u"Task ended with unhandled error:");
        vm->accumulator = error;
      }
    }
  }
  t = task_of(vm, obj);
  value out = vm->accumulator;
  vm->task = t->caller;
  switch_stack(vm, t->caller_bounds);
  restore_state(vm, &t->caller_state);
  t->running = false;
  t->caller = nullptr;
  vm->accumulator = out;
  if (exiting) {
    free_task(vm, obj);
    throw script_exception{err_exit};
  }
  return ended;
}

// Calls the subscribers newest first, each with the previous one's result.
void settle(VM* vm, bool failed, value subscribers) {
  value chain = subscribers;
  protector_t hold(vm, chain);
  for (; is_tuple(chain) && tuple_count(chain) == 3; chain = tuple_items(chain)[2]) {
    value handler = tuple_items(chain)[failed ? 1 : 0];
    if (!is_callable(handler)) continue;
    if (!is_function(handler) && !is_family_of(handler, &native_function_dispatch))
      vm->throw_error(err_type, handler);
    value arg = vm->accumulator;
    vm->accumulator = call_in_scope(vm, handler, &arg, 1);
  }
}

// One scheduler step of an async task.
void resume_async(VM* vm, value task_obj, value in, bool throw_in) {
  value obj = task_obj;
  protector_t hold(vm, obj);
  CsTask* t = task_of(vm, obj);
  if (!t || !t->suspension) return;
  if (t->running) {
    // A resumption of the running task: stored, and the scheduler resumes it later.
    t->resume_value = in;
    t->resume_throw = throw_in;
    make_ready(vm, obj);
    return;
  }
  bool failed = false;
  if (!run_step(vm, obj, t, in, throw_in, &failed)) return;
  t = task_of(vm, obj);
  value subscribers = t->subscribers;
  free_task(vm, obj);
  if (failed && subscribers == NULL_VALUE) {
    report_unhandled_exception(vm, vm->unhandled_handler);
    return;
  }
  try {
    settle(vm, failed, subscribers);
  } catch (const script_exception& e) {
    if (e.code == err_exit) throw;
    report_unhandled_exception(vm, vm->unhandled_handler);
  }
}

void resume_ready(VM* vm, value obj) {
  CsTask* t = task_of(vm, obj);
  if (!t) return;
  value in = t->resume_value;
  bool throw_in = t->resume_throw;
  t->resume_value = UNDEFINED_VALUE;
  t->resume_throw = false;
  resume_async(vm, obj, in, throw_in);
}

// One generator step: the yielded value, the returned value at the end, void when ended.
value generator_step(VM* vm, value task_obj, value in, bool* ended_now = nullptr) {
  value obj = task_obj;
  protector_t hold(vm, obj);
  CsTask* t = task_of(vm, obj);
  if (ended_now) *ended_now = false;
  if (!t || t->async || !t->suspension) {
    if (t && t->running) vm->throw_error(err_text, "generator is already running");
    if (ended_now) *ended_now = true;
    return VOID_VALUE;
  }
  bool failed = false;
  bool ended = run_step(vm, obj, t, in, false, &failed);
  value out = vm->accumulator;
  if (ended) {
    free_task(vm, obj);
    if (ended_now) *ended_now = true;
    if (failed) throw script_exception{err_thrown};
  }
  return out;
}

// ---- taskFulfill and taskReject

// The resumption value: true without arguments, the argument, or an Array of them all.
value resolution(VM* vm) {
  int n = vm->arg_count() - 2;
  if (n == 0) return TRUE_VALUE;
  if (n == 1) return storable(*vm->arg(3));
  value list = vm->new_array(size_t(n));
  for (int i = 0; i < n; ++i) array_store(list, uint32_t(i), *vm->arg(3 + i));
  return list;
}

value task_fulfill(VM* vm, value, value data) {
  value task_obj = data, in = UNDEFINED_VALUE;
  protector_t hold(vm, task_obj, in);
  in = resolution(vm);
  resume_async(vm, task_obj, in, false);
  return NULL_VALUE;
}

value task_reject(VM* vm, value, value data) {
  value task_obj = data, in = UNDEFINED_VALUE;
  protector_t hold(vm, task_obj, in);
  in = resolution(vm);
  resume_async(vm, task_obj, in, true);
  return NULL_VALUE;
}

// A native function record in the heap holding the awaiting Task as its data word.
value resolver(VM* vm, value& task_obj, const char* name, native_function fn) {
  value f = vm->allocate(sizeof(native_method_def));
  auto* def = static_cast<native_method_def*>(ptr_of(f));
  def->type = &native_function_dispatch;
  def->name = name;
  def->fn = fn;
  def->data = task_obj;
  return f;
}

// ---- The hooks

void start_task(VM* vm, int slots, bool async) {
  machine_state* st = state(vm);
  // The hooks are process-wide; a machine without the Task class cannot make tasks.
  if (!st->task_record) vm->throw_error(err_not_available, "generator or async call");
  if (async && vm->deferred[2].size() >= max_async_tasks)
    vm->throw_error(err_text, "too many running async tasks");
  value obj = vm->new_native_object(st->task_record);
  protector_t hold(vm, obj);
  auto* t = new CsTask(async);
  native_pointer(obj) = reinterpret_cast<value>(t);
  t->task_value = obj;
  value* block = stack_top(vm);
  t->function = block[slots];
  t->ns = vm->current_namespace();
  value* base = t->stack + CsTask::stack_slots;
  value* copied = base - (slots + 1);
  std::copy(block, block + slots + 1, copied);

  // Enter the function on the task's stack and keep that state as the first resumption.
  t->caller = vm->task;
  save_state(vm, &t->caller_state);
  t->caller_top = block;
  t->caller_bounds = switch_stack(vm, t->bounds());
  t->running = true;
  vm->task = t;
  state_record start = t->caller_state;
  start.top = uint64_t(distance(base, copied));
  start.args_frame = start.top;
  start.frame = 0;
  start.code = 0;
  start.env = UNDEFINED_VALUE;
  restore_state(vm, &start);
  auto back = [&] {
    CsTask* now = task_of(vm, obj);
    vm->task = now->caller;
    switch_stack(vm, now->caller_bounds);
    restore_state(vm, &now->caller_state);
    now->running = false;
    now->caller = nullptr;
  };
  try {
    enter_entry_frame(vm, slots);
  } catch (const script_exception&) {
    back();
    free_task(vm, obj);
    throw;
  }
  t = task_of(vm, obj);
  t->suspension = new state_record;
  save_state(vm, t->suspension);
  t->initial_argc = -1;
  back();
  // The block is popped; the Task object is the call's result.
  state_record popped;
  save_state(vm, &popped);
  popped.top -= uint64_t(slots + 1);
  restore_state(vm, &popped);
  vm->accumulator = obj;
  if (async) {
    vm->deferred[2].push_back(obj);
    make_ready(vm, obj);
  }
}

CsTask* current_task(VM* vm) {
  if (vm->task == &vm->main_task) vm->throw_error(err_text, "await outside of a task");
  return static_cast<CsTask*>(vm->task);
}

void await_hook(VM* vm) {
  CsTask* t = current_task(vm);
  if (!t->async) vm->throw_error(err_text, "await outside of an async function");
  value v = vm->accumulator;
  if (is_value_list(v)) v = value_list_last(v);
  value obj = t->task_value;
  protector_t hold(vm, v, obj);
  t->suspension = new state_record;
  save_state(vm, t->suspension);
  try {
    value then = UNDEFINED_VALUE;
    protector_t hold_then(vm, then);
    bool awaitable = v != VOID_VALUE && v != UNDEFINED_VALUE &&
                     get_property(vm, &v, symbol_of("then"), &then) && is_callable(then);
    if (!awaitable) {
      // Nothing to wait for: resumed by a later scheduler run with the operand itself.
      t = task_of(vm, obj);
      t->resume_value = v;
      t->resume_throw = false;
      make_ready(vm, obj);
      return;
    }
    value fulfil = resolver(vm, obj, "taskFulfill", task_fulfill);
    protector_t hold_fulfil(vm, fulfil);
    value reject = resolver(vm, obj, "taskReject", task_reject);
    value args[2] = {fulfil, reject};
    call_function_from_native(vm, then, v, args, 2);
  } catch (const script_exception&) {
    if (CsTask* now = task_of(vm, obj)) {
      delete now->suspension;
      now->suspension = nullptr;
    }
    throw;
  }
}

void yield_hook(VM* vm) {
  CsTask* t = current_task(vm);
  if (t->async) vm->throw_error(err_text, "yield outside of a generator");
  t->suspension = new state_record;
  save_state(vm, t->suspension);
}

// The remaining values of a generator, as an Array (at most 10000).
value spread_hook(VM* vm, value v) {
  CsTask* t = task_of(vm, v);
  if (!t || t->async) return 0;
  value obj = v, out = UNDEFINED_VALUE;
  protector_t hold(vm, obj, out);
  out = vm->new_array(0);
  for (;;) {
    bool ended = false;
    value item = generator_step(vm, obj, UNDEFINED_VALUE, &ended);
    if (ended) break;
    if (array_length(out) >= max_spread_items) vm->throw_error(err_text, "too many elements");
    array_push(vm, out, item);
  }
  return out;
}

const task_hooks hooks = {start_task, await_hook, yield_hook, spread_hook};

// ---- Task members

value self_async(VM* vm) {
  value self = *vm->arg(1);
  CsTask* t = task_of(vm, self);
  if (!t || !t->async) vm->throw_error(err_type_expected, self, "Task");
  return self;
}

value subscribe(VM* vm, value fulfil, value reject) {
  value self = self_async(vm);
  if (!is_callable(fulfil)) fulfil = NULL_VALUE;
  if (!is_callable(reject)) reject = NULL_VALUE;
  protector_t hold(vm, self);
  value sub = vm->new_tuple3("sub", fulfil, reject, task_of(vm, self)->subscribers);
  task_of(vm, self)->subscribers = sub;
  return self;
}

value arg_or_undefined(VM* vm, int i) {
  return vm->arg_count() - 2 > i ? *vm->arg(3 + i) : UNDEFINED_VALUE;
}

value task_then(VM* vm, value, value) {
  return subscribe(vm, arg_or_undefined(vm, 0), arg_or_undefined(vm, 1));
}
value task_catch(VM* vm, value, value) { return subscribe(vm, NULL_VALUE, arg_or_undefined(vm, 0)); }
value task_finally(VM* vm, value, value) {
  value h = arg_or_undefined(vm, 0);
  return subscribe(vm, h, h);
}

value task_next(VM* vm, value self, value) {
  CsTask* t = task_of(vm, self);
  if (!t || t->async) return VOID_VALUE;
  return generator_step(vm, self, arg_or_undefined(vm, 0));
}

value get_is_async(VM* vm, value self, value) {
  CsTask* t = task_of(vm, self);
  return bool_value(t && t->async);
}
value get_is_generator(VM* vm, value self, value) {
  CsTask* t = task_of(vm, self);
  return bool_value(t && !t->async);
}
value get_function(VM* vm, value self, value) {
  CsTask* t = task_of(vm, self);
  return t && t->async ? t->function : NULL_VALUE;
}

// Enumerating a generator: its yielded values until it ends.
value next_of_task(VM* vm, value* cursor, value obj, int) {
  bool ended = false;
  value item = generator_step(vm, obj, UNDEFINED_VALUE, &ended);
  if (ended) return VOID_VALUE;
  *cursor = TRUE_VALUE;
  return item;
}

native_method_def task_methods[] = {
    VKS_METHOD("then", task_then),
    VKS_METHOD("catch", task_catch),
    VKS_METHOD("finally", task_finally),
    VKS_METHOD("next", task_next),
    VKS_END_METHODS,
};

native_property_def task_properties[] = {
    VKS_PROPERTY("isAsync", get_is_async, nullptr),
    VKS_PROPERTY("isGenerator", get_is_generator, nullptr),
    VKS_PROPERTY("function", get_function, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

void install_tasks(VM* vm) {
  set_task_hooks(&hooks);
  machine_state* st = state(vm);
  if (st->task_record) return;
  value ns = vm->global_namespace();
  protector_t hold(vm, ns);
  auto_scope scope(vm, ns);
  dispatch* d =
      define_owning_class(vm, "Task", task_methods, task_properties, nullptr, finalize_task, scan_task);
  d->next = next_of_task;
  st->task_record = d;
  st->resume_task = resume_ready;
}

}  // namespace vks
