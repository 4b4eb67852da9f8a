// Elements built from descriptions, and the comparisons of descriptions with existing nodes.
#include "vks/bindings/element_descriptions.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "html/css/style_script.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/utf8.h"
#include "tool/xjson.h"
#include "vks/bindings/tree_checks.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/expando.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vectors.h"

namespace vks {

namespace {

// A String's characters, a symbol's name, anything else its printed form.
tool::wstring plain_text(VM* vm, value v) {
  if (is_string(v)) return tool::wstring(tool::wchars(string_data(v), string_length(v)));
  if (is_symbol(v)) {
    std::u16string name = symbol_name(v);
    return tool::wstring(tool::wchars(name.data(), name.size()));
  }
  return print_to_string(vm, v);
}

tool::string narrow(const tool::wstring& w) { return tool::to_utf8(w.view()); }

bool is_name_key(value key) { return is_string(key) || is_symbol(key); }

value tuple_item(value t, uint32_t i) { return i < tuple_count(t) ? tuple_items(t)[i] : NULL_VALUE; }

// Attribute values taken from a description: numbers, strings, symbols, lengths, durations,
// colours and dates; anything else is left out.
bool is_attribute_kind(value v) {
  return is_float(v) || is_int(v) || is_string(v) || is_symbol(v) || has_tag(v, tag_length) ||
         has_tag(v, tag_duration) || has_tag(v, tag_color) || is_date_value(v);
}

bool is_text_node(html::node* n) { return n && n->is_text(); }

bool is_attached(const html::node* n) { return n->parent() && const_cast<html::node*>(n)->is_connected(); }

// An element's key: its "id", else its "key", else (button, option) its "value".
tool::wstring element_key(html::element* e) {
  using namespace html::attribute_names;
  tool::wstring k = e->attributes.get(a_id);
  if (k.is_empty()) k = e->attributes.get(a_key);
  if (k.is_empty() && (e->tag_id() == html::tag::t_button || e->tag_id() == html::tag::t_option))
    k = e->attributes.get(a_value);
  return k;
}

// An object's own properties in the order they were added, held for the collector while the
// caller works through them (which may run script).
class props_in_order {
 public:
  props_in_order(VM* vm, value obj) : words(vm) { object_props_in_order(obj, words); }
  size_t size() const { return words.items.size() / 2; }
  value key(size_t i) const { return words.items[2 * i]; }
  value val(size_t i) const { return words.items[2 * i + 1]; }

 private:
  GC_vector words;
};

}  // namespace

// ---- The creator

ElementCreatorCtx::ElementCreatorCtx(xvm* vm, html::view* v, value d, tool::handle<html::element> p)
    : creator_values{d, UNDEFINED_VALUE},
      protector_t(vm, description, rendered),
      machine(vm),
      in_view(v),
      parent(std::move(p)),
      target(parent.ptr()) {}

void ElementCreatorCtx::enter_level() {
  if (depth > tool::xjson::max_depth) machine->throw_error(err_text, "description too deep");
  machine->check_native_stack();
}

tool::handle<html::element> ElementCreatorCtx::create_element() {
  enter_level();
  if (is_tuple(description) && !is_symbol(word_at(description, tw_tag))) {
    value d = description;
    tool::handle<html::element> own;
    rendered = machine->render_component(word_at(d, tw_tag), tuple_item(d, 0), tuple_item(d, 1), tuple_item(d, 2), own,
                                         parent.ptr());
    description = rendered;
    if (own) built = own;
  }
  if (!is_vnode(description)) return {};
  if (!built) {
    value tag = word_at(description, tw_tag);
    tool::string name = is_symbol(tag) ? narrow(plain_text(machine, tag)) : tool::string();
    if (name.is_empty()) machine->throw_error(err_text, "undefined tag name");
    built = new html::element(uint32_t(html::tag::intern(name.view())));
  }
  html::node_list list;
  // The children array is part of the description's own level.
  for (uint32_t i = 0; i < tuple_count(description); ++i) {
    value item = tuple_items(description)[i];
    if (i == 1 && is_array(item))
      add_items(item, list);
    else
      add_child(item, list, int(i));
  }
  insert_built_nodes(machine, built, 0, list, nullptr, journal);
  return built;
}

void ElementCreatorCtx::take_node(html::node* n, html::node_list& list) {
  // A node listed twice ends where it was listed last.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].ptr() == n) {
      list.remove(i);
      break;
    }
  list.push(tool::handle<html::node>(n));
}

