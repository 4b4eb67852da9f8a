// The script machine: construction in its fixed order, destruction, the value stack, scopes, the
// per-thread current machine, error raising and the default virtual operations.
#include "vks/runtime/vm.h"

#include "vks/runtime/value_printer.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tool/async/dispatch.h"
#include "tool/url.h"
#include "vks/runtime/function.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

thread_local VM* thread_vm = nullptr;
compiler_factory the_compiler_factory = nullptr;
std::atomic<uint32_t> default_features{0};

[[noreturn]] void out_of_memory() {
  std::fputs("not enough memory\n", stderr);
  std::abort();
}

CsScope empty_scope(nullptr, UNDEFINED_VALUE);

}  // namespace

VM* current_vm() { return thread_vm; }
void set_compiler_factory(compiler_factory f) { the_compiler_factory = f; }
void set_default_features(uint32_t bits) { default_features = bits; }

namespace {
std::mutex installers_lock;
std::vector<class_installer>& installers() {
  static std::vector<class_installer> list;
  return list;
}
}  // namespace

void add_class_installer(class_installer f) {
  std::lock_guard<std::mutex> hold(installers_lock);
  if (std::find(installers().begin(), installers().end(), f) == installers().end())
    installers().push_back(f);
}

namespace {
const error_hooks* the_error_hooks = nullptr;
}  // namespace

void set_error_hooks(const error_hooks* hooks) { the_error_hooks = hooks; }

Exec::~Exec() {
  // Handler records are owned by the task; boundary records live in their native callers.
  while (records) {
    state_record* r = records;
    records = r->next;
    if (r->handler >= 0) delete r;
  }
}

void Exec::forward(VM* vm) {
  gc_forward(vm, task_value);
  for (state_record* r = records; r; r = r->next) {
    gc_forward(vm, r->root_ns);
    gc_forward(vm, r->ns);
    gc_forward(vm, r->env);
    if (r->code) gc_forward(vm, r->code);
  }
}

// ---- Construction

