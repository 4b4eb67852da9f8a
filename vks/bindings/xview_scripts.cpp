// Documents and their scripts: a namespace per document (a frame of another origin gets a child
// of the global namespace, not of its host's), the debug peer and the init script of a root
// document, the script elements in document order with the stop flag read after each, the
// document's ready method, eval and include in a document, the home URL and the idle pass.
#include <mutex>

#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/url.h"
#include "vks/bindings/init_script.h"
#include "vks/bindings/query_functions.h"
#include "vks/bindings/view_handler_assets.h"
#include "vks/bindings/xview.h"
#include "vks/classes/machine_state.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/function.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

constexpr const char16_t* script_selector =
    u"script[type='text/vkscript'],script[type='application/vkscript'],script[src$='.vks']";

// Same scheme, host and port: a frame of its host's origin.
bool same_origin(const tool::url& a, const tool::url& b) {
  int pa = a.port ? a.port : a.default_port, pb = b.port ? b.port : b.default_port;
  return a.scheme == b.scheme && a.host == b.host && pa == pb;
}

// The machine's source URL names the stream being run, so that includes resolve against it.
class source_url_scope {
 public:
  source_url_scope(VM* vm, stream* s) : vm(vm), saved(vm->source_url) {
    if (const char16_t* n = s->name()) vm->source_url = tool::wstring(n);
  }
  ~source_url_scope() { vm->source_url = saved; }

 private:
  VM* vm;
  tool::wstring saved;
};

stream* utf8_stream(const tool::array<tool::byte>& data, const tool::wstring& name) {
  tool::array<uint8_t> bytes;
  bytes.append(data.head(), data.size());
  auto* s = new binary_i_stream(std::move(bytes), true);
  s->set_encoder(encoder::utf8());
  s->set_name(name.c_str());
  return s;
}

}  // namespace

value xview::namespace_of(html::document* d) {
  return d && d->script_namespace ? value(d->script_namespace) : NULL_VALUE;
}

