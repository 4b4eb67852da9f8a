// The Attributes class: an element's attribute list seen through the Attributes typed view of
// its Element object (no object of its own), with item access by name or index, iteration,
// removal by `delete`, the class-list methods, and the Element rows `attributes` and `@` that
// hand the view out.
#include <vector>

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/handle.h"
#include "tool/utf8.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// The Attributes view is the first of the Element record's typed views.
constexpr unsigned attributes_tag = tag_object + 1;

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// The element an Attributes view designates; null for any other value or a dead wrapper.
html::element* attributes_element(VM* vm, value v) {
  if (is_float(v) || tag_of(v) != attributes_tag) return nullptr;
  return machine(vm)->element_of(ptr_value(ptr_of(v)));
}

// A String or a symbol as script sees one: the constant words (undefined, booleans, ...) are
// symbols to the machine only.
bool is_name_key(value v) {
  if (is_string(v)) return true;
  return is_symbol(v) && !is_bool(v) && v != VOID_VALUE && v != UNDEFINED_VALUE && v != NULL_VALUE && v != NAN_VALUE &&
         v != INF_VALUE;
}

// The attribute id of a String or symbol name.
int32_t attribute_id(value name) {
  tool::string utf8 = tool::to_utf8(string_text(name).view());
  return html::attribute_name_id(utf8.view());
}

value name_string(VM* vm, uint32_t id) {
  tool::wstring name = tool::from_utf8(html::attribute_id_to_name(int32_t(id)).view());
  return vm->new_string(name.view());
}

// The text an attribute takes from a script value: a String's characters, a symbol's name, else
// the value's String form.
tool::wstring attribute_text(VM* vm, value v) {
  if (is_name_key(v)) return string_text(v);
  return string_text(to_string_value(vm, v));
}

bool is_nothing(value v) { return v == UNDEFINED_VALUE || v == NULL_VALUE || v == VOID_VALUE; }

// Sets or (for undefined and null) removes the attribute, with the element's notifications.
void write_attribute(VM* vm, html::element* e, int32_t id, value v) {
  tool::handle<html::element> hold(e);
  if (is_nothing(v)) {
    e->remove_attribute(id, e->view());
    return;
  }
  tool::wstring text = attribute_text(vm, v);
  e->set_attribute(id, text, e->view());
}

// The own properties of an object as attribute ids with their texts; a null or undefined value
// marks a removal. Error 6 for a key that is no String or symbol.
struct pending_attribute {
  int32_t id;
  bool remove;
  tool::wstring text;
};

std::vector<pending_attribute> attributes_of_object(VM* vm, value obj) {
  std::vector<pending_attribute> out;
  value cursor = VOID_VALUE, pair = UNDEFINED_VALUE;
  protector_t hold(vm, obj, cursor, pair);
  for (;;) {
    pair = next_key(vm, &cursor, obj, 2);
    if (pair == VOID_VALUE) break;
    value key = vector_item(pair, 0);
    if (!is_name_key(key)) vm->throw_error(err_type_expected, key, "string or symbol as an attribute name");
    pending_attribute a{attribute_id(key), false, {}};
    value v = vector_item(pair, 1);
    if (is_nothing(v))
      a.remove = true;
    else
      a.text = attribute_text(vm, v);  // may allocate: `pair` is rooted
    out.push_back(std::move(a));
  }
  return out;
}

void need_object(VM* vm, value v) {
  if (!is_plain_object(v)) vm->throw_error(err_type_expected, v, "Object");
}

// The class words of a class text: cut at spaces, empty words dropped.
std::vector<tool::wstring> class_words_of(tool::wchars text) {
  std::vector<tool::wstring> words;
  size_t start = 0;
  for (size_t i = 0; i <= text.length; ++i) {
    if (i < text.length && text.start[i] != u' ') continue;
    if (i > start) words.emplace_back(tool::wchars(text.start + start, i - start));
    start = i + 1;
  }
  return words;
}

