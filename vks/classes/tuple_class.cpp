// The script class Tuple: the constructor Tuple(tag, content), clone, and the three text forms
// (plain, HTML-escaped, and the style-function form such as "rgb(1,2,3)").
#include "vks/classes/tuple_class.h"

#include <string>

#include "vks/runtime/convert.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/range.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

value checked_receiver(VM* vm) {
  value self = *vm->arg(1);
  if (!is_tuple(self)) vm->throw_error(err_type_expected, self, "Tuple");
  return self;
}

// A value as plain text: a String's characters, a symbol's name, otherwise its printed form.
std::u16string plain(VM* vm, value v) {
  tool::wstring t = is_string(v) || is_symbol(v) ? string_text(v) : print_to_string(vm, v);
  return std::u16string(t.c_str(), t.length());
}

std::u16string escaped(VM* vm, value v) {
  std::u16string t = plain(vm, v);
  tool::wstring e = xml_escape(tool::wchars(t.data(), t.size()));
  return std::u16string(e.c_str(), e.length());
}

value make(VM* vm, const std::u16string& t) { return vm->new_string(t.data(), t.size()); }

value tup_this(VM* vm, value, value) {
  value tag = arg_at(vm, 0), content = arg_at(vm, 1);
  if (is_string(tag)) {
    tool::wstring name = string_text(tag);
    tag = symbol_of(name.c_str(), name.length());
  }
  if (!is_symbol(tag)) vm->throw_error(err_type_expected, tag, "symbol or string");
  if (is_int(content)) {
    if (to_int(content) < 0) vm->throw_error(err_bad_value, content);
    return vm->new_tuple(size_t(to_int(content)), tag);
  }
  if (!is_array(content) && !is_tuple(content))
    vm->throw_error(err_type_expected, content, "integer, vector or tuple");
  protector_t hold(vm, content, tag);
  load_array(vm, &content);
  bool arr = is_array(content);
  uint32_t n = arr ? array_length(content) : tuple_count(content);
  value t = vm->new_tuple(n, tag);
  const value* from = arr ? vector_items(word_at(content, aw_items)) : tuple_items(content);
  std::copy_n(from, n, tuple_items(t));
  return t;
}

value tup_clone(VM* vm, value, value) {
  value self = checked_receiver(vm);
  protector_t hold(vm, self);
  value t = vm->new_tuple(tuple_count(self), word_at(self, tw_tag));
  std::copy_n(tuple_items(self), tuple_count(self), tuple_items(t));
  return t;
}

value text_form(VM* vm, bool html) {
  value self = checked_receiver(vm);
  protector_t hold(vm, self);
  std::u16string t = u"[";
  value tag = word_at(self, tw_tag);
  if (tag != UNDEFINED_VALUE) t += html ? escaped(vm, tag) : plain(vm, tag);
  t += u':';
  for (uint32_t i = 0; i < tuple_count(self); ++i) {
    if (i) t += u',';
    value item = tuple_items(self)[i];
    t += html ? escaped(vm, item) : plain(vm, item);
  }
  t += u']';
  return make(vm, t);
}

value tup_to_string(VM* vm, value, value) { return text_form(vm, false); }
value tup_to_html_string(VM* vm, value, value) { return text_form(vm, true); }

value tup_to_css_string(VM* vm, value, value) {
  value self = checked_receiver(vm);
  value tag = word_at(self, tw_tag);
  if (!is_symbol(tag)) return text_form(vm, false);
  protector_t hold(vm, self);
  std::u16string t = plain(vm, tag) + u"(";
  for (uint32_t i = 0; i < tuple_count(self); ++i) {
    if (i) t += u',';
    value item = tuple_items(self)[i];
    if (is_array(item)) {
      // Nested arrays are written space-separated, as in translate(10 20).
      protector_t hold_item(vm, item);
      load_array(vm, &item);
      for (uint32_t k = 0; k < array_length(item); ++k) {
        if (k) t += u' ';
        t += plain(vm, vector_item(word_at(item, aw_items), k));
      }
    } else {
      t += plain(vm, item);
    }
  }
  t += u')';
  return make(vm, t);
}

native_method_def tuple_methods[] = {
    VKS_METHOD("this", tup_this),
    VKS_METHOD("clone", tup_clone),
    VKS_METHOD("toString", tup_to_string),
    VKS_METHOD("toHtmlString", tup_to_html_string),
    VKS_METHOD("toCssString", tup_to_css_string),
    VKS_END_METHODS,
};

}  // namespace

void add_tuple_methods(VM* vm) { vm->add_methods(&vm->tuple_class, tuple_methods); }

}  // namespace vks
