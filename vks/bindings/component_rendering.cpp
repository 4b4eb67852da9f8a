// Component rendering: a description whose tag is a script function or class becomes a plain
// description (or a String, or an Array of descriptions). A function is called with the parts of
// the description; a class gets an element of its own whose script object takes the class and
// keeps its state between renders, and its constructor and `render` run on every render. The
// outer description's attributes and states are merged into the rendered root.
#include "html/css/style_sets.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "tool/utf8.h"
#include "tool/xjson.h"
#include "vks/bindings/binding_utils.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/object_class.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"

namespace vks {

namespace {

// More renders in a row than this that give back another component are refused: a component
// that renders itself would otherwise never end.
constexpr int max_render_repeats = tool::xjson::max_depth;

value item_of(value t, uint32_t i) { return i < tuple_count(t) ? tuple_items(t)[i] : NULL_VALUE; }

bool is_component_tag(value tag) { return is_class_value(tag) || is_callable(tag); }

// A description whose tag is a component, to be rendered again.
bool renders_again(value v) { return is_vnode(v) && is_component_tag(word_at(v, tw_tag)); }

tool::string narrow_text(value v) {
  if (is_string(v)) return tool::to_utf8(tool::wchars(string_data(v), string_length(v)));
  if (is_symbol(v)) {
    std::u16string n = symbol_name(v);
    return tool::to_utf8(tool::wchars(n.data(), n.size()));
  }
  return {};
}

// The style-set holder from the object's "styleset" value; nothing when it has none.
void apply_styleset(xvm* vm, html::element* e, value obj) {
  static const value styleset_symbol = symbol_of("styleset");
  static const value important_symbol = symbol_of("important");
  value set = UNDEFINED_VALUE;
  protector_t hold(vm, obj, set);
  if (!get_property(vm, &obj, styleset_symbol, &set) || set == UNDEFINED_VALUE) return;
  if (is_array(set)) {
    load_array(vm, &set);
    uint32_t n = array_length(set);
    value* items = n ? vector_items(word_at(set, aw_items)) : nullptr;
    if (n < 2 || !is_string(items[0]) || !is_string(items[1]))
      vm->throw_error(err_type_expected, set, "styleset must be [\"set name\",\"css url\"]");
    html::set_style_set(e, narrow_text(items[0]).view(), narrow_text(items[1]).view(),
                        n > 2 && items[2] == important_symbol);
    return;
  }
  if (is_tuple(set)) {
    value name = word_at(set, tw_tag);
    if (!is_symbol(name) || tuple_count(set) < 1 || !is_string(tuple_items(set)[0]))
      vm->throw_error(err_type_expected, set, "styleset must be [name:\"css url\"]");
    html::set_style_set(e, narrow_text(name).view(), narrow_text(tuple_items(set)[0]).view(),
                        item_of(set, 1) == important_symbol);
    return;
  }
  html::set_style_set(e, tool::chars(), tool::chars(), false);
}

// The text of an attribute value for joining class lists.
value text_of(xvm* vm, value v) { return is_string(v) ? v : to_string_value(vm, v); }

// The words one render keeps rooted while it calls script.
struct render_words {
  value tag = UNDEFINED_VALUE;
  value attributes = NULL_VALUE;
  value children = NULL_VALUE;
  value props = NULL_VALUE;
  value parent_object = NULL_VALUE;
  value result = UNDEFINED_VALUE;
  value obj = UNDEFINED_VALUE;
  value fn = UNDEFINED_VALUE;
  value first_tag = UNDEFINED_VALUE;
  value first_attributes = NULL_VALUE;
};

// A copy of a description Tuple: the same tag, items and attached data, with at least an
// attributes item.
value copy_description(xvm* vm, value d) {
  protector_t hold(vm, d);
  uint32_t n = tuple_count(d);
  value copy = vm->new_tuple(n ? n : 1, word_at(d, tw_tag));
  tuple_items(copy)[0] = NULL_VALUE;
  for (uint32_t i = 0; i < n; ++i) tuple_items(copy)[i] = tuple_items(d)[i];
  word_at(copy, tw_expando) = word_at(d, tw_expando);
  return copy;
}

// The outer description's "id", "name" and "type" override those of the rendered root; its
// "class" is added after the root's own. The merge goes into a copy of the root and of its
// attributes: a component may hand back a description it keeps, and the next render must not
// find the outer class already joined into it.
void merge_attributes(xvm* vm, render_words& w) {
  static const value id_symbol = symbol_of("id"), name_symbol = symbol_of("name"), type_symbol = symbol_of("type"),
                     class_symbol = symbol_of("class");
  w.result = copy_description(vm, w.result);
  value target = item_of(w.result, 0);
  value found = UNDEFINED_VALUE, own = UNDEFINED_VALUE;
  protector_t hold(vm, target, found, own);
  value copy = vm->new_object(vm->object_class);
  protector_t hold_copy(vm, copy);
  if (is_plain_object(target)) {
    // In the root's own order: the element's attributes come out as the component wrote them.
    load_object(vm, &target);
    GC_vector pairs(vm);
    object_props_in_order(target, pairs);
    for (size_t i = 0; i < pairs.items.size(); i += 2) object_set_item(vm, copy, pairs.items[i], pairs.items[i + 1]);
  }
  target = copy;
  tuple_items(w.result)[0] = target;
  for (value key : {id_symbol, name_symbol, type_symbol}) {
    value from = w.attributes;
    if (find_property(vm, from, key) && object_get_prop(vm, &from, key, &found))
      object_set_item(vm, target, key, found);
  }
  value from = w.attributes;
  if (!find_property(vm, from, class_symbol) || !object_get_prop(vm, &from, class_symbol, &found)) return;
  value mine = target;
  if (find_property(vm, mine, class_symbol) && object_get_prop(vm, &mine, class_symbol, &own) &&
      own != UNDEFINED_VALUE && own != NULL_VALUE) {
    own = text_of(vm, own);
    found = text_of(vm, found);
    tool::wstring joined(tool::wchars(string_data(own), string_length(own)));
    joined += tool::wstring(u" ");
    joined += tool::wstring(tool::wchars(string_data(found), string_length(found)));
    found = vm->new_string(joined.view());
  }
  object_set_item(vm, target, class_symbol, found);
}

// The outer description's states go into the rendered root's states item; a two-item root is
// replaced by a three-item copy.
void merge_states(xvm* vm, render_words& w) {
  uint32_t n = tuple_count(w.result);
  if (n >= 3) {
    value own = tuple_items(w.result)[2];
    if (is_plain_object(own))
      copy_props(vm, own, w.props, false);
    else
      tuple_items(w.result)[2] = w.props;
    return;
  }
  value copy = vm->new_tuple(3, word_at(w.result, tw_tag));
  for (uint32_t i = 0; i < n; ++i) tuple_items(copy)[i] = tuple_items(w.result)[i];
  for (uint32_t i = n; i < 2; ++i) tuple_items(copy)[i] = NULL_VALUE;
  tuple_items(copy)[2] = w.props;
  word_at(copy, tw_expando) = word_at(w.result, tw_expando);
  w.result = copy;
}

// One class render into the component element (made when the handle is empty).
void render_class(xvm* vm, render_words& w, tool::handle<html::element>& component_element) {
  static const value this_symbol = symbol_of("this"), render_symbol = symbol_of("render");
  bool fresh = false;
  if (!component_element) {
    component_element = new html::element(uint32_t(html::tag::t_object));
    component_element->flags |= component_element_flags;
    fresh = true;
  }
  html::element* e = component_element;
  w.obj = vm->wrap_element(e);
  // Its object holds the component's state: kept across collections until it is in a document.
  if (fresh) vm->free_components.push_back(component_element);
  bool same_class = word_at(w.obj, ow_proto) == w.tag;
  if (!same_class) {
    vm->set_prototype(w.obj, w.tag);
    init_instance_fields(vm, w.obj, w.tag);
    if (!fresh) e->flags |= component_element_flags;
  }
  if (!same_class) apply_styleset(vm, e, w.obj);
  // The constructor is the class's own script function; a native one is not called.
  value cls = w.tag;
  if (get_property(vm, &cls, this_symbol, &w.fn) && is_function(w.fn)) {
    value args[4] = {w.attributes, w.children, w.props, w.parent_object};
    protector_t hold_args(vm, args[0], args[1], args[2], args[3]);
    call_function(vm, w.fn, w.obj, args, 4);
  }
  value lookup = w.obj;
  w.fn = UNDEFINED_VALUE;
  if (!get_property(vm, &lookup, render_symbol, &w.fn) || !is_callable(w.fn))
    vm->throw_error(9, "", w.fn, render_symbol);
  w.result = call_function(vm, w.fn, w.obj, nullptr, 0);
  if (!is_tuple(w.result)) vm->throw_error(err_type_expected, w.result, "Tuple (vnode)");
}

}  // namespace

value xvm::render_component(value tag, value attributes, value children, value props,
                            tool::handle<html::element>& component_element, html::element* parent) {
  render_words w;
  w.tag = w.first_tag = tag;
  w.attributes = w.first_attributes = attributes;
  w.children = children;
  w.props = props;
  protector_t hold_a(this, w.tag, w.attributes, w.children, w.props, w.parent_object, w.result);
  protector_t hold_b(this, w.obj, w.fn, w.first_tag, w.first_attributes);
  tool::handle<html::element> parent_hold(parent);
  w.parent_object = parent ? wrap_element(parent) : NULL_VALUE;

  for (int repeats = 0;; ++repeats) {
    if (repeats > max_render_repeats) throw_error(err_text, "description too deep");
    check_native_stack();
    w.obj = UNDEFINED_VALUE;
    w.fn = UNDEFINED_VALUE;
    if (is_class_value(w.tag)) {
      render_class(this, w, component_element);
      // The component element takes the tag of its rendered root.
      value root = word_at(w.result, tw_tag);
      if (is_symbol(root)) {
        tool::string name = narrow_text(root);
        if (!name.is_empty()) component_element->tag = uint32_t(html::tag::intern(name.view()));
      }
    } else if (is_callable(w.tag)) {
      value args[4] = {w.attributes, w.children, w.props, w.parent_object};
      protector_t hold_args(this, args[0], args[1], args[2], args[3]);
      w.result = is_function(w.tag) ? call_in_scope(this, w.tag, args, 4)
                                    : call_function(this, w.tag, current_scope()->ns, args, 4);
    } else {
      w.result = NULL_VALUE;
    }
    if (!renders_again(w.result)) break;
    w.tag = word_at(w.result, tw_tag);
    w.attributes = item_of(w.result, 0);
    w.children = item_of(w.result, 1);
    w.props = item_of(w.result, 2);
  }

  if (is_array(w.result)) return w.result;
  if (!is_vnode(w.result) && !is_string(w.result)) throw_error(err_type_expected, w.result, "VNODE or string");
  if (is_vnode(w.result)) {
    if (is_plain_object(w.attributes)) merge_attributes(this, w);
    if (is_plain_object(w.props)) merge_states(this, w);
  }
  if (component_element) {
    static const value factory_symbol = symbol_of("factory");
    w.fn = new_tuple(3, w.first_tag);
    tuple_items(w.fn)[0] = w.first_attributes;
    tuple_items(w.fn)[1] = NULL_VALUE;
    tuple_items(w.fn)[2] = NULL_VALUE;
    w.obj = wrap_element(component_element);
    set_property(this, w.obj, factory_symbol, w.fn);
  }
  return w.result;
}

value expand_component(xvm* vm, value description, tool::handle<html::node>& out, html::element* parent) {
  if (out && !out->is_element()) return description;
  if (!is_vnode(description) || is_symbol(word_at(description, tw_tag))) return description;
  tool::handle<html::element> own(static_cast<html::element*>(out.ptr()));
  value d = description;
  protector_t hold(vm, d);
  value rendered = vm->render_component(word_at(d, tw_tag), item_of(d, 0), item_of(d, 1), item_of(d, 2), own, parent);
  out = own.ptr();
  return rendered;
}

}  // namespace vks