void xview::on_document_attached(html::document* d) {
  if (!vm || !d) return;
  tool::handle<xvm> machine = vm;
  tool::handle<html::document> hold(d);
  running_view_scope running(machine, this);
  value parent = machine->global_namespace();
  if (html::element* host = d->parent()) {
    html::document* host_doc = host->is_document() ? static_cast<html::document*>(host) : host->document();
    value host_ns = host_doc ? namespace_of(host_doc) : NULL_VALUE;
    if (host_doc && is_namespace(host_ns) && machine->owns_word(host_ns) && same_origin(host_doc->url_, d->url_))
      parent = host_ns;
  }
  bool root = d->parent() == nullptr;
  value ns = 0, self = 0, view_value = view_object.get();
  protector_t hold_values(machine, parent, ns, self, view_value);
  // The document's namespace word is held as a root while the attachment allocates: the
  // document may not be reachable from the view yet (a frame being attached), and its wrapper,
  // once made, reads the word in every collection.
  d->script_namespace = 0;
  protector_t hold_namespace(machine, d->script_namespace);
  try {
    ns = machine->new_namespace(parent, NULL_VALUE, UNDEFINED_VALUE);
    d->script_namespace = ns;
    self = machine->wrap_element(d);
    auto_scope scope(machine, ns);
    dispatch_of(scope.ns)->define(machine, scope.ns, symbol_of("self"), self);
    dispatch_of(scope.ns)->define(machine, scope.ns, symbol_of("view"), view_value);
    add_query_functions(machine, &scope.ns);
    d->script_namespace = scope.ns;
    if (root) publish_window_handler_assets(machine, this, view_value);
  } catch (const script_exception& e) {
    if (e.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
    html::view::on_document_attached(d);
    return;
  }

  if (root && is_debug_mode()) {
    value connect = UNDEFINED_VALUE, obj = view_object.get();
    bool present = get_property(machine, &obj, symbol_of("connectToInspector"), &connect) && is_function(connect);
    if (!present) {
      tool::handle<html::request> rq(new html::request(tool::chars("velkin:debug-peer.vks"), html::DATA_SCRIPT));
      rq->destination = d;
      rq->target_view = this;
      if (request_data(rq.ptr(), true, d) && rq->is_done() && !rq->data.is_empty())
        run_stream_in_document(utf8_stream(rq->data, tool::wstring(u"velkin:debug-peer.vks")), d, 1);
      else
        html::debug_printf(0, 1, "velkin:debug-peer.vks\n");
    }
  }
  if (root) {
    tool::string text = init_script();
    if (!text.is_empty()) {
      tool::array<tool::byte> bytes;
      bytes.append(reinterpret_cast<const tool::byte*>(text.c_str()), text.length());
      run_stream_in_document(utf8_stream(bytes, tool::wstring(u"velkin:init-script.vks")), d, 1);
    }
  }
  html::view::on_document_attached(d);
}

void xview::on_document_loaded(html::document* d, bool collect) {
  if (!vm || !d) return;
  tool::handle<xvm> machine = vm;
  tool::handle<html::document> hold(d);
  html::view::on_document_loaded(d, collect);
  if (d->scripts) {
    tool::array<tool::handle<html::element>> scripts;
    html::select_all(this, scripts, d, tool::wchars(script_selector));
    for (tool::handle<html::element>& e : scripts) {
      load_script_element(d, e);
      // A script that raised the stop flag, closed the view or loaded another document ends
      // this document's pass.
      if (stop_flag() || d->view() != this) return;
    }
  }
  if (d->binding) d->apply_style_bindings(this);
  if (d->scripts) {
    d->ready_state = 1;
    value result = UNDEFINED_VALUE;
    call_method0(d, machine->wrap_element(d), symbol_of("ready"), &result);
  }
  if (collect) machine->collect_garbage();
}

void xview::load_script_element(html::document* d, html::element* script) {
  tool::handle<html::element> hold(script);
  tool::string src(script->attributes.get(html::attribute_names::a_src).view());
  tool::wstring media;
  if (script->attributes.get_to(html::attribute_names::a_media, media)) {
    bool used = false;
    auto& vars = media_vars_of();
    tool::wchars rest = media.view();
    while (!used) {
      size_t comma = 0;
      while (comma < rest.length && rest.start[comma] != u',') ++comma;
      size_t from = 0, to = comma;
      while (from < to && (rest.start[from] == u' ' || rest.start[from] == u'\t')) ++from;
      while (to > from && (rest.start[to - 1] == u' ' || rest.start[to - 1] == u'\t')) --to;
      tool::string name(tool::wchars(rest.start + from, to - from));
      if (const tool::value* val = vars.find(name); val && val->get_bool(false)) used = true;
      if (comma >= rest.length) break;
      rest = tool::wchars(rest.start + comma + 1, rest.length - comma - 1);
    }
    if (!used) return;
  }
  if (!src.is_empty()) {
    tool::string doc_url = d->url_.source;
    tool::string url = html::combine_url(doc_url.view(), src.view());
    tool::handle<html::request> rq(new html::request(url.view(), html::DATA_SCRIPT));
    rq->destination = d;
    rq->target_view = this;
    // A network page's script elements load no local file.
    bool remote = d->url_.scheme == "http" || d->url_.scheme == "https";
    bool local = url.length() >= 5 && tool::string(tool::chars(url.c_str(), 5)) == tool::string("file:");
    bool answered = !(remote && local) && request_data(rq.ptr(), true, d) && rq->is_done();
    if (answered && rq->succeeded)
      run_stream_in_document(utf8_stream(rq->data, tool::wstring(url.view())), d, 1);
    else if (vm && vm->std_err)
      vm->std_err->printf(u"Warning: cannot load %s\n", tool::wstring(url.view()).c_str());
  }
  tool::wstring text = script->text();
  if (!text.is_empty()) {
    int32_t line = script->line_number();
    if (line == int32_t(0x80000000)) line = 0;
    auto* s = new string_stream_sd(text.c_str(), text.length());
    s->set_name(tool::wstring(d->url_.source.view()).c_str());
    run_stream_in_document(s, d, line);
  }
}

void xview::run_stream_in_document(stream* s, html::document* d, int start_line) {
  stream_closer closer(s);
  if (!vm) return;
  tool::handle<xvm> machine = vm;
  tool::handle<xview> hold(this);
  running_view_scope running(machine, this);
  value ns = namespace_of(d);
  if (!is_namespace(ns) || !machine->owns_word(ns)) ns = machine->global_namespace();
  auto_scope scope(machine, ns);
  source_url_scope url(machine, s);
  try {
    value fn = scope.compile_stream(s, false, start_line);
    if (is_function(fn)) call_function_from_native(machine, fn, scope.ns, nullptr, 0);
  } catch (const script_exception& e) {
    if (e.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
  }
}

value xview::run_body_in_document(stream* s, html::document* d, int start_line) {
  stream_closer closer(s);
  if (!vm) return UNDEFINED_VALUE;
  tool::handle<xvm> machine = vm;
  running_view_scope running(machine, this);
  value ns = namespace_of(d);
  if (!is_namespace(ns) || !machine->owns_word(ns)) ns = machine->global_namespace();
  auto_scope scope(machine, ns);
  source_url_scope url(machine, s);
  try {
    value fn = scope.compile_function(s, {}, start_line);
    if (is_function(fn)) return call_function_from_native(machine, fn, scope.ns, nullptr, 0);
  } catch (const script_exception& e) {
    if (e.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
  }
  return UNDEFINED_VALUE;
}

bool xview::unload_document(bool forced) {
  tool::handle<html::element> leaving = root_element;
  bool done = html::view::unload_document(forced);
  // A document that left keeps no namespace word: nothing forwards it any more.
  if (leaving && leaving != root_element && leaving->is_document())
    static_cast<html::document*>(leaving.ptr())->script_namespace = 0;
  return done;
}

bool xview::eval_in_document(html::document* d, tool::chars source_name, tool::wchars text) {
  auto* s = new string_stream_sd(text.start, text.length);
  s->set_name(tool::wstring(source_name).c_str());
  run_stream_in_document(s, d, 1);
  return true;
}

bool xview::include_script(html::document* d, tool::chars url, tool::chars type) {
  return include_in_document(d, url, type);
}

bool xview::include_in_document(html::document* d, tool::chars url, tool::chars) {
  if (!vm) return false;
  tool::handle<xvm> machine = vm;
  running_view_scope running(machine, this);
  value ns = namespace_of(d);
  if (!is_namespace(ns) || !machine->owns_word(ns)) ns = machine->global_namespace();
  auto_scope scope(machine, ns);
  value result = UNDEFINED_VALUE;
  try {
    value source = machine->new_string(tool::wstring(url).view());
    result = include_module(&scope, source, false);
  } catch (const script_exception& e) {
    if (e.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
  }
  return result != UNDEFINED_VALUE;
}

tool::wstring xview::home_url() {
  if (home.is_empty()) {
    tool::string url("file://");
    url += tool::url::executable_folder();
    home = tool::wstring(url.view());
  }
  return home;
}

bool xview::idle() {
  if (!vm) return html::view::idle();
  tool::handle<xvm> machine = vm;
  running_view_scope running(machine, this);
  bool answer = html::view::idle();
  release_unloaded_elements();
  if (vm) {
    try {
      run_pending_tasks(machine);
    } catch (const script_exception& e) {
      if (e.code != err_exit) report_unhandled_exception(machine, machine->unhandled_handler);
    }
  }
  return answer;
}

bool xview::call_method0(html::document* d, value obj, value name, value* out) {
  if (!vm) return false;
  value fn = UNDEFINED_VALUE, self = obj, lookup = obj;
  protector_t hold(vm, self, lookup);
  // The read may leave the holder where it found the name in `lookup`; `this` stays the object.
  if (!has_object_layout(self) || !get_property(vm, &lookup, name, &fn) || !is_function(fn)) return false;
  *out = call_script(fn, self, nullptr, 0, namespace_of(d));
  return true;
}

bool xview::call_method1(html::document* d, value obj, value name, value arg, value* out) {
  if (!vm) return false;
  value fn = UNDEFINED_VALUE, self = obj, a = arg, lookup = obj;
  protector_t hold(vm, self, a, lookup);
  if (!has_object_layout(self) || !get_property(vm, &lookup, name, &fn) || !is_function(fn)) return false;
  *out = call_script(fn, self, &a, 1, namespace_of(d));
  return true;
}

bool xview::call_method2(html::document* d, value obj, value name, value arg1, value arg2, value* out) {
  if (!vm) return false;
  value fn = UNDEFINED_VALUE, self = obj, lookup = obj;
  value args[2] = {arg1, arg2};
  protector_t hold(vm, self, args[0], args[1], lookup);
  if (!has_object_layout(self) || !get_property(vm, &lookup, name, &fn) || !is_function(fn)) return false;
  *out = call_for_event(fn, self, args, 2, namespace_of(d));
  return true;
}

}  // namespace vks
