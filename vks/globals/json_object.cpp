// The JSON object: stringify prints in the value printer's JSON form into a text stream kept
// under the machine's object limit (a larger text is error 1, however big the indent asked for);
// parse reads with the base library's extended JSON reader (bare words become symbols) and
// converts through one conversion context, reviving maps in the reviver's namespace.
#include <cstdint>
#include <string>

#include "tool/xjson.h"
#include "vks/bridge/bridge.h"
#include "vks/globals/globals.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/text_stream.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

bool is_function_like(value v) {
  dispatch* d = dispatch_of(v);
  return is_family(d, &function_dispatch) || is_family(d, &native_function_dispatch);
}

// The space argument: a String as it is, an Integer n as n spaces (0 or less: none).
void set_space(print_options& o, value space) {
  if (is_string(space)) {
    o.indent = tool::wstring(tool::wchars(string_data(space), string_length(space)));
    o.indent_repeat = 1;
  } else if (is_int(space) && to_int(space) > 0) {
    o.indent = tool::wstring(u" ");
    o.indent_repeat = uint64_t(to_int(space));
  }
}

value json_stringify(VM* vm, value, value) {
  // A stored key list is read before the arguments are taken, so no word goes stale.
  if (vm->arg_count() > 3) load_array(vm, vm->arg(4));
  value subject = UNDEFINED_VALUE, second = UNDEFINED_VALUE, space = UNDEFINED_VALUE;
  get_args(vm, "**V|V|V", &subject, &second, &space);
  print_options o;
  o.form = form_json;
  if (is_string(second) || is_int(second)) {
    space = second;
  } else if (is_function_like(second)) {
    o.replacer = second;
  } else if (is_array(second)) {
    o.keys = second;
  }
  set_space(o, space);
  text_stream text;
  text.set_limit(vm->object_limit());
  bool ok = print_value_with(vm, subject, &text, o);
  if (!ok && text.overflowed()) vm->throw_error(err_memory);
  return vm->new_string(text.data(), text.size());
}

value json_parse(VM* vm, value, value) {
  const char16_t* chars = nullptr;
  int32_t length = 0;
  value reviver = UNDEFINED_VALUE;
  get_args(vm, "**S#|m", &chars, &length, &reviver);
  // The reader keeps pointers into the text: a copy outlives any collection.
  std::u16string source(chars ? chars : u"", size_t(length));
  tool::wchars text(source.data(), source.size());
  std::u16string message;
  tool::value parsed = tool::xjson::parse(
      text, false, [&](tool::wchars m) { message.assign(m.start, m.length); });
  if (parsed.is_undefined()) vm->throw_error(err_pending, message.c_str());
  json_to_value_ctx ctx(vm);
  if (reviver == UNDEFINED_VALUE || reviver == NULL_VALUE) return ctx.convert(parsed);
  ctx.reviver = reviver;
  // Maps are revived inside a scope of the reviver's own namespace.
  auto_scope scope(vm, word_at(reviver, fw_ns));
  return ctx.convert(parsed);
}

native_method_def json_methods[] = {
    VKS_METHOD("stringify", json_stringify),
    VKS_METHOD("parse", json_parse),
    VKS_END_METHODS,
};

}  // namespace

void define_json(VM* vm) {
  dispatch* d = vm->define_native_type("JSON", json_methods, nullptr, nullptr);
  if (!d) vm->throw_error(err_memory);
  value json = vm->new_native_object(d);
  vm->set_prop(vm->global_namespace(), symbol_of("JSON"), json);
}

}  // namespace vks
