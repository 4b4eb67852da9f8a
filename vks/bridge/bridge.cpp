// Script values to engine values and back. Cases are tried in a fixed order (the first that
// applies wins); every recursive walk keeps the chain of open containers, so a cycle ends in a
// marker (script to engine) or in the object already made (engine to script), and stops with
// error 31 past 1,000 levels.
#include "vks/bridge/bridge.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "tool/array_value.h"
#include "tool/color_word.h"
#include "tool/date_time.h"
#include "tool/function_value.h"
#include "tool/mul_div.h"
#include "tool/native_functor.h"
#include "vks/bridge/asset_class.h"
#include "vks/bridge/object_proxy.h"
#include "vks/interp/class_names.h"
#include "vks/interp/operators.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"
#include "vks/values/date_class.h"

namespace vks {

namespace {

using tv = tool::value;

constexpr uint32_t date_time_utc = 0x17;  // date, time, seconds, UTC
constexpr uint32_t date_utc_flag = 0x10;
constexpr uint32_t error_string = 1;

[[noreturn]] void too_deep(VM* vm) { vm->throw_error(err_text, "value nested too deeply"); }

tv text_value(const char16_t* p, size_t n, uint32_t units) { return tv(tool::wchars(p, n), units); }
tv text_value(const std::u16string& s, uint32_t units) { return text_value(s.data(), s.size(), units); }
tv symbol_text(value sym) { return text_value(symbol_name(sym), tv::string_symbol); }

// A call value of the given name with unnamed arguments.
tv call_value(const char16_t* name, std::initializer_list<tv> args) {
  tv call = tv::make_function(tool::wchars(name));
  for (const tv& a : args) call.get_map()->append(tv(), a);
  return call;
}
tv problem(const char16_t* what) { return call_value(u"problem", {tv(what), tv(), tv()}); }

// A heap reference must point into the live space; static records (native methods and
// properties) are the only references outside it.
void check_reference(VM* vm, value v) {
  if (!is_heap_tag(v)) return;
  void* p = ptr_of(v);
  if (vm->current_space()->holds(p)) return;
  if (p) {
    dispatch* d = *static_cast<dispatch**>(p);
    if (d == &native_function_dispatch || d == &native_property_dispatch) return;
    for (const dispatch* s : static_records())
      if (d == s) return;
  }
  vm->throw_error(err_pending, u"Attempt to access corrupted value");
}

bool is_class_like(VM* vm, value v) {
  return is_class(v) || is_namespace(v) || dispatch_of(v) == vm->type_record();
}
bool is_callable_family(value v) {
  dispatch* d = dispatch_of(v);
  return is_family(d, &function_dispatch) || is_family(d, &native_function_dispatch);
}
// An instance of a native class of this machine (a run-time record that is not "Type").
bool is_native_instance(VM* vm, value v) {
  if (!has_tag(v, tag_object)) return false;
  dispatch* d = dispatch_of(v);
  return vm->is_known_record(d) && d != vm->type_record() && d != &native_functor_dispatch;
}

std::u16string wide(const char* s) {
  std::u16string w;
  for (; s && *s; ++s) w.push_back(char16_t(static_cast<unsigned char>(*s)));
  return w;
}

tv printed_text(VM* vm, value v, uint32_t units) {
  tool::wstring t = print_to_string(vm, v);
  return tv(t, units);
}

// Script to engine, in one of three modes, with the chain of open containers.
class to_engine {
 public:
  enum mode_t { shallow, isolated, checked };
  to_engine(VM* vm, mode_t mode) : vm(vm), mode(mode), chain(vm) {}