VM::VM() : features(default_features.load()) {
  // 1. Lock, main task, accumulator, growth step, loader and pinned sentinel are initialised
  // above; take a reference to this thread's dispatcher.
  pinned_sentinel.next_ = pinned_sentinel.prev_ = &pinned_sentinel;
  pinned_sentinel.vm_ = this;
  owner = tool::async::dispatch::current();
  if (owner) owner->add_ref();
  if (const char* env_stress = std::getenv("VKS_GC_STRESS"))
    stress = env_stress[0] == '1';
  // 2. Spaces and the value stack.
  current = new_space(initial_space_size);
  spare = new_space(initial_space_size);
  if (!current || !spare) out_of_memory();
  try {
    stack_block = static_cast<value*>(alloc_block(stack_words * sizeof(value) + 4));
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
  stack_limit = stack_block;
  stack_base = stack_block + stack_words;
  top = stack_base;
  args_frame = stack_base;
  // 3. The global namespace and the base scope.
  global_ns = new_namespace(0, NULL_VALUE, UNDEFINED_VALUE);
  base_scope = new CsScope(this, global_ns);
  scopes.push_back(base_scope);
  // 4. Registers and the self-named constants.
  registers[0] = registers[1] = UNDEFINED_VALUE;
  for (value c : {UNDEFINED_VALUE, VOID_VALUE, TRUE_VALUE, FALSE_VALUE})
    object_define(this, global_ns, c, c);
  // Each holds itself: `void` too, which a property store would otherwise turn into undefined.
  vector_item(find_property(this, global_ns, VOID_VALUE), pt_value) = VOID_VALUE;
  // 5. Reset the stack and the registers.
  top = stack_base;
  accumulator = VOID_VALUE;
  env = UNDEFINED_VALUE;
  ns_register = UNDEFINED_VALUE;
  code = 0;
  // 6. The built-in classes.
  try {
    build_classes();
  } catch (const script_exception&) {
    throw script_exception{err_memory};
  }
  // 7. Standard streams read nothing and write nothing until a view binds real ones.
  std_in = std_out = std_err = blackhole_stream::instance();
  // 9. The compiler state, when a compiler library is linked in.
  if (the_compiler_factory) cc = the_compiler_factory(this);
  // 10. The thread's current machine.
  if (!thread_vm) thread_vm = this;
}

void VM::build_classes() {
  value ns = global_ns;
  protector_t hold(this, ns);
  make_type_record();  // every class object below is a Type instance
  object_class = new_class(UNDEFINED_VALUE, symbol_of("Object"));
  object_define(this, global_ns, symbol_of("Object"), object_class);
  class_class = define_type_class("Class", &class_dispatch);
  object_define(this, global_ns, symbol_of("Type"), type_dispatch->class_value);
  function_class = define_type_class("Function", &function_dispatch);
  add_methods(&function_class, function_class_methods());
  add_properties(&function_class, function_class_properties());
  property_class = define_type_class("Property", &property_dispatch);
  array_class = define_type_class("Array", &array_dispatch);
  tuple_class = define_type_class("Tuple", &tuple_dispatch);
  symbol_class = define_type_class("Symbol", &symbol_dispatch);
  add_methods(&symbol_class, symbol_class_methods());
  string_class = define_type_class("String", &string_dispatch);
  integer_class = define_type_class("Integer", &integer_dispatch);
  color_class = define_type_class("Color", &color_dispatch);
  length_class = define_type_class("Length", &length_dispatch);
  angle_class = define_type_class("Angle", &angle_dispatch);
  duration_class = define_type_class("Duration", &duration_dispatch);
  bytes_class = define_type_class("Bytes", &bytes_dispatch);
  float_class = define_type_class("Float", &float_dispatch);
  define_type_class("CObject", &native_object_dispatch);
  define_type_class("CMethod", &native_function_dispatch);
  define_type_class("CFunctor", &native_functor_dispatch);
  define_type_class("CProperty", &native_property_dispatch);
  define_type_class("CompiledCode", &compiled_code_dispatch);
  std::vector<class_installer> run;
  {
    std::lock_guard<std::mutex> hold(installers_lock);
    run = installers();
  }
  for (class_installer f : run) f(this);
}

// ---- Destruction

VM::~VM() {
  tool::critical_section::lock hold(guard);
  for (size_t i = callbacks.size(); i-- > 0;) callbacks[i]->detach();
  callbacks.clear();
  if (thread_vm == this) thread_vm = nullptr;
  delete cc;
  cc = nullptr;
  task = &main_task;
  finalize_space(current);
  release_buffers(current);
  // Pinned nodes outlive the machine as empty nodes: unpinning them is then a no-op.
  for (pinned_value* p = pinned_sentinel.next_; p != &pinned_sentinel;) {
    pinned_value* next = p->next_;
    p->val_ = 0;
    p->vm_ = nullptr;
    p->next_ = p->prev_ = nullptr;
    p = next;
  }
  pinned_sentinel.next_ = pinned_sentinel.prev_ = nullptr;
  pinned_sentinel.vm_ = nullptr;
  free_space(current);
  free_space(spare);
  free_block(stack_block);
  while (type_list) {
    dispatch* next = type_list->next_type;
    free_block(type_list);
    type_list = next;
  }
  delete base_scope;
  if (owner) owner->release();
  live_tag = 0;
}

// ---- Errors

namespace {

void append_ascii(std::u16string& out, const char* s) {
  tool::wstring w(tool::chars(s ? s : "<NULL>", s ? std::strlen(s) : 6));
  out.append(w.c_str(), w.length());
}

}  // namespace

[[noreturn]] void VM::throw_error(int code, ...) {
  if (code == err_stack_overflow) {
    // Nothing is allocated on the script heap: the stack may be full and so may the heap.
    last_message = u"Stack overflow";
    std_err->put_str("Stack overflow!\n");
    if (the_error_hooks) the_error_hooks->print_trace(this, std_err);
    std_err->put_str("\n");
    accumulator = NULL_VALUE;
    throw script_exception{code};
  }
  const char* tmpl = error_template(code);
  std::u16string text;
  va_list ap;
  va_start(ap, code);
  for (const char* p = tmpl ? tmpl : "Unknown error"; *p; ++p) {
    if (*p != '%' || !p[1]) {
      text.push_back(char16_t(static_cast<unsigned char>(*p)));
      continue;
    }
    switch (*++p) {
      case 'V':
      case 'v':
      case 'a': {
        // %V: the type name and the source form; %a: an Array's items in source form; %v: the
        // plain form.
        value v = va_arg(ap, value);
        if (is_symbol(v) && v != NAN_VALUE && v != INF_VALUE) {
          text += symbol_name(v);
        } else if (*p == 'v') {
          tool::wstring w = print_to_string(this, v);
          text.append(w.c_str(), w.length());
        } else if (*p == 'a' && is_array(v)) {
          for (uint32_t i = 0; i < array_length(v); ++i) {
            if (i) text.push_back(u' ');
            tool::wstring w = source_text(this, vector_item(word_at(v, aw_items), i), true);
            text.append(w.c_str(), w.length());
          }
        } else {
          append_ascii(text, dispatch_of(v)->name);
          text.push_back(u'(');
          tool::wstring w = source_text(this, v, true);
          text.append(w.c_str(), w.length());
          text.push_back(u')');
        }
        break;
      }
      case 's': append_ascii(text, va_arg(ap, const char*)); break;
      case 'S': {
        // Control characters and spaces print as spaces, so a message stays on one line.
        const char16_t* s = va_arg(ap, const char16_t*);
        for (; s && *s; ++s) text.push_back(*s < 33 ? u' ' : *s);
        break;
      }
      case 'i':
      case 'd': append_ascii(text, std::to_string(va_arg(ap, int)).c_str()); break;
      case 'b': {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%02x", unsigned(va_arg(ap, int)));
        append_ascii(text, hex);
        break;
      }
      case 'L': append_ascii(text, std::to_string(current_line()).c_str()); break;
      case 'M': {
        tool::wstring w = current_source_name();
        text.append(w.c_str(), w.length());
        break;
      }
      default: break;  // an unknown placeholder vanishes
    }
  }
  va_end(ap);
  last_message = text;
  if (the_error_hooks) the_error_hooks->make_error(this, code, text);
  throw script_exception{code};
}

namespace {
thread_local uintptr_t native_stack_low = 0;
thread_local size_t native_stack_margin = 0;
}  // namespace

void VM::check_native_stack() {
  if (!native_stack_low) {
    pthread_attr_t attr;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstack(&attr, &low, &size);
      pthread_attr_destroy(&attr);
    }
    if (!low) return;
    native_stack_low = uintptr_t(low);
    // A quarter of the stack, kept between 128 KiB and 1 MiB, is left for the error's path.
    native_stack_margin = std::min<size_t>(std::max<size_t>(size / 4, 128 * 1024), 1024 * 1024);
  }
  uintptr_t here = uintptr_t(__builtin_frame_address(0));
  if (here < native_stack_low + native_stack_margin) throw_error(err_stack_overflow);
}

