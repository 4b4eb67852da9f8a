// vks::VM: one script machine — its heap and collector, the value stack and the interpreter's
// registers, the global namespace and the class objects of the built-in types, scopes, the
// standard streams, the compiler slot, the collector's roots and callbacks, and one re-entrant
// lock. A machine is used by its owner thread; other threads reach it only through pinned values
// and the two posting slots.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/critical_section.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"
#include "vks/runtime/debug_hooks.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace tool::async {
class dispatch;
}

namespace vks {

class VM;
class stream;
class CsScope;
struct native_method_def;
struct native_property_def;
struct constant_def;

// What a machine loads sources through: itself unless a view gives another.
class loader {
 public:
  virtual ~loader() = default;
  virtual tool::wstring resolve_url(const tool::wstring& base, const tool::wstring& relative);
  virtual stream* open_source(const tool::wstring& url, bool text);
};

// Told of every class, namespace and function declaration while a source compiles: at its
// beginning (begin true) and at its end, with the simple name, the kind (the class or namespace
// token, or the function kind) and the current line.
class CsCompilerCallback {
 public:
  virtual ~CsCompilerCallback() = default;
  virtual void on_class(bool /*begin*/, const char* /*name*/, int /*kind*/, int /*line*/) {}
  virtual void on_function(bool /*begin*/, const char* /*name*/, int /*kind*/, int /*line*/) {}
};

// The compiler state a machine holds; the compiler library installs the factory that makes it.
// Each compile entry answers a Function, or null for an empty source; syntax errors are script
// errors. A compile started while another one runs on the machine raises error 31.
class compiler {
 public:
  virtual ~compiler() = default;
  virtual int current_line() const = 0;
  virtual tool::wstring current_source_name() const = 0;
  // Compiles a function whose parameter names are the Strings vm->arg(first) .. and whose body
  // is the last of the n; a non-function value on failure.
  virtual value compile_function(VM* vm, int first, int n) = 0;
  // A whole source as a module body; the Function lives in `scope`'s namespace (the machine's
  // current namespace when the scope has none). In template mode the source begins as text and
  // "<%" ... "%>" switch between text and code.
  virtual value compile_stream(CsScope* scope, stream* s, bool template_mode, int start_line) = 0;
  // A function of the given parameter names whose body is the source.
  virtual value compile_function_source(stream* s, const std::vector<tool::wstring>& params,
                                        int start_line) = 0;
  // One data expression: literals only, bare names are symbols.
  virtual value compile_data(stream* s) = 0;
  // Debug mode: LINE opcodes, and debug and assert statements compiled instead of skipped.
  virtual void set_debug_mode(bool on) = 0;
  // Installs a callback (null: none); answers the one it replaces.
  virtual CsCompilerCallback* set_callback(CsCompilerCallback* cb) = 0;
};
using compiler_factory = compiler* (*)(VM* vm);
void set_compiler_factory(compiler_factory f);

// Libraries of further built-in classes register an installer once; every machine built
// afterwards runs the installers, in registration order, at the end of its class setup.
using class_installer = void (*)(VM* vm);
void add_class_installer(class_installer f);

// A saved machine state: a native call boundary (handler −1) or a `try` handler (the code
// offset of its catch). Stack positions are kept as distances from the stack base.
struct state_record {
  value root_ns = UNDEFINED_VALUE;
  value ns = UNDEFINED_VALUE;
  value env = UNDEFINED_VALUE;
  value code = 0;
  uint64_t top = 0;
  uint64_t frame = 0;
  uint64_t args_frame = 0;
  int32_t argc = 0;
  uint32_t pc_offset = 0;
  int32_t handler = -1;
  size_t scope_depth = 0;
  state_record* next = nullptr;
};

// A task's values for the collector; the machine embeds its main task.
class Exec {
 public:
  virtual ~Exec();
  virtual void forward(VM* vm);
  value task_value = NULL_VALUE;
  bool suspended = false;
  // Saved states, newest first: `try` handlers (heap records) and native call boundaries.
  state_record* records = nullptr;
  int handler_count = 0;
};

// What the interpreter library installs so that raised errors carry an Error value with the
// stack trace: building that value into the accumulator, and writing the current trace.
struct error_hooks {
  void (*make_error)(VM* vm, int code, const std::u16string& message);
  void (*print_trace)(VM* vm, stream* out);
};
void set_error_hooks(const error_hooks* hooks);

// A scope: the namespace native code runs script in, and the one it replaced.
class CsScope {
 public:
  CsScope(VM* vm, value ns, uint32_t flags = 0) : vm(vm), ns(ns), flags(flags) {}
  virtual bool set_var(value /*name*/, value /*val*/) { return false; }
  virtual bool get_var(value /*name*/, value* /*val*/) { return false; }
  virtual ~CsScope() = default;
  // The machine's compile entries run for this scope (error 29 when the machine has no compiler).
  value compile_stream(stream* s, bool template_mode = false, int start_line = 1);
  value compile_function(stream* s, const std::vector<tool::wstring>& params, int start_line = 1);
  value compile_data_expression(stream* s);
  VM* vm;
  value ns;
  value replaced = UNDEFINED_VALUE;
  uint32_t flags;
};

// Scope flags: 1 lenient (a missing name reads as void, an assignment adds it); 2 asked first,
// before any namespace (a debugger's scope over a stopped frame).
enum : uint32_t { scope_lenient = 1, scope_asked_first = 2 };

// Pushes itself on the scope stack with the namespace current; restores the saved namespace.
class auto_scope : public CsScope {
 public:
  auto_scope(VM* vm, value ns, uint32_t flags = 0);
  ~auto_scope() override;
  auto_scope(const auto_scope&) = delete;
  auto_scope& operator=(const auto_scope&) = delete;
};

// The machine that the calling thread uses, or null.
VM* current_vm();

// Feature bits a machine may be given.
enum : uint32_t {
  feature_file_io = 1,
  feature_socket_io = 2,
  feature_eval = 4,
  feature_sys_info = 8,
};
void set_default_features(uint32_t bits);

class VM : public loader, public tool::resource_x<VM> {
 public:
  static constexpr size_t stack_words = 65536;