tool::wstring join_words(const std::vector<tool::wstring>& words) {
  std::u16string text;
  for (const tool::wstring& w : words) {
    if (!text.empty()) text += u' ';
    text.append(w.c_str(), w.length());
  }
  return tool::wstring(tool::wchars(text.data(), text.size()));
}

// The class attribute becomes the words joined by single spaces, or goes when none remain.
void set_class_words(html::element* e, const std::vector<tool::wstring>& words) {
  if (words.empty())
    e->remove_attribute(html::attribute_names::a_class, e->view());
  else
    e->set_attribute(html::attribute_names::a_class, join_words(words), e->view());
}

bool has_word(const std::vector<tool::wstring>& words, tool::wchars w) {
  for (const tool::wstring& x : words)
    if (x.view() == w) return true;
  return false;
}

// ---- Methods

value attributes_name(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  value index = arg_at(vm, 0);
  if (!is_int(index)) vm->throw_error(err_type_expected, index, "integer");
  if (!e) return UNDEFINED_VALUE;
  int32_t i = to_int(index);
  if (i < 0 || size_t(i) >= e->attributes.size()) return UNDEFINED_VALUE;
  return name_string(vm, e->attributes.item(i).name);
}

void remove_by_key(html::element* e, value key) {
  tool::handle<html::element> hold(e);
  if (is_name_key(key)) {
    e->remove_attribute(attribute_id(key), e->view());
  } else if (is_int(key)) {
    int32_t i = to_int(key);
    if (i >= 0 && size_t(i) < e->attributes.size()) e->remove_attribute(int32_t(e->attributes.item(i).name), e->view());
  }
}

value attributes_remove(VM* vm, value self, value) {
  if (html::element* e = attributes_element(vm, self)) remove_by_key(e, arg_at(vm, 0));
  return UNDEFINED_VALUE;
}

value attributes_exists(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  value key = arg_at(vm, 0);
  if (is_name_key(key)) return bool_value(e->attributes.has(attribute_id(key)));
  if (is_int(key)) return bool_value(to_int(key) >= 0 && size_t(to_int(key)) < e->attributes.size());
  return UNDEFINED_VALUE;
}

value attributes_set(VM* vm, value self, value) {
  value obj = arg_at(vm, 0);
  need_object(vm, obj);
  html::element* e = attributes_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  for (const pending_attribute& a : attributes_of_object(vm, obj)) {
    if (a.remove)
      e->remove_attribute(a.id, e->view());
    else
      e->set_attribute(a.id, a.text, e->view());
  }
  return UNDEFINED_VALUE;
}

value attributes_clear(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  html::attribute_list none;
  e->attributes.take(none);
  if (html::view* v = e->view()) v->schedule_element_update(e);
  return UNDEFINED_VALUE;
}

value attributes_add_class(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  if (!e) return self;
  tool::handle<html::element> hold(e);
  tool::wstring original = e->attributes.get(html::attribute_names::a_class);
  std::vector<tool::wstring> words = class_words_of(original.view());
  std::u16string text(original.c_str(), original.length());
  protector_t keep(vm, self);
  for (int i = 0, n = argn(vm); i < n; ++i) {
    tool::wstring name = attribute_text(vm, arg_at(vm, i));
    if (has_word(words, name.view())) continue;
    if (!text.empty()) text += u' ';
    text.append(name.c_str(), name.length());
    words.push_back(name);
  }
  e->set_attribute(html::attribute_names::a_class, tool::wstring(tool::wchars(text.data(), text.size())), e->view());
  return self;
}

value attributes_remove_class(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  if (!e) return self;
  tool::handle<html::element> hold(e);
  std::vector<tool::wstring> words = class_words_of(e->attributes.get(html::attribute_names::a_class).view());
  protector_t keep(vm, self);
  bool removed = false;
  for (int i = 0, n = argn(vm); i < n; ++i) {
    tool::wstring name = attribute_text(vm, arg_at(vm, i));
    for (size_t k = 0; k < words.size(); ++k)
      if (words[k].view() == name.view()) {
        words.erase(words.begin() + ptrdiff_t(k));
        removed = true;
        break;
      }
  }
  if (removed) set_class_words(e, words);
  return self;
}

