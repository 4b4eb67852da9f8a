// Script classes and aspects that style sheets give elements: binding and unbinding a style's
// "prototype" class with its attached and detached calls, aspect functions applied once per
// element and name, the handler bits of an element's class, the script side of elements leaving
// the view (observers, detached calls and the idle release) and the value hooks through which a
// class's `value` property is the element's value.
#include "html/css/style.h"
#include "html/css/style_object.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_holders.h"
#include "html/layout/layout_factory.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "vks/bindings/binding_utils.h"
#include "vks/bindings/handler_flags.h"
#include "vks/bindings/xview.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/event_handlers.h"
#include "vks/interp/names.h"
#include "vks/interp/object_class.h"
#include "vks/interp/report.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"

namespace vks {

namespace {

constexpr uint64_t state_ready = 0x40000000;
constexpr uint32_t flag_no_binding = 0x200000;       // the element is leaving its view
constexpr uint32_t flag_reactor_class = 0x80000000;  // the class was set by the component renderer

// An aspect applied to an element, kept in its holder list so that it is applied once.
class aspect_holder : public tool::resource {
 public:
  explicit aspect_holder(const html::aspect_list::entry& a) : name(a.name), url(a.text), params(a.params) {}
  static const void* tag() {
    static const char t = 0;
    return &t;
  }
  const void* type_tag() const override { return tag(); }
  tool::chars type_name() const override { return tool::chars("aspect_holder"); }

