// The Styles class: an element's style seen through the Styles typed view of its Element object
// (no object of its own). Indexing reads used property values and writes the element's runtime
// style; the methods list the rules that apply, read and set variables and constants, walk and
// edit the document's rules and set or clear the runtime cursor (from an Image's bitmap); the
// layer images come out as Images. Also the Element row `style` that hands the view out and the
// style assignment of element descriptions.
#include <vector>

#include "gool/bitmap.h"
#include "gool/cursor.h"
#include "html/css/applied_rules.h"
#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "html/css/pixels.h"
#include "html/css/property_getter.h"
#include "html/css/property_ids.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_services.h"
#include "html/css/style_texts.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/handle.h"
#include "tool/utf8.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// The Styles view is the second of the Element record's typed views.
constexpr unsigned styles_tag = tag_object + 2;

const gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// A String or a symbol as script sees one: the constant words (undefined, booleans, ...) are
// symbols to the machine only.
bool is_name_key(value v) {
  if (is_string(v)) return true;
  return is_symbol(v) && !is_bool(v) && v != VOID_VALUE && v != UNDEFINED_VALUE && v != NULL_VALUE && v != NAN_VALUE &&
         v != INF_VALUE;
}

void need_name_key(VM* vm, value key) {
  if (!is_name_key(key)) vm->throw_error(err_type_expected, key, "string or symbol as an attribute name");
}

tool::string key_name(value key) { return tool::to_utf8(string_text(key).view()); }

// The nearest document above the element through attached parents; null when it is in none.
html::document* root_of(html::element* e) {
  for (html::element* at = e; at;) {
    if (at->is_document()) return static_cast<html::document*>(at);
    if (!at->is_connected()) return nullptr;
    at = at->parent();
  }
  return nullptr;
}

html::view* view_of(html::element* e) {
  html::document* d = e->document();
  return d ? d->view() : nullptr;
}

// The id of a property name; -1 for names that are no property (the registry keeps names it
// does not know past its start-up list).
int32_t property_id(const tool::string& name) {
  int32_t id = html::css_property_id(name.c_str());
  return id >= 0 && id < html::registered_property_count ? id : -1;
}

// A colour resolved to a pixel colour for the element (named colours through its resolver, else
// the word's direct colour), a length evaluated for it; anything else as it is.
tool::value resolved_for_element(html::element* e, const tool::value& v) {
  if (v.is_color()) {
    gool::color_v word = gool::color_v::from_value(v);
    gool::color_v pixel(gool::direct_word(word.to_pixel(e)));
    return pixel.to_value();
  }
  if (v.is_length()) {
    html::length_value given;
    if (!given.evaluate(v, 1)) return v;
    html::length_value resolved;
    html::lengths::resolve_for_element(resolved, given, e);
    return resolved.to_value();
  }
  return v;
}

// One script value into the declaration list: a String is read as CSS text for the property,
// anything else is stored as it is. Names that are no property add nothing.
void add_declaration(VM* vm, html::element* e, html::style_prop_list& list, value key, value val) {
  int32_t id = property_id(key_name(key));
  if (id < 0) return;
  if (is_string(val)) {
    tool::wstring text = string_text(val);
    html::set_style_text(e->document(), id, text.view(), &list);
    return;
  }
  tool::value converted;
  to_tool_value(converted, vm, val, true);
  list.set(uint32_t(id), converted);
}

// Merges the list into the element's runtime style, which restyles the element.
void apply_runtime_styles(html::element* e, const html::style_prop_list& list) {
  html::setting_list settings;
  for (const html::style_prop_list::entry& d : list.row(false)) settings.push(html::id_value{d.id, d.value});
  for (const html::style_prop_list::entry& d : list.row(true)) settings.push(html::id_value{d.id, d.value});
  if (settings.size()) e->set_runtime_styles(settings);
}