  VM();
  ~VM() override;
  VM(const VM&) = delete;
  VM& operator=(const VM&) = delete;

  // ---- Heap (heap.cpp)
  // Zero-filled object memory tagged 8; the caller writes the type record. Raises error 1.
  value allocate(size_t bytes);
  gc_stats collect_garbage();
  gc_stats collect_and_resize(int64_t ratio);
  value gc_move_object(value v);
  void* alloc_block(size_t bytes);  // zero-filled; throws std::bad_alloc
  void free_block(void* block);
  bool is_collecting() const { return collecting; }
  // True while the heap verifier walks the heap through the scan slots: they must not change it.
  bool is_verifying() const { return verifying; }
  // Gives back the tail of the object just moved (an array's storage copies only its length).
  void trim_last_move(uint64_t bytes) { current->free -= bytes; }
  uint32_t collection_count() const { return collections; }
  const heap_space* current_space() const { return current; }
  const heap_space* spare_space() const { return spare; }
  // Set while the value of a raised error is built: at the space limit it may take the space a
  // nearly full heap has left, so that "Insufficient memory" reaches the script as an error.
  bool building_error_value = false;
  // Every allocation collects first; also set by the environment variable VKS_GC_STRESS=1.
  void set_stress(bool on) { stress = on; }
  bool stress_mode() const { return stress; }
  // A cap on the space size in bytes (0: none), for fuzz targets.
  void set_heap_limit(uint64_t bytes) { heap_limit = bytes; }
  // The most one object or native buffer made for script may take: the limit, or the cap.
  uint64_t object_limit() const {
    return heap_limit && heap_limit < heap_size_cap ? heap_limit : heap_size_cap;
  }
  // Walks the current space; false (and a line on stderr) when a word or record is wrong.
  bool verify_heap();
  // Host root hook: called with the machine during every collection.
  void set_host_roots(void (*fn)(VM*, void*), void* param) {
    host_roots = fn;
    host_roots_param = param;
  }
  void add_native_instance(value v);
  void add_shared_buffer(value v);

  // ---- Root frames and pins (roots.cpp)
  void push_root(value* slot) { root_frames.push_back(slot); }
  void pop_roots(int n);
  tool::critical_section& lock() { return guard; }

  // ---- Errors
  [[noreturn]] void throw_error(int code, ...);
  // A native setter that cannot raise leaves its message here; raised as error 32 after it.
  void set_pending_error(const std::u16string& text) { pending_error = text; }
  void raise_pending_error();
  // Raises error 2 when the native stack is nearly used up or script calls from native code
  // nest too deeply; native code that recurses per level of a value calls it at every level.
  void check_native_stack();
  // The message of the last error raised.
  const std::u16string& error_message() const { return last_message; }
  int current_line() const;
  tool::wstring current_source_name() const;
  // Writes "WARNING:" and the text, then the stack trace, to the error stream; the run goes on.
  void warning(const char16_t* text);