value attributes_toggle_class(VM* vm, value self, value) {
  value name_value = arg_at(vm, 0);
  if (!is_string(name_value)) vm->throw_error(err_type_expected, name_value, "String");
  html::element* e = attributes_element(vm, self);
  if (!e) return self;
  tool::handle<html::element> hold(e);
  tool::wstring name = string_text(name_value);
  bool present = e->attributes.has_class(name.view());
  value wanted_value = arg_at(vm, 1);
  bool wanted = argn(vm) > 1 && wanted_value != UNDEFINED_VALUE ? is_true(wanted_value) : !present;
  if (wanted && !present) {
    tool::wstring text;
    bool exists = e->attributes.get_to(html::attribute_names::a_class, text);
    std::u16string joined(text.c_str(), text.length());
    if (exists) joined += u' ';
    joined.append(name.c_str(), name.length());
    e->set_attribute(html::attribute_names::a_class, tool::wstring(tool::wchars(joined.data(), joined.size())),
                     e->view());
  } else if (!wanted && present) {
    std::vector<tool::wstring> words = class_words_of(e->attributes.get(html::attribute_names::a_class).view());
    std::erase_if(words, [&](const tool::wstring& w) { return w.view() == name.view(); });
    set_class_words(e, words);
  }
  return self;
}

value attributes_has_class(VM* vm, value self, value) {
  value name = arg_at(vm, 0);
  if (!is_string(name)) vm->throw_error(err_type_expected, name, "String");
  html::element* e = attributes_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  return bool_value(e->attributes.has_class(string_text(name).view()));
}

value attributes_to_object(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  if (!e->attributes.size()) return NULL_VALUE;
  tool::handle<html::element> hold(e);
  value obj = vm->new_object(vm->object_class);
  value text = UNDEFINED_VALUE;
  protector_t keep(vm, obj, text);
  for (size_t i = 0; i < e->attributes.size(); ++i) {
    const html::attribute_entry& a = e->attributes.item(ptrdiff_t(i));
    tool::string name = html::attribute_id_to_name(int32_t(a.name));
    tool::wstring v = a.value;
    text = vm->new_string(v.view());
    set_property(vm, obj, symbol_of(name.c_str(), name.length()), text);
  }
  return obj;
}

value attributes_from_object(VM* vm, value self, value) {
  value obj = arg_at(vm, 0);
  need_object(vm, obj);
  html::element* e = attributes_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  html::attribute_list list;
  vks::attributes_from_object(vm, obj, list);
  return bool_value(e->assign_attributes(list, e->view(), true));
}

// ---- Properties

value attributes_length(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  return e ? int_value(int32_t(e->attributes.size())) : UNDEFINED_VALUE;
}

value attributes_has_bound(VM* vm, value self, value) {
  html::element* e = attributes_element(vm, self);
  return e ? bool_value(e->attributes.at_sign_count() > 0) : UNDEFINED_VALUE;
}

// ---- Class operations

bool attributes_get_prop(VM* vm, value* obj, value key, value* out) {
  dispatch* d = dispatch_of(*obj);
  return get_class_member(vm, d->class_value, *obj, key, out);
}

bool attributes_set_prop(VM*, value, value, value) { return false; }

value attributes_get_item(VM* vm, value obj, value key) {
  html::element* e = attributes_element(vm, obj);
  if (!is_name_key(key) && !is_int(key)) vm->throw_error(err_type_expected, key, "string or integer as index");
  if (!e) return UNDEFINED_VALUE;
  tool::wstring text;
  if (is_int(key)) {
    int32_t i = to_int(key);
    if (i < 0 || size_t(i) >= e->attributes.size()) return UNDEFINED_VALUE;
    text = e->attributes.item(i).value;
  } else if (!e->attributes.get_to(attribute_id(key), text)) {
    return UNDEFINED_VALUE;
  }
  return vm->new_string(text.view());
}