void VM::warning(const char16_t* text) {
  std::u16string line = u"WARNING:";
  for (; text && *text; ++text) line.push_back(*text < 33 ? u' ' : *text);
  line += u"\n";
  std_err->put_chars(line.data(), line.size());
  if (the_error_hooks) the_error_hooks->print_trace(this, std_err);
  std_err->put_str("\n");
}

void VM::raise_pending_error() {
  if (pending_error.empty()) return;
  std::u16string text;
  text.swap(pending_error);
  throw_error(err_pending, text.c_str());
}

int VM::current_line() const { return cc ? cc->current_line() : 0; }
tool::wstring VM::current_source_name() const {
  return cc ? cc->current_source_name() : tool::wstring();
}

// ---- Value stack

value VM::call_native(value callee, value self, const value* args, int n) {
  check_room(size_t(n) + 3);
  value* saved_frame = args_frame;
  int saved_argc = argc;
  value* saved_top = top;
  push(callee);
  value* frame = top;
  push(self);
  push(UNDEFINED_VALUE);
  for (int i = 0; i < n; ++i) push(args[i]);
  struct restore {
    VM* vm;
    value* frame;
    int argc;
    value* top;
    ~restore() {
      vm->args_frame = frame;
      vm->argc = argc;
      vm->top = top;
    }
  } undo{this, saved_frame, saved_argc, saved_top};
  args_frame = frame;
  argc = n + 2;
  auto* m = static_cast<native_method_def*>(ptr_of(callee));
  return m->fn(this, self, m->data);
}

// ---- Scopes

namespace {
compiler* compiler_of(VM* vm) {
  compiler* c = vm->compiler_state();
  if (!c) vm->throw_error(err_not_available, "compile");
  return c;
}
}  // namespace

value CsScope::compile_stream(stream* s, bool template_mode, int start_line) {
  return compiler_of(vm)->compile_stream(this, s, template_mode, start_line);
}

value CsScope::compile_function(stream* s, const std::vector<tool::wstring>& params,
                                int start_line) {
  return compiler_of(vm)->compile_function_source(s, params, start_line);
}

value CsScope::compile_data_expression(stream* s) { return compiler_of(vm)->compile_data(s); }

auto_scope::auto_scope(VM* vm, value ns, uint32_t flags) : CsScope(vm, ns, flags) {
  replaced = vm->ns_register;
  vm->ns_register = ns;
  vm->scopes.push_back(this);
}

auto_scope::~auto_scope() {
  if (!vm->scopes.empty()) vm->scopes.pop_back();
  vm->ns_register = replaced;
}

CsScope* VM::current_scope() { return scopes.empty() ? &empty_scope : scopes.back(); }

// ---- Default virtual operations

tool::wstring loader::resolve_url(const tool::wstring& base, const tool::wstring& relative) {
  tool::string rel_text(relative.view()), base_text(base.view());
  tool::url target(rel_text.view());
  if (!target.is_absolute() && !base.is_empty()) target.absolute(tool::url(base_text.view()));
  return tool::wstring(target.to_string().view());
}

stream* loader::open_source(const tool::wstring& url, bool text) {
  if (VM* vm = dynamic_cast<VM*>(this)) return vm->open_file_stream(url, text ? "ru" : "rb");
  return nullptr;
}

tool::wstring VM::resolve_url(const tool::wstring& base, const tool::wstring& relative) {
  return loader::resolve_url(base, relative);
}

stream* VM::open_source(const tool::wstring& url, bool text) {
  return open_file_stream(url, text ? "ru" : "rb");
}

bool VM::post_call(std::function<void()> fn) {
  tool::async::dispatch::post(owner, std::move(fn), false);
  return false;
}

bool VM::run_sync(std::function<void()> fn) {
  if (thread_vm == this) {
    fn();
    return true;
  }
  tool::async::dispatch::post(owner, std::move(fn), true);
  return false;
}

}  // namespace vks