void ElementCreatorCtx::add_items(value arr, html::node_list& list) {
  protector_t hold(machine, arr);
  load_array(machine, &arr);
  for (uint32_t i = 0; i < array_length(arr); ++i)
    add_child(get_item(machine, arr, int_value(int32_t(i))), list, int(i));
}

void ElementCreatorCtx::add_child(value child, html::node_list& list, int position) {
  if (child == UNDEFINED_VALUE || child == NULL_VALUE) return;
  if (is_array(child)) {
    ++depth;
    enter_level();
    add_items(child, list);
    --depth;
    return;
  }
  if (is_plain_object(child)) {
    if (objects_ignored) return;
    if (position == 0)
      apply_attributes(child);
    else
      apply_runtime_props(child);
    return;
  }
  if (is_string(child)) {
    list.push(tool::handle<html::node>(new html::text(tool::wchars(string_data(child), string_length(child)))));
    return;
  }
  if (is_tuple(child)) {
    ElementCreatorCtx nested(machine, in_view, child, built ? built : parent);
    nested.target = target;
    nested.journal = journal;
    nested.depth = depth + 1;
    if (tool::handle<html::element> e = nested.create_element()) {
      take_node(e, list);
      return;
    }
    // A component may render a list: its items are children here.
    if (is_array(nested.current())) add_child(nested.current(), list, position);
    return;
  }
  if (machine->is_element_object(child)) {
    if (html::element* e = machine->element_of(child)) {
      check_no_cycle(machine, e, target);
      take_node(e, list);
    }
    return;
  }
  if (is_callable(child) || is_class(child)) return;
  if (child == VOID_VALUE || child == FALSE_VALUE) return;
  value text = to_string_value(machine, child);
  if (!is_string(text)) machine->throw_error(err_type_expected, child, "object, tuple or string");
  list.push(tool::handle<html::node>(new html::text(tool::wchars(string_data(text), string_length(text)))));
}

namespace {

// The attributes of a description's attribute object, in its order.
void attribute_entries(VM* vm, value obj, html::attribute_list& out) {
  props_in_order props(vm, obj);
  for (size_t i = 0; i < props.size(); ++i) {
    value key = props.key(i), val = props.val(i);
    if (!is_attribute_kind(val)) continue;
    int32_t id = html::attribute_name_to_id(narrow(plain_text(vm, key)).view());
    out.set(id, val == NULL_VALUE || val == UNDEFINED_VALUE ? tool::wstring() : plain_text(vm, val));
  }
}

}  // namespace

void ElementCreatorCtx::apply_attributes(value obj) {
  if (!built) return;
  html::attribute_list list;
  attribute_entries(machine, obj, list);
  for (size_t i = 0; i < list.size(); ++i) {
    const html::attribute_entry& a = list.item(ptrdiff_t(i));
    if (in_view)
      built->set_attribute_in_view(in_view, int(a.name), a.value);
    else
      built->attributes.set(int(a.name), a.value);
  }
}

void ElementCreatorCtx::apply_runtime_props(value obj) {
  if (!built) return;
  static const value instance_symbol = symbol_of("instance");
  value self = UNDEFINED_VALUE;
  protector_t hold(machine, self);
  html::setting_list settings;
  props_in_order props(machine, obj);
  for (size_t i = 0; i < props.size(); ++i) {
    value key = props.key(i), val = props.val(i);
    if (!is_name_key(key))
      machine->throw_error(err_type_expected, key, "attribute name must be either string or symbol");
    tool::string name = narrow(plain_text(machine, key));
    uint64_t bit = 0;
    if (name.view() == tool::chars("@") && is_callable(val)) {
      if (!expando_get(machine, description, instance_symbol, &self)) self = machine->wrap_element(built);
      value arg = self;
      call_function(machine, props.val(i), self, &arg, 1);
    } else if (name.view() == tool::chars("style")) {
      // The style object goes to the element's runtime style, not to a property.
      if (!is_plain_object(val)) machine->throw_error(err_type_expected, val, "style object");
      machine->styles_preset(built, val);
    } else if (name.view() == tool::chars("value") || html::state_name_to_bit(name.view(), bit)) {
      html::id_value entry;
      entry.id = uint32_t(html::attribute_name_to_id(name.view()));
      to_tool_value(entry.value, machine, val, false);
      bool replaced = false;
      for (html::id_value& s : settings)
        if (s.id == entry.id) {
          s.value = entry.value;
          replaced = true;
        }
      if (!replaced) settings.push(entry);
    } else {
      value k = is_string(key) ? symbol_of(string_data(key), string_length(key)) : key;
      self = machine->wrap_element(built);
      set_property(machine, self, k, props.val(i));
    }
  }
  if (!settings.is_empty()) built->apply_value_and_states(settings, in_view);
}