  tool::string name;
  tool::string url;
  tool::value params;
};

bool is_empty_style(const html::style* s) { return !s || s == html::style::shared_empty(); }

html::document* document_of(html::element* e) {
  return e->is_document() ? static_cast<html::document*>(e) : e->document();
}

// Some document of the element (its own, else the view's) has a namespace and names bindings.
bool binds_scripts(html::element* e, html::view* v) {
  for (html::element* r : {static_cast<html::element*>(document_of(e)), v->root_element.ptr()}) {
    if (!r || !r->is_document()) continue;
    auto* d = static_cast<html::document*>(r);
    if (d->script_namespace && d->binding) return true;
  }
  return false;
}

tool::wstring wide(const tool::string& s) { return tool::wstring(s.view()); }

// A URL from a style, resolved against the document's own.
tool::string style_url(html::document* d, const tool::string& url) {
  return html::combine_url(d->url_.source.view(), url.view());
}

}  // namespace

// ---- Binding

void xview::bind_element_class(html::element* e, const html::style* previous) {
  if (!e || !vm || close_started || closed) return;
  const html::style* now = e->current_style();
  if (is_empty_style(now) || !e->is_connected()) return;
  tool::handle<html::element> hold(e);
  tool::handle<xvm> machine = vm;
  tool::string name = now->prototype_name;
  tool::string old = previous ? previous->prototype_name : tool::string();
  tool::handle<html::aspect_list> aspects = now->aspects;
  running_view_scope running(machine, this);
  // A pending attached call is consumed on the element's first styling since it was made or
  // inserted; the element model marks every styled element ready afterwards, so a later restyle
  // finds the bit set without a call being owed. On a document the bit means loaded.
  if (!e->is_document() && is_empty_style(previous)) {
    if (e->flags & flag_reactor_class) {
      // A component's class hears of each entry into a document: its first styling since it
      // was attached (the attach cleared the ready mark).
      if (!(e->state & state_ready)) {
        call_attached(e);
        update_handler_flags(e);
      }
    } else if (e->state & state_ready) {
      e->state &= ~state_ready;
      call_attached(e);
      update_handler_flags(e);
    }
  }
  if (!name.is_empty() || !old.is_empty()) apply_prototype(e, name, old);
  if (aspects && vm) apply_aspects(e, aspects);
}

void xview::call_attached(html::element* e) {
  html::document* d = document_of(e);
  if (!vm || !d) return;
  value obj = vm->cached_element_object(e);
  if (!obj) return;
  value cls = word_at(obj, ow_proto), fn = UNDEFINED_VALUE;
  protector_t hold(vm, obj, cls, fn);
  if (!has_object_layout(cls) || !get_property(vm, &cls, symbol_of("attached"), &fn) || !is_function(fn)) return;
  call_script(fn, obj, nullptr, 0, namespace_of(d));
}

void xview::apply_prototype(html::element* e, const tool::string& name, const tool::string& old) {
  html::document* d = document_of(e);
  if (!vm || !d || !d->binding) return;
  tool::handle<html::document> hold_doc(d);
  bool changed = !(name == old);
  // A class the component renderer set is kept: this pass changes nothing.
  if (changed && !old.is_empty() && !unbind_prototype(e, old)) return;
  bool bound = false;
  if (!name.is_empty()) bound = bind_prototype(e, d, name);
  if (vm && (changed || bound)) update_handler_flags(e);
}

bool xview::unbind_prototype(html::element* e, const tool::string& old) {
  value obj = vm->cached_element_object(e);
  if (!obj) return true;
  value cls = word_at(obj, ow_proto);
  if (cls == UNDEFINED_VALUE || cls == vm->element_class->class_value) return true;
  if (e->flags & flag_reactor_class) {
    tool::wstring text(u"attempt to remove prototype '");
    text += wide(old);
    text += u"' set by Reactor";
    vm->warning(text.c_str());
    return false;
  }
  protector_t hold(vm, obj);
  call_handler(document_of(e), obj, symbol_of("detached"), UNDEFINED_VALUE, false);
  if (vm) word_at(obj, ow_proto) = vm->element_class->class_value;
  return vm != nullptr;
}

bool xview::bind_prototype(html::element* e, html::document* d, const tool::string& name) {
  if ((e->flags & flag_no_binding) || !(d->state & state_ready)) return false;
  const tool::string& url = e->current_style()->prototype_url;
  if (!url.is_empty()) {
    tool::string full = style_url(d, url);
    if (!include_in_document(d, full.view(), tool::chars("text/vkscript")) || !vm) return false;
  }
  value ns = namespace_of(d), cls = UNDEFINED_VALUE, obj = UNDEFINED_VALUE;
  protector_t hold(vm, ns, cls, obj);
  if (!is_namespace(ns)) return false;
  tool::wstring path = wide(name);
  try {
    cls = get_by_path(vm, ns, path.c_str());
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
    return false;
  }
  // Only a class can be an element's class: anything else would leave its object without the
  // Element members.
  if (!is_class(cls)) {
    tool::wstring text(u"prototype, class '");
    text += path;
    text += u"' not found";
    vm->warning(text.c_str());
    return false;
  }
  obj = vm->wrap_element(e);
  if (word_at(obj, ow_proto) == cls) return false;
  word_at(obj, ow_proto) = cls;
  try {
    init_instance_fields(vm, obj, cls);
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
  }
  call_handler(d, obj, symbol_of("attached"), UNDEFINED_VALUE, false);
  return true;
}

// ---- Handler bits

bool xview::has_method(value obj, value name) {
  if (!vm || !has_object_layout(obj)) return false;
  value lookup = obj, found = UNDEFINED_VALUE;
  protector_t hold(vm, lookup, found);
  try {
    return get_property(vm, &lookup, name, &found) && is_function(found);
  } catch (const script_exception&) {
    return false;
  }
}

void xview::update_handler_flags(html::element* e) {
  if (!vm) return;
  value obj = vm->cached_element_object(e);
  if (!obj) return;
  protector_t hold(vm, obj);
  for (const handler_flag& f : element_handler_flags) {
    if (has_method(obj, symbol_of(f.name)))
      e->flags |= f.bit;
    else
      e->flags &= ~f.bit;
  }
}

// ---- Aspects

void xview::apply_aspects(html::element* e, const html::aspect_list* list) {
  html::document* d = document_of(e);
  if (!vm || !d || !d->script_namespace || !d->binding || !(d->state & state_ready)) return;
  tool::handle<html::aspect_list> hold(const_cast<html::aspect_list*>(list));
  tool::handle<html::document> hold_doc(d);
  for (const html::aspect_list::entry& a : list->entries) {
    if (!vm) return;
    if (!aspect_applied(e, a)) apply_aspect(e, a);
  }
}

bool xview::aspect_applied(html::element* e, const html::aspect_list::entry& a) {
  for (const tool::handle<tool::resource>& h : e->holders)
    if (h && h->type_tag() == aspect_holder::tag() && static_cast<aspect_holder*>(h.ptr())->name == a.name) return true;
  return false;
}

void xview::apply_aspect(html::element* e, const html::aspect_list::entry& a) {
  html::document* d = document_of(e);
  if (!a.text.is_empty()) {
    tool::string full = style_url(d, a.text);
    if (!include_in_document(d, full.view(), tool::chars()) || !vm) return;
  }
  value ns = namespace_of(d), fn = UNDEFINED_VALUE, obj = UNDEFINED_VALUE, arg = UNDEFINED_VALUE;
  protector_t hold(vm, ns, fn, obj, arg);
  if (!is_namespace(ns)) return;
  tool::wstring path = wide(a.name);
  try {
    fn = get_by_path(vm, ns, path.c_str());
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
    fn = UNDEFINED_VALUE;
  }
  if (!is_function(fn) && !is_family_of(fn, &native_function_dispatch)) {
    if (vm->std_out) vm->std_out->printf(u"warning:aspect '%s' not found\n", path.c_str());
    return;
  }
  e->holders.push(tool::handle<tool::resource>(new aspect_holder(a)));
  obj = vm->wrap_element(e);
  bool with_arg = a.params.size() > 0;
  if (with_arg) {
    try {
      arg = map_to_object(vm, a.params);
    } catch (const script_exception& ex) {
      if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
      return;
    }
  }
  call_aspect(d, fn, obj, arg, with_arg);
}

// Native functions are no Function values, which call_handler insists on.
void xview::call_aspect(html::document* d, value fn, value obj, value arg, bool with_arg) {
  if (is_function(fn)) {
    call_handler(d, obj, fn, arg, with_arg);
    return;
  }
  value a = arg;
  call_script(fn, obj, with_arg ? &a : nullptr, with_arg ? 1 : 0, namespace_of(d));
}

// ---- Elements leaving the view

void xview::element_removed(html::element* e) {
  html::view::element_removed(e);
  if (!e || !vm) return;
  // Script that its own calls run may remove the element again (its parent's content cleared):
  // that nested removal calls nothing.
  for (html::element* busy : leaving_now)
    if (busy == e) return;
  tool::handle<html::element> hold(e);
  leaving_now.push_back(e);
  on_element_unloading(e);
  on_element_detached(e);
  leaving_now.pop_back();
  // With its behaviours gone the object is a plain element again, bound or not.
  if (!vm) return;
  value obj = vm->cached_element_object(e);
  if (obj && word_at(obj, ow_proto) != UNDEFINED_VALUE) word_at(obj, ow_proto) = vm->element_class->class_value;
}

void xview::on_element_unloading(html::element* e) {
  if (!vm || !binds_scripts(e, this)) return;
  value obj = vm->cached_element_object(e);
  if (!obj) return;
  tool::handle<xvm> machine = vm;
  running_view_scope running(machine, this);
  protector_t hold(machine, obj);
  try {
    fire_observers(machine, obj, symbol_of("detached"), 0);
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
  }
}

void xview::on_element_detached(html::element* e) {
  if (!vm) return;
  value obj = vm->cached_element_object(e);
  if (!obj) return;
  if (unloaded_elements.size() == 0) request_idle();
  unloaded_elements.push(tool::handle<html::element>(e));
  value cls = word_at(obj, ow_proto);
  if (cls == UNDEFINED_VALUE || cls == vm->element_class->class_value) return;
  // A class the component renderer set hears of it in any scripted document; a style-bound one
  // only where styles bind classes.
  bool rendered_class = (e->flags & flag_reactor_class) && document_of(e) && document_of(e)->script_namespace;
  if (!rendered_class && !binds_scripts(e, this)) return;
  protector_t hold(vm, obj);
  call_handler(document_of(e), obj, symbol_of("detached"), UNDEFINED_VALUE, false);
  if (vm) word_at(obj, ow_proto) = vm->element_class->class_value;
}

void xview::release_unloaded_elements() {
  bool had = unloaded_elements.size() > 0 || pending_releases.size() > 0;
  if (!had) return;
  tool::array<tool::handle<html::element>> unloaded, released;
  std::swap(unloaded, unloaded_elements);
  std::swap(released, pending_releases);
  pending_count = 0;
  if (vm) {
    // Elements the element model marked are cut from their objects completely.
    for (auto& e : unloaded) {
      if (!(e->flags & flag_no_binding)) continue;
      value obj = vm->cached_element_object(e);
      if (!obj) continue;
      word_at(obj, ow_proto) = UNDEFINED_VALUE;
      word_at(obj, ow_handlers) = NULL_VALUE;
      word_at(obj, ow_observer) = 0;
      word_at(obj, ow_props) = UNDEFINED_VALUE;
      word_at(obj, ow_count) = 0;
      released.push(e);
    }
    for (auto& e : released) {
      value obj = vm->cached_element_object(e);
      if (!obj) continue;
      native_pointer(obj) = 0;
      e->script_object = 0;
      if (e->is_document()) static_cast<html::document*>(e.ptr())->script_namespace = 0;
      e->release();  // the wrapper's reference
    }
  }
  unloaded.clear();
  released.clear();
  if (vm && !closed && !close_started) vm->collect_garbage();
}

// ---- Value hooks

namespace {

// The object's class chain defines the name below the native Element rows, whose `value` row
// asks the view again.
bool script_class_defines(xvm* vm, value obj, value key) {
  value native = vm->element_class->class_value;
  for (value p = word_at(obj, ow_proto); has_object_layout(p) && p != native; p = word_at(p, ow_proto)) {
    if (find_property(vm, p, key)) return true;
    if (word_at(p, ow_proto) == p) break;
  }
  return false;
}

}  // namespace

namespace {

// Runs the hook on the element's object when its script class defines `value`, in the element's
// namespace with the view current; a script error is reported and answers false.
template <class F>
bool value_hook(xview* view, xvm* vm, html::element* e, F&& hook) {
  value obj = vm->cached_element_object(e), key = symbol_of("value");
  if (!obj || !script_class_defines(vm, obj, key)) return false;
  tool::handle<xvm> machine = vm;
  running_view_scope running(machine, view);
  value ns = element_namespace(machine, e);
  protector_t hold(machine, obj, ns);
  auto_scope scope(machine, is_namespace(ns) ? ns : machine->global_namespace());
  try {
    return hook(machine.ptr(), obj, key);
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
  }
  return false;
}

}  // namespace

bool xview::get_element_value(tool::handle<html::element> e, tool::value& out, int flags) {
  if (!e) return false;
  if (e->view() == this) html::ensure_styled(e, this);
  if (vm && value_hook(this, vm, e, [&](xvm* m, value& obj, value key) {
        value found = UNDEFINED_VALUE;
        protector_t hold(m, found);
        if (!get_property(m, &obj, key, &found)) return false;
        to_tool_value(out, m, found, false);
        return true;
      }))
    return true;
  return html::view::get_element_value(e, out, flags);
}

bool xview::set_element_value(tool::handle<html::element> e, const tool::value& val, int flags) {
  if (!e) return false;
  if (e->view() == this) html::ensure_styled(e, this);
  if (vm && value_hook(this, vm, e, [&](xvm* m, value& obj, value key) {
        value v = UNDEFINED_VALUE;
        protector_t hold(m, v);
        v = to_script_value(m, val);
        set_property(m, obj, key, v);
        return true;
      }))
    return true;
  return html::view::set_element_value(e, val, flags);
}

bool xview::get_element_text_property(html::element* e, tool::wchars name, tool::wstring& out) {
  if (!vm || !e) return false;
  value obj = vm->cached_element_object(e), found = UNDEFINED_VALUE, key = UNDEFINED_VALUE;
  if (!obj) return false;
  protector_t hold(vm, obj, found, key);
  bool got = false;
  try {
    key = symbol_of(name);
    got = get_property(vm, &obj, key, &found);
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
    return false;
  }
  if (!got) return false;
  if (is_string(found))
    out = string_text(found);
  else if (is_symbol(found)) {
    std::u16string text = symbol_name(found);
    out = tool::wstring(tool::wchars(text.data(), text.size()));
  } else
    out = tool::wstring();
  return true;
}

bool xview::element_property(html::element* e, tool::wchars name, tool::wstring& out) {
  return get_element_text_property(e, name, out);
}

}  // namespace vks