  // ---- Value stack
  void push(value v) {
    if (top <= stack_limit) throw_error(err_stack_overflow);
    *--top = v;
  }
  value pop() { return *top++; }
  void drop(size_t n) { top += n; }
  value& at_top(size_t i = 0) { return top[i]; }
  // Error 2 when n more words do not fit.
  void check_room(size_t n) {
    if (size_t(top - stack_limit) < n) throw_error(err_stack_overflow);
  }
  size_t stack_depth() const { return size_t(stack_base - top); }
  // Distances from the base keep saved positions valid however the stack is addressed.
  uint64_t stack_distance(const value* pos) const { return uint64_t(stack_base - pos) + 1; }
  value* stack_position(uint64_t distance) { return distance ? stack_base - distance + 1 : nullptr; }
  // Word i of the current call's argument frame: 1 `this`, 2 the super slot, 3 and up arguments.
  value* arg(int i) { return args_frame - i; }
  int arg_count() const { return argc; }
  // Native code that builds a call block itself sets the argument frame on it and restores the
  // caller's frame and stack top afterwards.
  void set_call_frame(value* block, int count) {
    args_frame = block;
    argc = count;
  }
  void restore_call_frame(value* saved_top, value* saved_frame, int saved_argc) {
    top = saved_top;
    args_frame = saved_frame;
    argc = saved_argc;
  }
  // Calls a native function as the interpreter does: a call block of callee, `this`, the super
  // slot and the arguments, the argument frame set on it, restored after.
  value call_native(value callee, value self, const value* args, int n);

  // ---- Scopes and namespaces
  CsScope* current_scope();
  // The scope stack, outermost (the base scope, 0) to innermost.
  size_t scope_count() const { return scopes.size(); }
  CsScope* scope_at(size_t i) const { return scopes[i]; }
  value current_namespace() {
    return ns_register != UNDEFINED_VALUE ? ns_register : current_scope()->ns;
  }
  value global_namespace() const { return global_ns; }

  // ---- Registration (native.cpp)
  void add_methods(value* cls, native_method_def* methods);
  void add_properties(value* cls, native_property_def* props);
  void add_constants(value* cls, const constant_def* constants);
  dispatch* new_type_record(const char* name);
  dispatch* define_native_type(const char* name, native_method_def* methods,
                               native_property_def* props, const constant_def* constants);
  dispatch* define_native_class(const char* name, native_method_def* methods,
                                native_property_def* props, const constant_def* constants);
  value define_type_class(const char* name, dispatch* record);
  value new_native_object(dispatch* record);
  dispatch* type_record() const { return type_dispatch; }
  dispatch* runtime_types() const { return type_list; }
  bool is_known_record(const dispatch* d) const;
  compiler* compiler_state() const { return cc; }

  // ---- Objects (object.cpp), vectors (vectors.cpp), strings (string.cpp), bytes, functions
  value new_object(value cls);
  value new_class(value parent, value name);
  value new_namespace(value parent, value name, value cls);
  value namespace_of(value cls, value name);
  value new_vector(size_t n, dispatch* record);
  value new_value_list(size_t n);
  value new_array(size_t n);
  value new_tuple(size_t n, value tag);
  // Tuples the runtime makes for its own records: three values under a symbol tag, a colour
  // given as a value (tag "color"), and a change record (tag "notification": kind, object,
  // key or start, value or end, old value, next record).
  value new_tuple3(const char* tag, value a, value b, value c);
  value new_color_tuple(value v);
  value new_notification(value kind, value obj, value key, value val, value old, value next);
  value new_string(const char16_t* chars, size_t n);
  value new_string(tool::slice<char16_t> s) { return new_string(s.start, s.length); }
  value new_string_cstr(const char* utf8);
  // count copies of one code unit.
  value new_string_filled(char16_t c, size_t count);
  // The units of s from start (clamped to its length) for count units (clamped to the end).
  value new_substring(value s, uint32_t start, uint32_t count);
  // A String of left's units then right's. When left ends an append buffer with room, right's
  // units go into the buffer past left's; else an append (`+=`), or a concatenation to an
  // appended left, of 32 units or more starts a buffer of twice the combined length; else the
  // result is allocated once at the combined length. Either way neither operand changes.
  value concat_strings(value left, value right, bool append = false);
  // s itself when its units end with a NUL, else a plain copy of it (see string_terminated).
  value terminated_string(value s);
  // The text of String s before or after the first (or last) occurrence of sep, an integer
  // code unit or a String: a head without sep is s, a tail empty; other separators error 6.
  value string_head(value s, value sep);
  value string_tail(value s, value sep);
  value string_head_last(value s, value sep);
  value string_tail_last(value s, value sep);
  value new_bytes(const uint8_t* data, size_t n);
  value new_bytes_shared(const tool::array<uint8_t>& buffer);
  value new_closure(value code, value env, value ns);
  value new_property_function(value code, value env, value ns);
  value new_compiled_code(size_t literals, value full_name, value params, value bytecode,
                          value lines);
  bool set_prop(value obj, value key, value val);
  // Stores a prototype link: undefined and null as they are, anything else must be an object
  // whose chain does not lead back to obj (error 31).
  void set_prototype(value obj, value proto);
  // Reports a change of obj to its observer (a function or an Array of functions) through the
  // installed notifier; kinds 0 add, 1 update, 2 delete, 3–5 the range kinds of arrays.
  void notify_observers(value observer, value obj, value key, value val, value old, int kind);
  using change_notifier = void (*)(VM* vm, value observer, value obj, value key, value val,
                                   value old, int kind);
  void set_change_notifier(change_notifier f) { notifier = f; }