void insert_built_nodes(xvm* vm, html::element* into, int index, html::node_list& list, html::view* v,
                        move_journal* journal) {
  for (const tool::handle<html::node>& n : list) check_no_cycle(vm, n, into);
  for (const tool::handle<html::node>& n : list) {
    if (!is_attached(n)) continue;
    html::element* old = n->parent();
    if (journal) journal->push_back({n, tool::handle<html::element>(old), n->node_index()});
    if (old == into && n->node_index() < index) --index;
    html::view* shown = v ? v : n->view();
    if (shown) {
      shown->request_update(old, html::update_relayout);
      shown->children_changed(old, html::children_removed);
    }
    n->detach(false, shown);
  }
  into->insert_nodes(index, list, v);
}

move_guard::move_guard() : exceptions(std::uncaught_exceptions()) {}

move_guard::~move_guard() {
  if (std::uncaught_exceptions() <= exceptions) return;
  for (size_t i = journal.size(); i-- > 0;) {
    moved_node& m = journal[i];
    if (is_attached(m.node)) m.node->detach(false, nullptr);
    int at = m.index < 0 ? 0 : m.index > m.from->child_count() ? m.from->child_count() : m.index;
    m.from->insert(at, m.node, m.from->view());
  }
}

// ---- The strict attribute form and existing elements

void attributes_from_object(VM* vm, value obj, html::attribute_list& out) {
  props_in_order props(vm, obj);
  // The converted text is held while the name is read; keys and values are read from the held
  // list after each conversion, which may have moved them.
  value text = 0;
  protector_t hold(vm, text);
  for (size_t i = 0; i < props.size(); ++i) {
    if (!is_name_key(props.key(i)))
      vm->throw_error(err_type_expected, props.key(i), "attribute name must be either string or symbol");
    text = is_symbol(props.val(i)) ? props.val(i) : to_string_value(vm, props.val(i));
    if (!is_string(text) && !is_symbol(text))
      vm->throw_error(err_type_expected, props.val(i), "cannot convert attribute value to string");
    tool::wstring name = plain_text(vm, props.key(i));
    tool::wstring content = plain_text(vm, text);
    out.set(html::attribute_name_to_id(narrow(name).view()), content);
  }
}

void apply_description_props(xvm* vm, html::element* e, value description) {
  if (!e || !is_tuple(description)) return;
  ElementCreatorCtx ctx(vm, e->view(), description, tool::handle<html::element>(e->parent()));
  ctx.built = e;
  value attrs = tuple_item(ctx.current(), 0);
  if (is_plain_object(attrs)) ctx.apply_attributes(attrs);
  value props = tuple_item(ctx.current(), 2);
  if (is_plain_object(props)) ctx.apply_runtime_props(props);
}

void description_attribute_list(xvm* vm, value description, html::attribute_list& out) {
  if (!is_tuple(description) || !is_plain_object(tuple_item(description, 0))) return;
  protector_t hold(vm, description);
  attribute_entries(vm, tuple_item(description, 0), out);
}

void apply_description_runtime_props(xvm* vm, html::element* e, value description) {
  if (!e || !is_tuple(description) || !is_plain_object(tuple_item(description, 2))) return;
  ElementCreatorCtx ctx(vm, e->view(), description, tool::handle<html::element>(e->parent()));
  ctx.built = e;
  ctx.apply_runtime_props(tuple_item(ctx.current(), 2));
}

// ---- Matching

int32_t description_tag_id(value v) {
  if (!is_tuple(v)) return 0;
  value tag = word_at(v, tw_tag);
  if (!is_symbol(tag)) return 0;
  std::u16string name = symbol_name(tag);
  if (name.empty()) return 0;
  int32_t id = html::tag::intern(tool::to_utf8(tool::wchars(name.data(), name.size())).view());
  return id < 0 ? 0 : id;
}

tool::wstring description_key(VM* vm, value v) {
  if (!is_tuple(v) || !is_plain_object(tuple_item(v, 0))) return {};
  value attrs = tuple_item(v, 0);
  value found = UNDEFINED_VALUE;
  protector_t hold(vm, v, attrs, found);
  static const value names[] = {symbol_of("id"), symbol_of("key"), symbol_of("value")};
  int tag = description_tag_id(v);
  bool valued = tag == html::tag::t_button || tag == html::tag::t_option;
  for (int i = 0; i < (valued ? 3 : 2); ++i)
    if (find_property(vm, attrs, names[i]) && object_get_prop(vm, &attrs, names[i], &found))
      return plain_text(vm, found);
  return {};
}

tool::wstring description_text(VM* vm, value v) { return plain_text(vm, v); }