// The own properties of an object into the list; error 6 for a key that is no String or symbol.
void add_object_declarations(VM* vm, html::element* e, html::style_prop_list& list, value obj) {
  value cursor = VOID_VALUE, pair = UNDEFINED_VALUE;
  protector_t hold(vm, obj, cursor, pair);
  for (;;) {
    pair = next_key(vm, &cursor, obj, 2);
    if (pair == VOID_VALUE) break;
    value key = vector_item(pair, 0);
    need_name_key(vm, key);
    add_declaration(vm, e, list, key, vector_item(pair, 1));
  }
}

html::style* computed_style(html::element* e) { return e->used_style_now(); }

value new_text(VM* vm, tool::wchars text) { return vm->new_string(text); }
value new_utf8_text(VM* vm, const tool::string& text) {
  tool::wstring w = tool::from_utf8(text.view());
  return vm->new_string(w.view());
}

value styles_self(VM* vm, value self) {
  if (dispatch_of(self) != machine(vm)->styles_class) vm->throw_error(err_type_expected, self, "Styles");
  return self;
}

// ---- Methods

value styles_clear(VM* vm, value self, value) {
  styles_self(vm, self);
  html::element* e = machine(vm)->styles_element_of(self);
  if (!e) return UNDEFINED_VALUE;
  html::element::rare_fields* r = e->rare_if_any();
  if (!r || !r->runtime_style_map) return self;
  tool::handle<html::element> hold(e);
  auto* map = static_cast<html::style_prop_map*>(r->runtime_style_map.ptr());
  int32_t change_class = map->change_class;
  html::view* v = root_of(e) ? view_of(e) : nullptr;
  if (v && change_class != 0) {
    v->refresh_area(e, whole_area);
    r->runtime_style_map = nullptr;
    v->request_update(e, uint32_t(change_class));
    e->reset_style();
  } else {
    r->runtime_style_map = nullptr;
  }
  return self;
}

value styles_set(VM* vm, value self, value) {
  styles_self(vm, self);
  value obj = arg_at(vm, 0);
  if (!is_plain_object(obj)) vm->throw_error(err_type_expected, obj, "Object");
  html::element* e = machine(vm)->styles_element_of(self);
  if (!e) return UNDEFINED_VALUE;
  protector_t keep(vm, self);
  machine(vm)->styles_assign(e, obj);
  return self;
}

// The style rules among the sources of the element's cascade, in cascade order.
class rule_list : public html::applied_rules_sink {
 public:
  void rule(html::style_prop_bag* r) override {
    rules.push(tool::handle<html::style_def>(static_cast<html::style_def*>(r)));
  }
  void declarations(html::style_prop_bag*) override {}
  void runtime_map(html::style_prop_bag*) override {}
  tool::array<tool::handle<html::style_def>> rules;
};

value rule_object(VM* vm, const html::style_def& r) {
  value obj = vm->new_object(vm->object_class);
  value text = UNDEFINED_VALUE;
  protector_t keep(vm, obj, text);
  set_property(vm, obj, symbol_of("type"), symbol_of("style-rule"));
  text = new_text(vm, r.selector_text.view().trim());
  set_property(vm, obj, symbol_of("selector"), text);
  text = new_utf8_text(vm, r.file);
  set_property(vm, obj, symbol_of("file"), text);
  set_property(vm, obj, symbol_of("lineNo"), int_value(r.line));
  return obj;
}

value styles_rules(VM* vm, value self, value) {
  styles_self(vm, self);
  html::element* e = machine(vm)->styles_element_of(self);
  html::view* v = e ? view_of(e) : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  rule_list found;
  e->enumerate_applied_rules(v, found);
  value out = vm->new_array(0);
  value item = UNDEFINED_VALUE;
  protector_t keep(vm, out, item);
  for (const tool::handle<html::style_def>& r : found.rules) {
    item = rule_object(vm, *r);
    array_push(vm, out, item);
  }
  return out;
}

