// The Error class and the values raised errors carry, stack traces of the current position and
// the call frames, warnings, the unhandled-error report and installing the interpreter.
#include <mutex>
#include <string>

#include "vks/interp/builtin_members.h"
#include "vks/interp/environment.h"
#include "vks/interp/event_handlers.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/interpreter_internal.h"
#include "vks/interp/object_class.h"
#include "vks/interp/report.h"
#include "vks/interp/string_class.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"

namespace vks {

extern dispatch spread_proxy_dispatch;

namespace {

// Error: type, header, then name, message, stackTrace, id and data; 64 bytes.
enum : unsigned { ew_name = 2, ew_message, ew_trace, ew_id, ew_data, error_words = 8 };

size_t error_size(value) { return error_words * 8; }
void scan_error(VM* vm, value e) {
  for (unsigned w = ew_name; w <= ew_data; ++w) gc_forward(vm, word_at(e, w));
}
bool error_get(VM* vm, value* e, value key, value* out) {
  return vm->error_class && get_class_member(vm, vm->error_class, *e, key, out);
}
bool error_set(VM* vm, value e, value key, value val) {
  return vm->error_class && set_class_member(vm, vm->error_class, e, key, val);
}

value make_error_object(VM* vm, value name, value message, value trace, value id, value data) {
  protector_t hold(vm, name, message, trace, id);
  protector_t hold_data(vm, data);
  value e = vm->allocate(error_words * 8);
  word_at(e, 0) = reinterpret_cast<value>(&error_dispatch);
  word_at(e, ew_name) = name;
  word_at(e, ew_message) = message;
  word_at(e, ew_trace) = trace;
  word_at(e, ew_id) = id;
  word_at(e, ew_data) = data;
  return e;
}

value construct_error(VM* vm, value) {
  return make_error_object(vm, symbol_of("Error"), UNDEFINED_VALUE, UNDEFINED_VALUE,
                           int_value(0), UNDEFINED_VALUE);
}

bool print_error(VM* vm, value e, stream* out, int) {
  return out->print_value(vm, word_at(e, ew_name)) && out->put_str(": ") &&
         out->print_value(vm, word_at(e, ew_message)) && out->put_str("\n") &&
         out->print_value(vm, word_at(e, ew_trace)) && out->put_str("\n");
}

value trace_text(VM* vm) {
  string_stream s;
  print_stack_trace(vm, &s);
  tool::wstring text = s.to_string();
  return vm->new_string(text.view());
}

value new_error(VM* vm, int code, value message, value data) {
  protector_t hold(vm, message, data);
  value trace = trace_text(vm);
  return make_error_object(vm, symbol_of("Error"), message, trace, int_value(code), data);
}

bool building_error = false;

void make_error_hook(VM* vm, int code, const std::u16string& message) {
  // An error raised while the value is built (memory) leaves null rather than recursing.
  if (building_error) {
    vm->accumulator = NULL_VALUE;
    return;
  }
  building_error = true;
  vm->building_error_value = true;
  struct reset {
    VM* vm;
    ~reset() { building_error = vm->building_error_value = false; }
  } clear{vm};
  try {
    value text = vm->new_string(message.data(), message.size());
    vm->accumulator = new_error(vm, code, text, UNDEFINED_VALUE);
  } catch (const script_exception&) {
    vm->accumulator = NULL_VALUE;
  }
}

void print_trace_hook(VM* vm, stream* out) { print_stack_trace(vm, out); }

const error_hooks hooks = {make_error_hook, print_trace_hook};

// `new Error(m)` leaves the object the class allocated as its result, so the constructor fills
// that object; called on anything else it makes a new Error.
value error_this(VM* vm, value self, value) {
  value message = UNDEFINED_VALUE;
  if (vm->arg_count() > 2) message = *vm->arg(3);
  if (!is_of(self, &error_dispatch)) return new_error(vm, err_thrown, message, UNDEFINED_VALUE);
  protector_t hold(vm, self, message);
  value trace = trace_text(vm);
  word_at(self, ew_message) = message;
  word_at(self, ew_trace) = trace;
  word_at(self, ew_id) = int_value(err_thrown);
  return self;
}

value self_error(VM* vm, value self) {
  if (!is_of(self, &error_dispatch)) vm->throw_error(err_type_expected, self, "Error");
  return self;
}

value error_to_string(VM* vm, value self, value) {
  self_error(vm, self);
  string_stream s;
  print_error(vm, self, &s, 0);
  tool::wstring text = s.to_string();
  return vm->new_string(text.view());
}

value get_name(VM* vm, value self, value) { return word_at(self_error(vm, self), ew_name); }
value get_message(VM* vm, value self, value) { return word_at(self_error(vm, self), ew_message); }
value get_trace(VM* vm, value self, value) { return word_at(self_error(vm, self), ew_trace); }
value get_id(VM* vm, value self, value) { return word_at(self_error(vm, self), ew_id); }
value get_data(VM* vm, value self, value) { return word_at(self_error(vm, self), ew_data); }
void set_data(VM* vm, value self, value val, value) {
  word_at(self_error(vm, self), ew_data) = val;
}

native_method_def error_methods[] = {VKS_METHOD("this", error_this),
                                     VKS_METHOD("toString", error_to_string),
                                     VKS_METHOD("toLocaleString", error_to_string),
                                     VKS_END_METHODS};
native_property_def error_properties[] = {
    VKS_PROPERTY("name", get_name, nullptr),   VKS_PROPERTY("message", get_message, nullptr),
    VKS_PROPERTY("id", get_id, nullptr),       VKS_PROPERTY("stackTrace", get_trace, nullptr),
    VKS_PROPERTY("data", get_data, set_data), VKS_END_PROPERTIES};

// ---- Stack traces

std::string text_of(VM* vm, value v) {
  if (v == UNDEFINED_VALUE || v == 0) return std::string();
  tool::wstring w = is_string(v) ? string_text(v) : print_to_string(vm, v);
  return std::string(tool::string(w.view()).c_str());
}

struct position {
  int line;
  value name;
  value file;
};

template <typename F>
void for_each_call_frame(VM* vm, F&& f) {
  for (value* fr = vm->frame; fr; fr = vm->stack_position(uint64_t(to_int(fr[fs_link])))) {
    if (to_int(fr[fs_kind]) == frame_block) continue;
    value code = fr[fs_code];
    uint32_t offset = uint32_t(fr[fs_pc_argc] & 0xFFFFFFFFu);
    if (!f(code, offset)) return;
  }
}

bool is_code(value c) { return c && is_of(c, &compiled_code_dispatch); }

position current(VM* vm) {
  if (!is_code(vm->code) || !vm->pc) return {0, UNDEFINED_VALUE, UNDEFINED_VALUE};
  uint32_t offset = uint32_t(vm->pc - vm->code_base);
  return {code_line_at(vm->code, offset ? offset - 1 : 0), vector_item(vm->code, ci_name),
          vector_item(vm->code, ci_source)};
}

}  // namespace

dispatch error_dispatch = {
    "Error", &error_dispatch, error_get, error_set, construct_error, print_error, error_size,
    [](VM* vm, value v) { return vm->gc_move_object(v); }, scan_error, word_hash, no_item,
    no_set_item, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
    nullptr};

int code_line_at(value code, uint32_t offset) {
  if (!is_code(code)) return 0;
  value lines = vector_item(code, ci_lines);
  if (!is_bytes(lines)) return 0;
  size_t pairs = bytes_length(lines) / 8;
  const uint8_t* p = bytes_data(lines);
  auto word = [p](size_t i) {
    return uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 |
           uint32_t(p[i + 3]) << 24;
  };
  for (size_t i = pairs >= 2 ? pairs - 1 : 0; i-- > 0;) {
    uint32_t at = word(i * 8 + 4), next = word(i * 8 + 12);
    if (at <= offset && offset <= next) return int(word(i * 8));
  }
  return 0;
}

namespace {

// One line of a trace: "\tat name (file(line))"; module code (no name, or named as its file) as
// "\tat (file(line))"; without a line "(file)", and without a file the name alone.
std::string trace_line(const std::string& name, const std::string& file, int line) {
  std::string where = file;
  if (line) where += "(" + std::to_string(line) + ")";
  if (file.empty()) return "\tat " + name + "\n";
  if (name.empty() || name == file) return "\tat (" + where + ")\n";
  return "\tat " + name + " (" + where + ")\n";
}

// The line of a call frame: its saved offset is that of the instruction after the call, which
// may already begin the next line.
int call_line(value code, uint32_t offset) { return code_line_at(code, offset ? offset - 1 : 0); }

}  // namespace

void print_stack_trace(VM* vm, stream* out) {
  if (is_code(vm->code)) {
    position here = current(vm);
    // A call of a missing global names the called expression in place of the running code.
    value name = vm->failed_callee ? vm->failed_callee : here.name;
    std::string file = text_of(vm, here.file);
    if (file.empty()) file = std::string(tool::string(vm->current_source_name().view()).c_str());
    out->put_str(trace_line(text_of(vm, name), file, here.line).c_str());
  }
  vm->failed_callee = 0;
  for_each_call_frame(vm, [&](value code, uint32_t offset) {
    if (!is_code(code)) return true;
    out->put_str(trace_line(text_of(vm, vector_item(code, ci_name)),
                            text_of(vm, vector_item(code, ci_source)), call_line(code, offset))
                     .c_str());
    return true;
  });
}

namespace {

value position_array(VM* vm, int line, value name, value file) {
  protector_t hold(vm, name, file);
  value a = vm->new_array(3);
  array_store(a, 0, int_value(line));
  array_store(a, 1, name);
  array_store(a, 2, line ? file : UNDEFINED_VALUE);
  return a;
}

}  // namespace

value stack_trace_array(VM* vm) {
  value list = vm->new_array(0);
  protector_t hold(vm, list);
  position here = current(vm);
  value entry = position_array(vm, here.line, here.name, here.file);
  array_push(vm, list, entry);
  // Frames are read into a native list first: building entries allocates.
  std::vector<std::pair<value, uint32_t>> frames;
  for_each_call_frame(vm, [&](value code, uint32_t offset) {
    if (is_code(code)) frames.emplace_back(code, offset);
    return frames.size() < 255;
  });
  GC_vector codes(vm);
  for (auto& f : frames) codes.items.push_back(f.first);
  for (size_t i = 0; i < frames.size(); ++i) {
    value code = codes.items[i];
    entry = position_array(vm, call_line(code, frames[i].second), vector_item(code, ci_name),
                           vector_item(code, ci_source));
    array_push(vm, list, entry);
  }
  return list;
}

value current_position(VM* vm) {
  position here = current(vm);
  protector_t hold(vm, here.name, here.file);
  value t = vm->new_tuple(3, UNDEFINED_VALUE);
  tuple_items(t)[0] = int_value(here.line);
  tuple_items(t)[1] = here.name;
  tuple_items(t)[2] = here.line ? here.file : UNDEFINED_VALUE;
  return t;
}

value make_error(VM* vm, int code, value message, value data) {
  return new_error(vm, code, message, data);
}

void warning(VM* vm, const char16_t* text) { vm->warning(text); }

void report_unhandled_exception(VM* vm, value handler) {
  value error = vm->accumulator;
  if (is_function(handler) || is_native_function(handler)) {
    protector_t hold(vm, error);
    value ns = is_function(handler) ? word_at(handler, fw_ns) : vm->current_namespace();
    try {
      auto_scope scope(vm, has_object_layout(ns) ? ns : vm->current_namespace());
      if (call_in_scope(vm, handler, &error, 1) == TRUE_VALUE) return;
    } catch (const script_exception&) {
      // A failing handler is swallowed; the error is printed below.
    }
  }
  vm->std_err->print_value(vm, error);
  vm->std_err->put_str("\n");
}

void install_interpreter(VM* vm) {
  static std::once_flag once;
  std::call_once(once, [] {
    register_environment_records();
    register_static_record(&spread_proxy_dispatch);
    register_static_record(&error_dispatch);
    set_script_caller(call_member_from_native);
    set_error_hooks(&hooks);
    object_dispatch.op = object_operator;
    class_dispatch.construct = construct_instance;
  });
  if (!vm->error_class) {
    vm->error_class = vm->define_type_class("Error", &error_dispatch);
    vm->add_methods(&vm->error_class, error_methods);
    vm->add_properties(&vm->error_class, error_properties);
    add_string_class_members(vm);
    add_object_class_members(vm);
    add_array_and_tuple_members(vm);
  }
}

}  // namespace vks