bool description_child(VM* vm, value description, int index, value* out) {
  if (!is_tuple(description)) return false;
  value kids = tuple_item(description, 1);
  if (!is_array(kids) || index < 0) return false;
  protector_t hold(vm, kids);
  load_array(vm, &kids);
  if (uint32_t(index) >= array_length(kids)) return false;
  value child = get_item(vm, kids, int_value(index));
  if (is_tuple(child) || is_string(child))
    *out = child;
  else if (child == VOID_VALUE || child == UNDEFINED_VALUE || child == FALSE_VALUE)
    *out = vm->new_string(u"", 0);
  else
    *out = to_string_value(vm, child);
  return true;
}

bool can_reuse_node(xvm* vm, value description, html::node* n) {
  if (!n || n->is_comment()) return false;
  if (!is_tuple(description)) return is_text_node(n) && n->chars() == description_text(vm, description).view();
  if (!n->is_element()) return false;
  auto* e = static_cast<html::element*>(n);
  value tag = word_at(description, tw_tag);
  if (is_symbol(tag))
    return e->tag_id() == description_tag_id(description) && element_key(e) == description_key(vm, description);
  static const value factory_symbol = symbol_of("factory");
  value obj = vm->cached_element_object(e);
  if (!obj) return false;
  value factory = UNDEFINED_VALUE;
  protector_t hold(vm, description, obj, factory);
  if (!get_property(vm, &obj, factory_symbol, &factory) || !is_tuple(factory)) return false;
  if (word_at(factory, tw_tag) != word_at(description, tw_tag)) return false;
  return description_key(vm, factory) == description_key(vm, description);
}

tool::handle<html::node> node_from_description(xvm* vm, html::view* v, value description, html::element* parent) {
  if (is_tuple(description)) {
    move_guard moves;
    ElementCreatorCtx ctx(vm, v, description, tool::handle<html::element>(parent));
    ctx.journal = &moves.journal;
    return tool::handle<html::node>(ctx.create_element().ptr());
  }
  return tool::handle<html::node>(new html::text(description_text(vm, description).view()));
}

bool child_node_from_description(xvm* vm, html::view* v, value* description, int index, html::element* parent,
                                 tool::handle<html::node>& out) {
  value child = UNDEFINED_VALUE;
  if (!description_child(vm, *description, index, &child)) return false;
  if (!is_tuple(child)) {
    out = new html::text(description_text(vm, child).view());
    return false;
  }
  move_guard moves;
  ElementCreatorCtx ctx(vm, v, child, tool::handle<html::element>(parent));
  ctx.journal = &moves.journal;
  if (tool::handle<html::element> e = ctx.create_element()) {
    out = e.ptr();
    return false;
  }
  value items = ctx.current();
  if (!is_array(items)) return false;
  // The rendered items take the child's place in the parent's children.
  splice_items(vm, tuple_item(*description, 1), uint32_t(index), items);
  return true;
}

void splice_items(VM* vm, value kids, uint32_t index, value items) {
  protector_t hold(vm, items, kids);
  load_array(vm, &items);
  load_array(vm, &kids);
  uint32_t count = array_length(kids), added = array_length(items);
  if (index >= count) return;
  uint32_t grown = count - 1 + added;
  if (added > 1) array_resize(vm, kids, grown);
  value* slots = vector_items(word_at(kids, aw_items));
  if (added != 1) {
    if (added > 1)
      for (uint32_t i = count; i-- > index + 1;) slots[i + added - 1] = slots[i];
    else
      for (uint32_t i = index + 1; i < count; ++i) slots[i - 1] = slots[i];
  }
  value* from = added ? vector_items(word_at(items, aw_items)) : nullptr;
  for (uint32_t i = 0; i < added; ++i) slots[index + i] = from[i];
  if (added == 0) array_resize(vm, kids, grown);
}

void sync_attributes(html::element* e, html::element* source, bool keep_id) {
  if (!e || !source || !e->attributes.differs(source->attributes)) return;
  e->assign_attributes(source->attributes, e->view(), !keep_id);
}

value element_script_class(xvm* vm, html::node* n) {
  if (!n || !n->is_element()) return 0;
  value obj = vm->cached_element_object(n);
  if (!obj) return 0;
  return word_at(obj, ow_proto);
}

void remove_child_at(html::node* n, int index) {
  if (!n || !n->is_element()) return;
  auto* e = static_cast<html::element*>(n);
  if (index < 0 || index >= e->child_count()) return;
  tool::handle<html::node> c(e->child(index));
  c->detach(true, nullptr);
}

}  // namespace vks
