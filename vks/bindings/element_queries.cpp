// Element queries by selector. The format family (select, selectAll, selectParent,
// selectParents, match) prints its selector with the printf engine; the template family ($, $$,
// $p, $o, $$p, $is) writes interpolated values in their CSS-string form, so they match literally.
// A callback of select runs only after the walk: the matches are collected first, and one that
// is no longer below the element when its turn comes is passed over.
#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/query_functions.h"
#include "vks/bindings/xvm.h"
#include "vks/globals/stream_printf.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

using element_array = tool::array<tool::handle<html::element>>;

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// The checks every query makes before its selector text is read: an argument, an Element.
void check_call(xvm* vm, value self) {
  if (argn(vm) < 1) vm->throw_error(err_arg_count, UNDEFINED_VALUE);
  if (!vm->is_element_object(self)) vm->throw_error(err_type_expected, self, "Element");
}

// The element a query searches from: null when dead or not shown in a view.
html::element* query_element(xvm* vm, value self) {
  html::element* e = vm->element_of(self);
  return e && e->view() ? e : nullptr;
}

// The format family's selector from argument `at` on. With `symbols`, a symbol there is an id
// selector and any other value that is not a string is refused.
tool::wstring format_selector(VM* vm, int at, bool symbols) {
  value s = arg_at(vm, at);
  if (symbols) {
    if (is_name_symbol(s)) {
      std::u16string name = symbol_name(s);
      return tool::wstring(u"#") + tool::wstring(tool::wchars(name.data(), name.size()));
    }
    if (!is_string(s)) vm->throw_error(err_type_expected, s, "string or symbol");
  }
  string_stream_sd out(size_t(64));
  stream_printf(&out, vm, at);
  return out.to_string();
}

bool is_callback(value v) { return is_function(v); }

value first_match(xvm* vm, value self, const tool::wstring& selector) {
  html::element* e = query_element(vm, self);
  if (!e || selector.is_empty()) return UNDEFINED_VALUE;
  html::element* found = html::select_first(e->view(), e, selector.view(), false, false);
  return found ? vm->wrap_element(found) : UNDEFINED_VALUE;
}

value all_matches(xvm* vm, html::element* e, const tool::wstring& selector) {
  element_array found;
  if (!selector.is_empty()) html::select_all(e->view(), found, e, selector.view());
  return element_list_of(vm, found);
}

// The nearest of the element and its parents that matches; the document is no candidate.
value nearest_match(xvm* vm, value self, const tool::wstring& selector) {
  html::element* e = query_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  html::element* found = selector.is_empty() ? nullptr : html::closest(e, selector.view(), 0);
  return found ? vm->wrap_element(found) : UNDEFINED_VALUE;
}

value matching_parents(xvm* vm, html::element* e, const tool::wstring& selector) {
  element_array found;
  if (!selector.is_empty()) html::matching_ancestors(found, e, selector.view());
  return element_list_of(vm, found);
}

value self_matches(xvm* vm, value self, const tool::wstring& selector) {
  html::element* e = query_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  return bool_value(!selector.is_empty() && html::closest(e, selector.view(), 1) == e);
}

// Calls the function with each element's object until one call answers true; the count of calls
// made. With `under`, an element no longer below it is passed over without a call.
int call_each(xvm* vm, value fn, const element_array& elements, html::element* under, bool* stopped) {
  protector_t hold(vm, fn);
  int calls = 0;
  for (const tool::handle<html::element>& m : elements) {
    if (under && !m->is_inside(under, false)) continue;
    value arg = vm->wrap_element(m);
    ++calls;
    if (call_in_scope(vm, fn, &arg, 1) == TRUE_VALUE) {
      *stopped = true;
      break;
    }
  }
  return calls;
}

// ---- The format family

value element_select(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  if (!is_callback(arg_at(vm, 0))) return first_match(x, self, format_selector(vm, 0, true));
  tool::wstring selector = format_selector(vm, 1, true);
  tool::handle<html::element> e = query_element(x, self);
  if (!e) return UNDEFINED_VALUE;
  element_array found;
  if (!selector.is_empty()) html::select_all(e->view(), found, e, selector.view());
  bool stopped = false;
  return int_value(call_each(x, arg_at(vm, 0), found, e, &stopped));
}

value element_select_all(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  tool::wstring selector = format_selector(vm, 0, true);
  html::element* e = query_element(x, self);
  return e ? all_matches(x, e, selector) : UNDEFINED_VALUE;
}

// With a function first: the matching element and parents, farthest first; the count of calls
// that did not answer true.
value element_select_parent(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  if (!is_callback(arg_at(vm, 0))) return nearest_match(x, self, format_selector(vm, 0, false));
  tool::wstring selector = format_selector(vm, 1, false);
  tool::handle<html::element> e = query_element(x, self);
  if (!e) return UNDEFINED_VALUE;
  element_array nearest_first, farthest_first;
  if (!selector.is_empty()) html::matching_ancestors(nearest_first, e, selector.view());
  for (size_t i = nearest_first.size(); i > 0; --i) farthest_first.push(nearest_first[i - 1]);
  bool stopped = false;
  int calls = call_each(x, arg_at(vm, 0), farthest_first, nullptr, &stopped);
  return int_value(stopped ? calls - 1 : calls);
}

value element_select_parents(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  tool::wstring selector = format_selector(vm, 0, true);
  html::element* e = query_element(x, self);
  return e ? matching_parents(x, e, selector) : UNDEFINED_VALUE;
}

value element_match(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  return self_matches(x, self, format_selector(vm, 0, false));
}

// ---- The template family

value element_first(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  return first_match(x, self, template_selector(vm));
}

value element_all(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  tool::wstring selector = template_selector(vm);
  html::element* e = query_element(x, self);
  if (!e) return UNDEFINED_VALUE;
  return selector.is_empty() ? NULL_VALUE : all_matches(x, e, selector);
}

value element_parent_match(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  return nearest_match(x, self, template_selector(vm));
}

// The nearest of the element and its layout parents (a popup's owner) that matches.
value element_owner_match(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  tool::wstring selector = template_selector(vm);
  html::element* e = query_element(x, self);
  if (!e) return UNDEFINED_VALUE;
  html::element* found =
      selector.is_empty() ? nullptr : html::closest_matching_layout(e->view(), e->document(), e, selector.view());
  return found ? x->wrap_element(found) : UNDEFINED_VALUE;
}

value element_parents_match(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  tool::wstring selector = template_selector(vm);
  html::element* e = query_element(x, self);
  return e ? matching_parents(x, e, selector) : UNDEFINED_VALUE;
}

value element_is(VM* vm, value self, value) {
  xvm* x = machine(vm);
  protector_t hold(vm, self);  // the selector text may allocate
  check_call(x, self);
  return self_matches(x, self, template_selector(vm));
}

native_method_def method_rows[] = {
    VKS_METHOD("$", element_first),
    VKS_METHOD("$$", element_all),
    VKS_METHOD("$p", element_parent_match),
    VKS_METHOD("$o", element_owner_match),
    VKS_METHOD("$$p", element_parents_match),
    VKS_METHOD("$is", element_is),
    VKS_METHOD("select", element_select),
    VKS_METHOD("selectAll", element_select_all),
    VKS_METHOD("selectParent", element_select_parent),
    VKS_METHOD("selectParents", element_select_parents),
    VKS_METHOD("match", element_match),
    VKS_END_METHODS,
};

}  // namespace

element_rows element_query_rows() { return {method_rows, nullptr}; }

}  // namespace vks