  void convert(tv& out, value v, int depth) {
    check_reference(vm, v);
    if (is_string(v)) {
      out = text_value(string_data(v), string_length(v), tv::string_plain);
      return;
    }
    if (is_symbol(v)) return symbol(out, v);
    if (is_int(v)) {
      out = tv(to_int(v));
      return;
    }
    if (is_float(v)) {
      out = tv(to_float(v));
      return;
    }
    if (is_tuple(v)) return tuple(out, v, depth);
    if (is_array(v)) {
      if (mode == shallow) return proxy(out, v, proxy_array);
      return array(out, v, depth);
    }
    if (is_class_like(vm, v)) {
      if (mode == shallow) return proxy(out, v, proxy_class);
      if (mode == checked) return described(out, v, depth);
      return map(out, v, depth, false);
    }
    if (is_plain_object(v)) {
      if (mode == shallow) return proxy(out, v, proxy_object);
      if (mode == checked && !is_plain_class(v)) return described(out, v, depth);
      return map(out, v, depth, mode == checked);
    }
    if (is_callable_family(v)) {
      if (mode != checked) return proxy(out, v, proxy_function);
      if (is_family(dispatch_of(v), &native_function_dispatch)) {
        auto* m = static_cast<native_method_def*>(ptr_of(v));
        out = call_value(u"proxy", {typeof_text(v), tv(wide(m->name).c_str(), tv::string_symbol), tv()});
        return;
      }
      return described(out, v, depth);
    }
    if (is_of(v, &native_functor_dispatch)) {
      if (mode == checked) {
        out = call_value(u"proxy", {typeof_text(v), tv(), tv()});
        return;
      }
      out = tv::make_resource(native_functor_of(v));
      return;
    }
    if (is_date_value(v)) {
      out = tv::make_date(date_ticks(v), date_time_utc);
      return;
    }
    if (is_of(v, &error_dispatch)) {
      if (mode == checked) return described(out, v, depth);
      out = printed_text(vm, v, error_string);
      return;
    }
    if (is_bytes(v)) return bytes(out, v);
    if (is_asset_object(v)) {
      if (mode == checked) {
        out = asset_debug_map(vm, v);
        return;
      }
      vom_asset_t* a = asset_of(v);
      out = a ? tv::make_asset(a) : tv::make_null();
      return;
    }
    if (is_native_instance(vm, v)) {
      if (mode == checked) return native_described(out, v, depth);
      tv unwrapped = vm->unwrap_native_object(v);
      if (!unwrapped.is_undefined()) {
        out = unwrapped;
        return;
      }
      return proxy(out, v, proxy_native);
    }
    if (has_tag(v, tag_color)) {
      out = tv::make_color(uint32_t(v));
      return;
    }
    if (has_tag(v, tag_length)) {
      out = tv::make_length(to_int(v), unit_of(v));
      return;
    }
    if (has_tag(v, tag_angle)) {
      out = tv::make_angle(to_int(v) / 10000.0, unit_of(v));
      return;
    }
    if (has_tag(v, tag_duration)) {
      out = tv::make_duration(to_int(v) / 1000.0, unit_of(v));
      return;
    }
    if (mode == checked) {
      out = call_value(u"proxy", {typeof_text(v), tv(), tv()});
      return;
    }
    out = vm->unwrap_native_object(v);
  }

  // Any object-layout value as a map of its own properties, converted in this mode.
  void plain_map(tv& out, value v) { map(out, v, 0, false); }

 private:
  void symbol(tv& out, value v) {
    if (v == VOID_VALUE || v == UNDEFINED_VALUE)
      out.clear();
    else if (v == NULL_VALUE)
      out = tv::make_null();
    else if (v == TRUE_VALUE || v == FALSE_VALUE)
      out = tv(v == TRUE_VALUE);
    else if (v == NAN_VALUE)
      out = tv(std::nan(""));
    else
      out = symbol_text(v);
  }

  tv typeof_text(value v) { return symbol_text(type_symbol(vm, v)); }

  bool is_plain_class(value obj) {
    value proto = word_at(obj, ow_proto);
    return proto == vm->object_class || proto == UNDEFINED_VALUE || proto == NULL_VALUE;
  }

  void proxy(tv& out, value v, proxy_kind kind) { out = make_proxy_value(vm, v, kind); }

  // Enters a container: false when it is already open on this path.
  bool enter(value v, int depth) {
    for (value open : chain.items)
      if (open == v) return false;
    if (depth >= bridge_max_depth) too_deep(vm);
    vm->check_native_stack();
    chain.items.push_back(v);
    return true;
  }
  void leave() { chain.items.pop_back(); }
  value current() const { return chain.items.back(); }

  void tuple(tv& out, value v, int depth) {
    if (!enter(v, depth)) {
      out = problem(u"recursive tuple");
      return;
    }
    std::u16string name = symbol_name(word_at(v, tw_tag));
    tv call = tv::make_function(tool::wchars(name.data(), name.size()));
    for (uint32_t i = 0; i < tuple_count(current()); ++i) {
      tv item;
      convert(item, tuple_items(current())[i], depth + 1);
      call.get_map()->append(tv(), item);
    }
    leave();
    // url("a.png") is the URL itself, except in the checked copy.
    tool::function_value* f = call.get_map();
    if (mode != checked && f->name == u"url" && f->params.size() == 1 &&
        f->params.value_at(0).is_string() && !f->params.value_at(0).is_symbol()) {
      out = tv(f->params.value_at(0).get_chars(), tv::string_url);
      return;
    }
    out = call;
  }