value styles_all(VM* vm, value self, value) {
  styles_self(vm, self);
  html::element* e = machine(vm)->styles_element_of(self);
  if (!e) return UNDEFINED_VALUE;
  return machine(vm)->style_properties_object(*computed_style(e));
}

value styles_constant(VM* vm, value self, value) {
  styles_self(vm, self);
  html::element* e = machine(vm)->styles_element_of(self);
  html::view* v = e ? view_of(e) : nullptr;
  if (!v) return UNDEFINED_VALUE;
  value name_value = arg_at(vm, 0);
  tool::wstring name = is_name_key(name_value) ? string_text(name_value) : tool::wstring();
  html::document* d = e->document();
  html::style* s = computed_style(e);
  html::style_bag* bag = nullptr;
  if (!s->style_set_name.is_empty()) bag = d->style_set_by_name(s->style_set_name.view());
  if (!bag) bag = d->styles.ptr();
  if (!bag) return UNDEFINED_VALUE;
  tool::value found = bag->get_const(name.view());
  if (found.is_undefined()) return UNDEFINED_VALUE;
  return to_script_value(vm, found);
}

// Sets the value under the name in an Object, the value rooted meanwhile.
void put_converted(VM* vm, value obj, const tool::string& name, value val) {
  protector_t keep(vm, obj, val);
  set_property(vm, obj, symbol_of(name.c_str(), name.length()), val);
}