void attributes_set_item(VM* vm, value obj, value key, value val) {
  html::element* e = attributes_element(vm, obj);
  if (!e) return;
  if (is_int(key)) {
    int32_t i = to_int(key);
    if (i < 0 || size_t(i) >= e->attributes.size()) vm->throw_error(err_index_range, key);
    write_attribute(vm, e, int32_t(e->attributes.item(i).name), val);
  } else if (is_name_key(key)) {
    write_attribute(vm, e, attribute_id(key), val);
  } else {
    vm->throw_error(err_type_expected, key, "symbol, string or integer as index");
  }
}

bool attributes_delete(VM* vm, value obj, value key, value) {
  html::element* e = attributes_element(vm, obj);
  if (!e) return false;
  size_t before = e->attributes.size();
  remove_by_key(e, key);
  return e->attributes.size() != before;
}

value attributes_next(VM* vm, value* cursor, value obj, int mode) {
  html::element* e = attributes_element(vm, obj);
  int32_t i = is_int(*cursor) ? to_int(*cursor) : 0;
  if (!e || i < 0 || size_t(i) >= e->attributes.size()) {
    *cursor = UNDEFINED_VALUE;
    return VOID_VALUE;
  }
  *cursor = int_value(i + 1);
  tool::wstring text = e->attributes.item(i).value;
  value name = name_string(vm, e->attributes.item(i).name);
  if (mode < 2) return name;
  value v = UNDEFINED_VALUE;
  protector_t keep(vm, name, v);
  v = vm->new_string(text.view());
  return make_value_list2(vm, name, v);
}

bool attributes_print(VM* vm, value v, stream* out, int flags) {
  value obj = ptr_value(ptr_of(v));
  return dispatch_of(obj)->print(vm, obj, out, flags);
}

void finalize_nothing(VM*, value) {}

// ---- The Element rows

value element_attributes(VM* vm, value self, value) {
  if (!machine(vm)->is_element_object(self)) return UNDEFINED_VALUE;
  return ptr_value(ptr_of(self), attributes_tag);
}

}  // namespace

element_rows element_attribute_rows() {
  static const native_property_def properties[] = {
      VKS_PROPERTY("attributes", element_attributes, nullptr),
      VKS_PROPERTY("@", element_attributes, nullptr),
      VKS_END_PROPERTIES,
  };
  return {nullptr, properties};
}

void register_attributes_class(xvm* vm) {
  static native_method_def methods[] = {
      VKS_METHOD("name", attributes_name),
      VKS_METHOD("remove", attributes_remove),
      VKS_METHOD("exists", attributes_exists),
      VKS_METHOD("exist", attributes_exists),
      VKS_METHOD("set", attributes_set),
      VKS_METHOD("clear", attributes_clear),
      VKS_METHOD("addClass", attributes_add_class),
      VKS_METHOD("removeClass", attributes_remove_class),
      VKS_METHOD("toggleClass", attributes_toggle_class),
      VKS_METHOD("hasClass", attributes_has_class),
      VKS_METHOD("toObject", attributes_to_object),
      VKS_METHOD("fromObject", attributes_from_object),
      VKS_END_METHODS,
  };
  static native_property_def props[] = {
      VKS_PROPERTY("length", attributes_length, nullptr),
      VKS_PROPERTY("hasBound", attributes_has_bound, nullptr),
      VKS_END_PROPERTIES,
  };
  dispatch* d = vm->define_native_class("Attributes", methods, props, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->get_property = attributes_get_prop;
  d->set_property = attributes_set_prop;
  d->get_item = attributes_get_item;
  d->set_item = attributes_set_item;
  d->remove = attributes_delete;
  d->next = attributes_next;
  d->print = attributes_print;
  d->finalize = finalize_nothing;
  d->expando = nullptr;
  vm->attributes_class = d;

  // The Element record's typed views: Attributes first; the views not yet registered answer
  // as the element object itself.
  dispatch* element = vm->element_class;
  if (!element) return;
  for (dispatch*& view : vm->element_views)
    if (!view) view = element;
  vm->element_views[0] = d;
  element->sub_types = vm->element_views;
}

}  // namespace vks
