// The namespace functions $ and $$: template selectors (literal parts as text, interpolated
// values in their CSS-string form) searched below the namespace's `self` element.
#include "vks/bindings/query_functions.h"

#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "vks/bindings/xvm.h"
#include "vks/globals/value_functions.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }

// The element `self` names through the current namespace chain, when it has a view.
html::element* self_element(xvm* vm) {
  static const value self_symbol = symbol_of("self");
  value ns = vm->current_namespace();
  value found = UNDEFINED_VALUE;
  if (!get_property(vm, &ns, self_symbol, &found)) return nullptr;
  html::element* e = vm->element_of(found);
  return e && e->view() ? e : nullptr;
}

value ns_select_first(VM* vm, value, value) {
  xvm* x = machine(vm);
  if (argn(vm) < 1) vm->throw_error(err_arg_count, UNDEFINED_VALUE);
  tool::wstring selector = template_selector(vm);
  html::element* root = self_element(x);
  if (!root || selector.is_empty()) return UNDEFINED_VALUE;
  tool::handle<html::element> found = html::select_first(root->view(), root, selector.view(), false, false);
  return found ? x->wrap_element(found) : UNDEFINED_VALUE;
}

value ns_select_all(VM* vm, value, value) {
  xvm* x = machine(vm);
  if (argn(vm) < 1) vm->throw_error(err_arg_count, UNDEFINED_VALUE);
  tool::wstring selector = template_selector(vm);
  html::element* root = self_element(x);
  if (!root) return UNDEFINED_VALUE;
  if (selector.is_empty()) return NULL_VALUE;
  tool::array<tool::handle<html::element>> found;
  html::select_all(root->view(), found, root, selector.view());
  return element_list_of(x, found);
}

native_method_def namespace_functions[] = {
    VKS_METHOD("$", ns_select_first),
    VKS_METHOD("$$", ns_select_all),
    VKS_END_METHODS,
};

}  // namespace

tool::wstring template_selector(VM* vm) {
  string_stream_sd out(size_t(64));
  for (int i = 0; i < argn(vm); ++i) {
    value v = *vm->arg(3 + i);
    if (i % 2) {
      print_css_string(vm, v, &out);
    } else if (is_string(v)) {
      out.put_chars(string_data(v), string_length(v));
    } else if (is_symbol(v)) {
      std::u16string name = symbol_name(v);
      out.put_chars(name.data(), name.size());
    } else {
      out.print_value(vm, v);
    }
  }
  return out.to_string();
}

value element_list_of(xvm* vm, const tool::array<tool::handle<html::element>>& elements) {
  value list = vm->new_array(elements.size());
  protector_t hold(vm, list);
  for (size_t i = 0; i < elements.size(); ++i) {
    value item = vm->wrap_element(elements[i].ptr());
    vector_item(word_at(list, aw_items), i) = item;
  }
  if (vm->element_list_class) word_at(list, aw_proto) = vm->element_list_class;
  return list;
}

void add_query_functions(VM* vm, value* ns) { vm->add_methods(ns, namespace_functions); }

}  // namespace vks