  void array(tv& out, value v, int depth) {
    if (!enter(v, depth)) {
      out = problem(u"recursive array");
      return;
    }
    tv result = tv::make_array(0);
    load_array(vm, &chain.items.back());
    for (uint32_t i = 0; i < array_length(current()); ++i) {
      tv item;
      convert(item, vector_item(word_at(current(), aw_items), i), depth + 1);
      result.push(item);
    }
    leave();
    out = result;
  }

  // Own properties as a map; keys as their names' text in the checked copy, else as symbols.
  void map(tv& out, value v, int depth, bool key_text) {
    if (!enter(v, depth)) {
      out = problem(u"recursive object");
      return;
    }
    out = own_properties(depth, key_text);
    leave();
  }

  tv own_properties(int depth, bool key_text) {
    tv result = tv::make_map();
    // In insertion order, as the printer writes them.
    GC_vector pairs(vm);
    load_object(vm, &chain.items.back());
    {
      std::vector<std::tuple<uint32_t, value, value>> found;
      object_props_iterator it(vm, current());
      value key, val;
      uint32_t seq = 0;
      while (it.next(&key, &val, nullptr, &seq)) found.emplace_back(seq, key, val);
      std::sort(found.begin(), found.end(),
                [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
      for (const auto& [n, k, v] : found) {
        pairs.items.push_back(k);
        pairs.items.push_back(v);
      }
    }
    for (size_t i = 0; i < pairs.items.size(); i += 2) {
      tv key, val;
      value k = pairs.items[i];
      if (key_text && is_symbol(k))
        key = text_value(symbol_name(k), tv::string_plain);
      else
        to_engine(vm, shallow).convert(key, k, depth + 1);
      convert(val, pairs.items[i + 1], depth + 1);
      result.get_map()->append(key, val);
    }
    return result;
  }

  // proxy(typeof, class name, own properties) for functions, namespaces, classes, errors and
  // objects of other classes.
  void described(tv& out, value v, int depth) {
    if (!enter(v, depth)) {
      out = problem(u"recursive object");
      return;
    }
    std::u16string cls;
    if (is_class(v) || is_namespace(v))
      cls = class_full_name(v);
    else if (has_object_layout(v))
      cls = object_class_name(v);
    if (cls.empty()) cls = wide(dispatch_of(v)->name);
    tv props = has_object_layout(v) ? own_properties(depth, true) : tv::make_map();
    leave();
    out = call_value(u"proxy", {typeof_text(v), text_value(cls, tv::string_plain), props});
  }

  // proxy(printed text, class name, own properties) for native instances.
  void native_described(tv& out, value v, int depth) {
    if (!enter(v, depth)) {
      out = problem(u"recursive object");
      return;
    }
    dispatch* d = dispatch_of(v);
    tv text = d->print ? printed_text(vm, current(), tv::string_plain) : tv(wide(d->name).c_str());
    tv props = own_properties(depth, true);
    leave();
    out = call_value(u"proxy", {text, tv(wide(dispatch_of(v)->name).c_str()), props});
  }

  void bytes(tv& out, value v) {
    if (void* block = reinterpret_cast<void*>(word_at(v, bw_buffer))) {
      out = tv::make_bytes(tool::array<uint8_t>::of_block(block));
      return;
    }
    out = tv::make_bytes(tool::bytes(bytes_data(v), bytes_length(v)));
  }

  VM* vm;
  mode_t mode;
  GC_vector chain;
};

}  // namespace

void to_tool_value(tv& out, VM* vm, value v, bool isolate) {
  to_engine(vm, isolate ? to_engine::isolated : to_engine::shallow).convert(out, v, 0);
}

void to_tool_value_checked(tv& out, VM* vm, value v) {
  to_engine(vm, to_engine::checked).convert(out, v, 0);
}

void isolated_copy(tv& out, VM* vm, value v) {
  to_engine copy(vm, to_engine::isolated);
  if (is_array(v) || is_plain_object(v) || is_class_like(vm, v))
    copy.convert(out, v, 0);
  else if (has_object_layout(v))
    copy.plain_map(out, v);
  else
    out = tv::make_null();
}

// ---- Engine to script

json_to_value_ctx::json_to_value_ctx(VM* vm, bool raise) : gc_callback(vm), machine(vm), raise(raise) {}

void json_to_value_ctx::forward(VM* vm) {
  for (value& v : made) gc_forward(vm, v);
  for (value& v : pending) gc_forward(vm, v);
  if (reviver) gc_forward(vm, reviver);
}

value json_to_value_ctx::convert(const tv& v) { return convert_at(v, 0); }

value json_to_value_ctx::intern_string(const char16_t* text, size_t n) {
  std::u16string key(text, n);
  auto found = strings.find(key);
  if (found != strings.end()) return made[found->second];
  value s = machine->new_string(text, n);
  strings.emplace(std::move(key), uint32_t(made.size()));
  made.push_back(s);
  return s;
}

value json_to_value_ctx::remember(const void* container, value v) {
  containers.emplace(container, uint32_t(made.size()));
  made.push_back(v);
  return v;
}

value json_to_value_ctx::convert_at(const tv& v, int depth) {
  switch (v.type()) {
    case tv::t_undefined: return v.units() == 1 ? VOID_VALUE : UNDEFINED_VALUE;
    case tv::t_null: return NULL_VALUE;
    case tv::t_bool: return bool_value(v.get_bool());
    case tv::t_int: return int_value(v.get_int());
    case tv::t_float: {
      double d = v.get_double();
      if (std::isnan(d)) return NAN_VALUE;
      if (std::isinf(d)) return INF_VALUE;
      return float_value(d);
    }
    case tv::t_string: {
      tool::wchars text = v.get_chars();
      if (v.is_symbol()) return symbol_of(text);
      if (v.units() == error_string && raise)
        machine->throw_error(err_pending, std::u16string(text.start, text.length).c_str());
      if (v.units() == tv::string_url || v.units() == tv::string_selector) {
        std::u16string framed = v.units() == tv::string_url ? u"url(" : u"selector(";
        framed.append(text.start, text.length);
        framed.push_back(u')');
        return intern_string(framed.data(), framed.size());
      }
      return intern_string(text.start, text.length);
    }
    case tv::t_date: {
      int64_t ticks = v.get_int64();
      // A local time: the offset in force then is taken off once.
      if (!(v.units() & date_utc_flag)) ticks -= tool::date_time::local_offset(ticks);
      return make_date(machine, ticks);
    }
    case tv::t_length:
      if (v.units() == 14 && v.get_length_thousandths() == 0) return int_value(0);
      return unit_value(tag_length, v.get_length_thousandths(), v.units());
    case tv::t_array: return convert_array(v, depth);
    case tv::t_map: return convert_map(v, depth);
    case tv::t_function: return convert_call(v, depth);
    case tv::t_bytes: {
      auto* block = reinterpret_cast<void*>(uintptr_t(v.payload()));
      if (!block) return machine->new_bytes(nullptr, 0);
      return machine->new_bytes_shared(tool::array<uint8_t>::of_block(block));
    }
    case tv::t_object: return convert_object(v);
    case tv::t_resource: return convert_resource(v);
    case tv::t_duration:
      return unit_value(tag_duration, tool::trunc_i32(float(v.get_double()) * 1000.0f), v.units());
    case tv::t_angle:
      return unit_value(tag_angle, tool::trunc_i32(double(v.get_angle(0)) * 10000.0), v.units());
    case tv::t_color: return convert_color(v);
    case tv::t_asset: {
      // Kept with the conversion's values: the caller may allocate before it stores the object.
      value wrapped = wrap_asset(machine, v.get_asset());
      made.push_back(wrapped);
      return wrapped;
    }
    case tv::t_enum: {
      tool::wstring text = v.to_string();
      return symbol_of(text.c_str(), text.length());
    }
    default: return UNDEFINED_VALUE;
  }
}

bool json_to_value_ctx::met_before(const void* container, int depth, value* out) {
  auto known = containers.find(container);
  if (known != containers.end()) {
    *out = made[known->second];
    return true;
  }
  if (depth >= bridge_max_depth) too_deep(machine);
  machine->check_native_stack();
  return false;
}

value json_to_value_ctx::convert_array(const tv& v, int depth) {
  tool::array_value* source = v.get_array();
  if (value known; met_before(source, depth, &known)) return known;
  size_t n = source->items.size();
  if (n > UINT32_MAX) machine->throw_error(err_memory);
  tool::handle<tool::array_value> keep(source);
  size_t at = made.size();
  remember(source, machine->new_array(n));
  for (size_t i = 0; i < n; ++i) {
    value item = convert_at(source->items[i], depth + 1);
    array_store(made[at], uint32_t(i), item);
  }
  return made[at];
}

value json_to_value_ctx::convert_map(const tv& v, int depth) {
  tool::function_value* source = v.get_map();
  if (value known; met_before(source, depth, &known)) return known;
  tool::handle<tool::function_value> keep(source);
  size_t at = made.size();
  remember(source, machine->new_object(machine->object_class));
  for (int i = 0; i < int(source->params.size()); ++i) {
    value key = convert_at(source->params.key_at(i), depth + 1);
    if (key == PROTOTYPE_SYMBOL) key = intern_string(u"prototype", 9);
    pending.push_back(key);
    value val = convert_at(source->params.value_at(i), depth + 1);
    if (reviver) {
      value args[2] = {pending.back(), val};
      val = call_function(machine, reviver, made[at], args, 2);
    }
    set_item(machine, made[at], pending.back(), val);
    pending.pop_back();
  }
  return made[at];
}

value json_to_value_ctx::convert_call(const tv& v, int depth) {
  tool::function_value* source = v.get_map();
  if (value known; met_before(source, depth, &known)) return known;
  tool::handle<tool::function_value> keep(source);
  size_t n = source->params.size();
  size_t at = made.size();
  remember(source, machine->new_tuple(n, symbol_of(source->name.c_str(), source->name.length())));
  for (size_t i = 0; i < n; ++i) {
    value item = convert_at(source->params.value_at(int(i)), depth + 1);
    tuple_items(made[at])[i] = storable(item);
  }
  return made[at];
}

// A proxy of this machine gives its value; one of another machine the plain copy its own
// machine makes; one whose machine is gone gives null.
value json_to_value_ctx::convert_object(const tv& v) {
  tool::object_proxy* object = v.get_object();
  if (!object) return NULL_VALUE;
  if (auto* own = dynamic_cast<object_proxy*>(object)) {
    if (own->machine() == machine) return own->get();
    if (!own->machine()) return NULL_VALUE;
  }
  tv plain;
  if (!object->isolate(plain) || plain.is_object()) return NULL_VALUE;
  return convert_at(plain, 0);
}

value json_to_value_ctx::convert_resource(const tv& v) {
  value wrapped = machine->wrap_engine_object(v);
  if (wrapped != NULL_VALUE && wrapped != UNDEFINED_VALUE) return wrapped;
  tool::resource* r = v.get_resource();
  if (!r) return NULL_VALUE;
  if (dynamic_cast<tool::native_functor*>(r)) return new_native_functor(machine, r);
  tool::chars name = r->type_name();
  std::u16string text;
  for (size_t i = 0; i < name.length; ++i) text.push_back(char16_t(uint8_t(name.start[i])));
  return machine->new_string(text.data(), text.size());
}

// Direct colours as colour words; a named colour variable as [color: name].
value json_to_value_ctx::convert_color(const tv& v) {
  uint64_t word = v.payload();
  if (gool::color_word::tag(word) == 1) {
    tool::wstring text = gool::color_print(word);  // "color(name)"
    tool::wchars name = text.view();
    if (name.length > 7) name = tool::wchars(name.start + 6, name.length - 7);
    return machine->new_tuple3("color", symbol_of(name), UNDEFINED_VALUE, UNDEFINED_VALUE);
  }
  return color_value(uint32_t(word));
}

value convert_to_script(VM* vm, const tv& v, bool raise) {
  json_to_value_ctx ctx(vm, raise);
  return ctx.convert(v);
}

value map_to_object(VM* vm, const tv& map) {
  json_to_value_ctx ctx(vm);
  GC_vector hold(vm);
  hold.items.push_back(vm->new_object(vm->object_class));
  tool::function_value* source = map.get_map();
  if (!source) return hold.items[0];
  tool::handle<tool::function_value> keep(source);
  for (int i = 0; i < int(source->params.size()); ++i) {
    const tv& k = source->params.key_at(i);
    value key = k.is_undefined() ? int_value(i) : ctx.convert(k);
    if (key == PROTOTYPE_SYMBOL) continue;
    hold.items.push_back(key);
    value val = ctx.convert(source->params.value_at(i));
    set_item(vm, hold.items[0], hold.items[1], val);
    hold.items.pop_back();
  }
  return hold.items[0];
}

namespace {

value call_functor(VM* vm, value functor, const value* args, int n) {
  auto* f = dynamic_cast<tool::native_functor*>(native_functor_of(functor));
  if (!f) vm->throw_error(err_type_expected, functor, "native functor");
  std::vector<tv> engine(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) to_tool_value(engine[size_t(i)], vm, args[i], false);
  tool::handle<tool::native_functor> keep(f);
  tv result = f->invoke(n, engine.data());
  return to_script_value(vm, result);
}

}  // namespace

void install_bridge() {
  set_script_value_converter(convert_to_script);
  set_functor_caller(call_functor);
}

}  // namespace vks