  // ---- Virtual operations (slot order)
  tool::wstring resolve_url(const tool::wstring& base, const tool::wstring& relative) override;
  stream* open_source(const tool::wstring& url, bool text) override;
  virtual void forward_roots() {}
  // Runs after every collection, once it is over (outside it: allocating here may collect).
  virtual void after_collection() {}
  virtual bool has_debug_output() { return false; }
  virtual bool debug_log(const value* /*values*/, int /*n*/, const char* /*label*/,
                         int /*position*/, bool /*flag*/) {
    return false;
  }
  tool::wstring loader_resolve_url(const tool::wstring& base, const tool::wstring& relative) {
    return the_loader->resolve_url(base, relative);
  }
  stream* loader_open_source(const tool::wstring& url, bool text) {
    return the_loader->open_source(url, text);
  }
  virtual bool post_call(std::function<void()> fn);
  // Runs fn on the machine's thread: at once when the caller's current machine is this one,
  // else posted to the machine thread's dispatcher while the caller waits; true when it ran
  // at once.
  virtual bool run_sync(std::function<void()> fn);
  virtual int pixels_per_inch() { return 96; }
  virtual bool color_of(value /*v*/, uint32_t* /*out*/) { return false; }
  virtual bool reserved_slot() { return false; }
  virtual tool::wstring locale_name() { return tool::wstring(); }
  // The engine value of a native object of a binding; undefined when it stands for none.
  virtual tool::value unwrap_native_object(value /*v*/) { return tool::value(); }
  // A script object for an engine resource of a binding; null when none applies.
  virtual value wrap_engine_object(const tool::value& /*v*/) { return NULL_VALUE; }
  // Whether code running now may use one of the feature bits: the machine's flags, unless a
  // machine that knows where the running code came from narrows them.
  virtual bool feature_allowed(uint32_t mask) { return (features & mask) != 0; }

  // ---- Streams
  stream* open_file_stream(const tool::wstring& path, const char* mode);

  // Live tag, 0xAFED while the machine exists.
  uint32_t live_tag = 0xAFED;
  uint32_t features;
  loader* the_loader = this;
  // The URL of the source being loaded, against which included URLs resolve.
  tool::wstring source_url;
  // The URLs (symbols) whose import is running, outermost first: importing one again is a cycle.
  std::vector<value> import_chain;