value styles_variables(VM* vm, value self, value) {
  styles_self(vm, self);
  xvm* x = machine(vm);
  html::element* e = x->styles_element_of(self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  if (argn(vm) > 0 && arg_at(vm, 0) != UNDEFINED_VALUE) {
    value obj = arg_at(vm, 0);
    if (!is_plain_object(obj)) vm->throw_error(err_type_expected, obj, "Object");
    tool::value dictionary = tool::value::make_map();
    value cursor = VOID_VALUE, pair = UNDEFINED_VALUE;
    protector_t keep(vm, obj, cursor, pair);
    for (;;) {
      pair = next_key(vm, &cursor, obj, 2);
      if (pair == VOID_VALUE) break;
      value key = vector_item(pair, 0);
      need_name_key(vm, key);
      tool::value converted;
      to_tool_value(converted, vm, vector_item(pair, 1), true);
      tool::string name = key_name(key);
      dictionary.set_item(tool::value(tool::wstring(tool::from_utf8(name.view()))), converted);
    }
    if (html::view* v = view_of(e)) e->set_variables(v, dictionary);
    return UNDEFINED_VALUE;
  }
  // The computed style's variables first, then the element's own: a later name overwrites.
  tool::array<html::prop_array::entry> entries = computed_style(e)->variables.entries;
  for (const html::prop_array::entry& own : e->variables.entries) entries.push(own);
  value obj = vm->new_object(vm->object_class);
  protector_t keep(vm, obj);
  for (const html::prop_array::entry& entry : entries) {
    value converted = x->css_variable_value(e, entry.val);
    put_converted(vm, obj, html::attribute_id_to_name(int32_t(entry.id)), converted);
  }
  return obj;
}

value styles_variable(VM* vm, value self, value) {
  styles_self(vm, self);
  xvm* x = machine(vm);
  html::element* e = x->styles_element_of(self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  value name_value = arg_at(vm, 0);
  if (!is_string(name_value)) vm->throw_error(err_type_expected, name_value, "String");
  tool::string name = key_name(name_value);
  if (argn(vm) > 1) {
    html::view* v = view_of(e);
    if (!v) return UNDEFINED_VALUE;
    tool::value converted;
    to_tool_value(converted, vm, arg_at(vm, 1), true);
    html::document* d = e->document();
    // A runtime variable: the element's runtime style carries it into its computed style.
    e->edit_runtime_style(
        v, d, [&](html::style_prop_map* map) { return map->set_variable(name.view(), converted); }, false);
    e->restyle(v);
    return UNDEFINED_VALUE;
  }
  computed_style(e);
  tool::value found;
  if (!e->css_variable(uint32_t(html::attribute_name_to_id(name.view())), found)) return UNDEFINED_VALUE;
  return x->css_variable_value(e, found);
}

value styles_dimension(VM* vm, value self, value) {
  styles_self(vm, self);
  html::element* e = machine(vm)->styles_element_of(self);
  if (!e || !root_of(e)) return UNDEFINED_VALUE;
  html::view* v = view_of(e);
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  html::style_prop_list list;
  const int32_t ids[2] = {html::prop::width, html::prop::height};
  for (int i = 0; i < 2; ++i) {
    value given = arg_at(vm, i);
    if (!has_tag(given, tag_length)) continue;
    tool::value converted;
    to_tool_value(converted, vm, given, true);
    list.set(uint32_t(ids[i]), converted);
  }
  apply_runtime_styles(e, list);
  v->request_update(e, html::update_remeasure);
  return TRUE_VALUE;
}

// The filter of documentRules: absent keys do not filter.
struct rule_filter {
  bool has_selector = false, has_file = false, has_line = false;
  tool::wstring selector;
  tool::string file;
  int32_t line = 0;
  bool passes(const html::style_def& r) const {
    if (has_selector && r.selector_text.view().trim() != selector.view()) return false;
    if (has_file && r.file.view() != file.view()) return false;
    if (has_line && r.line != line) return false;
    return true;
  }
};

bool read_key(VM* vm, value obj, const char* name, value* out) {
  value o = obj;
  *out = UNDEFINED_VALUE;
  return get_property(vm, &o, symbol_of(name), out) && *out != UNDEFINED_VALUE;
}

// The rule's declarations as a script Object ({name: value}, !important values wrapped).
value declarations_object(VM* vm, const html::style_def& r) {
  tool::value map = r.declarations ? r.declarations->to_value() : tool::value::make_map();
  return map_to_object(vm, map);
}

// Writes the own properties of an Object into the rule's declarations; whether any was written.
bool write_rule_declarations(VM* vm, html::document* d, html::style_def& r, value obj) {
  if (!r.declarations) r.declarations = new html::style_prop_list();
  html::style_prop_list& list = *r.declarations;
  size_t before = list.size();
  value cursor = VOID_VALUE, pair = UNDEFINED_VALUE;
  protector_t hold(vm, obj, cursor, pair);
  for (;;) {
    pair = next_key(vm, &cursor, obj, 2);
    if (pair == VOID_VALUE) break;
    value key = vector_item(pair, 0);
    need_name_key(vm, key);
    int32_t id = property_id(key_name(key));
    if (id < 0) continue;
    value val = vector_item(pair, 1);
    if (is_string(val)) {
      tool::wstring text = string_text(val);
      html::set_style_text(d, id, text.view(), &list);
    } else {
      tool::value converted;
      to_tool_value(converted, vm, val, true);
      list.set(uint32_t(id), converted);
    }
  }
  return list.size() != before;
}

// Every element of the document styled and laid out again, as after a new sheet.
void restyle_document(html::document* d) {
  html::view* v = d->view();
  std::vector<html::element*> work{d};
  while (!work.empty()) {
    html::element* e = work.back();
    work.pop_back();
    e->reset_style();
    for (int i = 0, n = e->child_count(); i < n; ++i)
      if (html::node* c = e->child(i); c && c->is_element()) work.push_back(static_cast<html::element*>(c));
  }
  if (!v) return;  // styled afresh when a view shows it again
  d->reset_layout(v);
  d->restyle(v);
  v->request_update(d, html::update_remeasure);
}

value styles_document_rules(VM* vm, value self, value) {
  styles_self(vm, self);
  html::element* e = machine(vm)->styles_element_of(self);
  html::document* d = e ? root_of(e) : nullptr;
  if (!d) return UNDEFINED_VALUE;
  value first = arg_at(vm, 0), second = arg_at(vm, 1);
  value callback = UNDEFINED_VALUE, filter = UNDEFINED_VALUE, properties = UNDEFINED_VALUE, item = UNDEFINED_VALUE;
  protector_t keep(vm, self, callback, filter, properties, item, first);
  if (is_plain_object(first)) {
    filter = first;
  } else {
    callback = first;
    filter = second;
  }
  rule_filter f;
  if (is_plain_object(filter)) {
    if (read_key(vm, filter, "properties", &item)) {
      if (!is_function(item)) vm->throw_error(err_type_expected, item, "Function");
      properties = item;
    }
    if (read_key(vm, filter, "file", &item)) {
      f.has_file = true;
      f.file = tool::to_utf8(string_text(to_string_value(vm, item)).view());
    }
    if (read_key(vm, filter, "selector", &item)) {
      f.has_selector = true;
      f.selector = string_text(to_string_value(vm, item));
    }
    if (read_key(vm, filter, "lineNo", &item)) {
      f.has_line = true;
      f.line = is_int(item) ? to_int(item) : 0;
    }
  }
  tool::handle<html::document> hold(d);
  // A counted copy of its own (array copies share their block): callbacks may add sheets, which
  // re-sorts the list in place, and written declarations change it.
  std::vector<tool::handle<html::style_def>> rules;
  if (d->styles)
    for (const tool::handle<html::style_def>& r : d->styles->rules) rules.push_back(r);
  int32_t count = 0;
  bool written = false;
  for (const tool::handle<html::style_def>& rule : rules) {
    if (!rule || !f.passes(*rule)) continue;
    ++count;
    if (is_callable(callback)) {
      value args[4] = {UNDEFINED_VALUE, UNDEFINED_VALUE, int_value(rule->line), int_value(int32_t(rule->sequence))};
      protector_t args_hold(vm, args[0], args[1]);
      args[0] = new_text(vm, rule->selector_text.view().trim());
      args[1] = new_utf8_text(vm, rule->file);
      // The rule that stops the walk has passed the filter and counts.
      if (call_function(vm, callback, self, args, 4) == FALSE_VALUE) break;
    }
    if (properties != UNDEFINED_VALUE) {
      item = declarations_object(vm, *rule);
      value changes = call_function(vm, properties, self, &item, 1);
      if (is_plain_object(changes)) written = write_rule_declarations(vm, d, *rule, changes) || written;
    }
  }
  if (written) restyle_document(d);
  return int_value(count);
}

// cursor([image[, x, y]]): a runtime cursor made from the image's bitmap with the hot spot, or,
// without a bitmap, none; then the view checks again what lies under the mouse.
value styles_cursor(VM* vm, value self, value) {
  styles_self(vm, self);
  html::element* e = machine(vm)->styles_element_of(self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  protector_t keep(vm, self);  // the hover check may run handlers
  html::document* d = e->document();
  html::view* v = d ? d->view() : nullptr;
  value picture = arg_at(vm, 0), x = arg_at(vm, 1), y = arg_at(vm, 2);
  tool::handle<gool::cursor> made;
  gool::image* img = image_of(machine(vm), picture);
  if (img && img->is_bitmap() && img->is_valid())
    made = gool::cursor::from_bitmap(*static_cast<gool::bitmap*>(img), {is_int(x) ? to_int(x) : 0, is_int(y) ? to_int(y) : 0},
                                     img->url.view());
  tool::value runtime = made ? tool::value::make_resource(made.ptr()) : tool::value();
  if (v)
    e->edit_runtime_style(
        v, d, [&runtime](html::style_prop_map* map) { return map->set(html::prop::cursor, runtime); },
        runtime.is_undefined());  // a new cursor makes the map; clearing needs none
  if (v) v->recheck_mouse(true);
  return self;
}

// ---- Properties

// The element's image of the layer: its own picture (animations, behaviours), else the used
// style's.
gool::image* layer_image(html::element* e, html::view* v, bool foreground) {
  if (gool::image* own = foreground ? e->foreground_image(v) : e->background_image(v)) return own;
  const html::style* s = computed_style(e);
  return foreground ? s->foreground.image.image() : s->background.image.image();
}

// backgroundImage and foregroundImage: an Image over the layer's picture; null without one.
value layer_image_object(VM* vm, value self, bool foreground) {
  html::element* e = machine(vm)->styles_element_of(self);
  html::view* v = e ? view_of(e) : nullptr;
  gool::image* img = v ? layer_image(e, v, foreground) : nullptr;
  return img ? new_image_object(machine(vm), img) : NULL_VALUE;
}
value background_image(VM* vm, value self, value) { return layer_image_object(vm, self, false); }
value foreground_image(VM* vm, value self, value) { return layer_image_object(vm, self, true); }

value image_size(VM* vm, value self, bool foreground, bool height) {
  html::element* e = machine(vm)->styles_element_of(self);
  html::view* v = e ? view_of(e) : nullptr;
  if (!v) return NULL_VALUE;
  gool::image* img = layer_image(e, v, foreground);
  if (!img) return UNDEFINED_VALUE;
  gool::geom::point_t<int> size = img->size();
  return int_value(height ? size.y : size.x);
}

value background_width(VM* vm, value self, value) { return image_size(vm, self, false, false); }
value background_height(VM* vm, value self, value) { return image_size(vm, self, false, true); }
value foreground_width(VM* vm, value self, value) { return image_size(vm, self, true, false); }
value foreground_height(VM* vm, value self, value) { return image_size(vm, self, true, true); }

value block_formatting_context(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->styles_element_of(self);
  html::view* v = e ? view_of(e) : nullptr;
  if (!v) return NULL_VALUE;
  html::element* root = e->bfc_ancestor(v);
  return root ? x->wrap_element(root) : NULL_VALUE;
}

value is_dormant(VM* vm, value self, value) {
  html::element* e = machine(vm)->styles_element_of(self);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = view_of(e);
  html::style* s = v ? e->used_style(v, e->document(), 0) : computed_style(e);
  bool dormant =
      s->display == html::int_unset || s->display == html::display_none || s->visibility == html::visibility_none;
  return bool_value(dormant);
}

// ---- Class operations

bool styles_get_member(VM* vm, value* obj, value key, value* out) {
  dispatch* d = dispatch_of(*obj);
  return get_class_member(vm, d->class_value, *obj, key, out);
}

bool styles_set_prop(VM*, value, value, value) { return false; }

value styles_get_item(VM* vm, value obj, value key) {
  need_name_key(vm, key);
  xvm* x = machine(vm);
  html::element* e = x->styles_element_of(obj);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::value v = html::get_property(*computed_style(e), key_name(key));
  return to_script_value(vm, resolved_for_element(e, v));
}

void styles_set_item(VM* vm, value obj, value key, value val) {
  html::element* e = machine(vm)->styles_element_of(obj);
  if (!e || !root_of(e)) return;
  need_name_key(vm, key);
  tool::handle<html::element> hold(e);
  html::style_prop_list list;
  add_declaration(vm, e, list, key, val);
  apply_runtime_styles(e, list);
}

bool styles_print(VM* vm, value v, stream* out, int flags) {
  value obj = ptr_value(ptr_of(v));
  return dispatch_of(obj)->print(vm, obj, out, flags);
}

void finalize_nothing(VM*, value) {}

// ---- The Element row

value element_style(VM* vm, value self, value) {
  if (!machine(vm)->is_element_object(self)) return UNDEFINED_VALUE;
  return ptr_value(ptr_of(self), styles_tag);
}

}  // namespace

html::element* xvm::styles_element_of(value v) {
  if (is_float(v) || tag_of(v) != styles_tag || !styles_class || dispatch_of(v) != styles_class) return nullptr;
  return element_of(ptr_value(ptr_of(v)));
}

bool xvm::styles_assign(html::element* e, value obj) {
  if (!root_of(e)) return false;
  tool::handle<html::element> hold(e);
  html::style_prop_list list;
  add_object_declarations(this, e, list, obj);
  apply_runtime_styles(e, list);
  return true;
}

bool xvm::styles_preset(html::element* e, value obj) {
  if (root_of(e)) return styles_assign(e, obj);
  tool::handle<html::element> hold(e);
  html::style_prop_list list;
  add_object_declarations(this, e, list, obj);
  if (!list.size()) return true;
  // Outside a document nothing is styled: the map waits for the cascade of the first restyle.
  html::element::rare_fields& r = e->rare_for_write();
  if (!r.runtime_style_map) r.runtime_style_map = new html::style_prop_map();
  auto* map = static_cast<html::style_prop_map*>(r.runtime_style_map.ptr());
  for (bool important : {false, true})
    for (const html::style_prop_list::entry& d : list.row(important)) map->set(d.id, d.value);
  e->reset_style();
  return true;
}

value xvm::style_properties_object(const html::style& s) {
  value obj = new_object(object_class);
  protector_t keep(this, obj);
  html::each_property(s, [&](const tool::string& name, const tool::value& v) {
    value converted = to_script_value(this, v);
    put_converted(this, obj, name == tool::string("prototype") ? tool::string("@prototype") : name, converted);
  });
  return obj;
}

value xvm::css_variable_value(html::element* e, const tool::value& v) {
  return to_script_value(this, resolved_for_element(e, v));
}

element_rows element_style_rows() {
  static const native_property_def properties[] = {
      VKS_PROPERTY("style", element_style, nullptr),
      VKS_END_PROPERTIES,
  };
  return {nullptr, properties};
}

void register_styles_class(xvm* vm) {
  static native_method_def methods[] = {
      VKS_METHOD("clear", styles_clear),
      VKS_METHOD("set", styles_set),
      VKS_METHOD("rules", styles_rules),
      VKS_METHOD("all", styles_all),
      VKS_METHOD("constant", styles_constant),
      VKS_METHOD("variables", styles_variables),
      VKS_METHOD("variable", styles_variable),
      VKS_METHOD("dimension", styles_dimension),
      VKS_METHOD("documentRules", styles_document_rules),
      VKS_METHOD("cursor", styles_cursor),
      VKS_END_METHODS,
  };
  static native_property_def props[] = {
      VKS_PROPERTY("backgroundImage", background_image, nullptr),
      VKS_PROPERTY("foregroundImage", foreground_image, nullptr),
      VKS_PROPERTY("backgroundImageWidth", background_width, nullptr),
      VKS_PROPERTY("backgroundImageHeight", background_height, nullptr),
      VKS_PROPERTY("foregroundImageWidth", foreground_width, nullptr),
      VKS_PROPERTY("foregroundImageHeight", foreground_height, nullptr),
      VKS_PROPERTY("blockFormattingContext", block_formatting_context, nullptr),
      VKS_PROPERTY("isDormant", is_dormant, nullptr),
      VKS_END_PROPERTIES,
  };
  dispatch* d = vm->define_native_class("Styles", methods, props, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->get_property = styles_get_member;
  d->set_property = styles_set_prop;
  d->get_item = styles_get_item;
  d->set_item = styles_set_item;
  d->print = styles_print;
  d->finalize = finalize_nothing;
  d->expando = nullptr;
  vm->styles_class = d;
  // The Element record's second typed view.
  vm->element_views[1] = d;
  if (vm->element_class) vm->element_class->sub_types = vm->element_views;
}

}  // namespace vks