  // Interpreter registers (owned by the interpreter; forwarded here). `frame` is the innermost
  // frame record on the value stack, null when none.
  value* frame = nullptr;
  // Steps left in the current stretch of backward branches and calls (negative: none) and the
  // instruction budget beyond it (negative: none); `budget_spent` tells that an exit came from
  // the budget (vks/interp/watchdog.h).
  int64_t budget = -1;
  int64_t budget_left = -1;
  bool budget_spent = false;
  // The time limit: whether this machine's outermost calls are timed, the running call's
  // deadline (nanoseconds of the thread's processor time, 0: none), and whether it has passed.
  bool watched = false;
  bool time_exceeded = false;
  int64_t deadline_ns = 0;
  // Nesting of interpreter runs on the native stack.
  int native_depth = 0;
  value code = 0;
  const uint8_t* code_base = nullptr;
  const uint8_t* pc = nullptr;
  value env = UNDEFINED_VALUE;
  value ns_register = UNDEFINED_VALUE;
  value accumulator = VOID_VALUE;
  value registers[2] = {UNDEFINED_VALUE, UNDEFINED_VALUE};
  // The last global name that read as missing, with the code, the offset after its GREF, the
  // stack slot the next push fills and the collection count (a collection moves the code): a
  // call of that slot names it in its error.
  struct missed_global {
    value name = 0;  // a symbol
    value code = 0;  // compared only, never dereferenced
    uint32_t after = 0;
    const value* slot = nullptr;
    uint32_t collections = 0;
  } missed;
  // The called expression that the next trace's first frame names (a symbol), or 0.
  value failed_callee = 0;
  // Bumped whenever a name is added to or removed from a namespace, a class or any hashed store,
  // and when an object's parent changes: global lookups remembered before it are stale.
  uint32_t names_epoch = 1;
  // Global names found on the namespace chain: (start, name) to (namespace, record), valid for
  // one epoch and one collection count (the words move). Words only compared or forwarded by
  // nothing: a stale entry is never read.
  struct global_lookup {
    value start = 0, name = 0, holder = 0, record = 0;
    uint32_t epoch = 0, collections = 0;
  };
  static constexpr unsigned global_lookup_slots = 256;
  global_lookup global_lookups[global_lookup_slots];
  // Members found above a plain object on a chain of classes: (the object's parent, key) to
  // (class, record), valid for one epoch and one collection count like the global lookups.
  struct member_lookup {
    value proto = 0, key = 0, holder = 0, record = 0;
    uint32_t epoch = 0, collections = 0;
  };
  static constexpr unsigned member_lookup_slots = 256;
  member_lookup member_lookups[member_lookup_slots];

  // Class objects of the built-in types.
  value global_ns = 0;
  value object_class = 0, class_class = 0, array_class = 0, tuple_class = 0, function_class = 0,
        property_class = 0, symbol_class = 0, string_class = 0, error_class = 0,
        integer_class = 0, color_class = 0, length_class = 0, angle_class = 0,
        duration_class = 0, float_class = 0, bytes_class = 0;

  // The attached debugger, counted, or null: the interpreter then calls nothing.
  tool::handle<debug_hooks> debugger;
  // The last identity given to a heap object (`VM.entityId`); identities start at 1.
  uint32_t entity_counter = 0;
  // The function an error that no script handler caught is reported to, or undefined.
  value unhandled_handler = UNDEFINED_VALUE;

  stream* std_in = nullptr;
  stream* std_out = nullptr;
  stream* std_err = nullptr;
  Exec main_task;
  Exec* task = &main_task;
  // The deferred-work queues; their entries are forwarded as roots.
  std::vector<value> deferred[3];

 private:
  friend class interpreter;
  friend class protector_t;
  friend class pinned_value;
  friend class gc_callback;
  friend class auto_scope;
  friend value gc_copy_value(VM* vm, value v);

  // The largest space: the limit or the cap, with error_headroom more while an error's value is
  // built.
  uint64_t space_limit() const;
  heap_space* new_space(uint64_t bytes);
  void free_space(heap_space* s);
  bool fits(size_t n) const { return n < size_t(current->limit - current->free); }
  value place(size_t n);
  void grow(uint64_t new_size);
  void forward_all_roots();
  void finalize_space(heap_space* s);
  void release_buffers(heap_space* s);
  void verify_word(value v);
  void build_classes();
  void make_type_record();

  // Heap
  heap_space* current = nullptr;
  heap_space* spare = nullptr;
  uint64_t growth_step = heap_growth_step;
  uint64_t heap_limit = 0;
  bool collecting = false;
  bool stress = false;
  bool verifying = false;
  bool verify_failed = false;
  uint32_t collections = 0;
  uint64_t block_bytes = 0;
  uint64_t block_count = 0;
  std::vector<value*> root_frames;
  pinned_value pinned_sentinel;
  std::vector<gc_callback*> callbacks;
  void (*host_roots)(VM*, void*) = nullptr;
  void* host_roots_param = nullptr;
  tool::critical_section guard;

  // Stack
  value* stack_block = nullptr;
  value* stack_limit = nullptr;
  value* stack_base = nullptr;
  value* top = nullptr;
  value* args_frame = nullptr;
  int argc = 0;

  std::vector<CsScope*> scopes;
  CsScope* base_scope = nullptr;
  dispatch* type_dispatch = nullptr;  // the "Type" record
  dispatch* type_list = nullptr;      // every run-time record of this machine
  compiler* cc = nullptr;
  tool::async::dispatch* owner = nullptr;
  std::u16string last_message;
  std::u16string pending_error;
  change_notifier notifier = nullptr;
};

// The multiple-result list of two, three or four values, each held across the allocation.
value make_value_list2(VM* vm, value a, value b);
value make_value_list3(VM* vm, value a, value b, value c);
value make_value_list4(VM* vm, value a, value b, value c, value d);

}  // namespace vks
