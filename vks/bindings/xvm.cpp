// The window machine: construction with the bindings' classes, the root hook over the views,
// the releases the finalisers queue, the narrowed feature test of remote pages, closures for
// the owner view's thread, and the current view and document.
#include "vks/bindings/xvm.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "gool/resolution.h"
#include "html/css/color_value.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/async/dispatch.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xview.h"
#include "vks/bridge/bridge.h"
#include "vks/compiler/script_compiler.h"
#include "vks/debug/vm_class.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/interpreter_internal.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/value_printer.h"
#include "vks/system/system_namespace.h"

namespace vks {

namespace {

// The window machines alive on this thread: the last one to go ends the thread's dispatcher.
thread_local int live_machines = 0;

bool is_remote_url(const tool::url& url) { return url.scheme == "http" || url.scheme == "https"; }

}  // namespace

machine_prelude::machine_prelude() {
  static std::once_flag once;
  std::call_once(once, [] {
    install_compiler();
    install_system();
    install_debugging();
  });
}

const void* xvm::machine_tag() {
  static const char tag = 0;
  return &tag;
}

xvm* xvm::current() {
  VM* vm = current_vm();
  if (!vm) return nullptr;
  auto* x = dynamic_cast<xvm*>(vm);
  return x && x->has_type_tag(machine_tag()) ? x : nullptr;
}

namespace {
std::atomic<uint64_t> heap_limit_bytes{default_window_heap_limit};
}  // namespace

void set_window_heap_limit(uint64_t bytes) { heap_limit_bytes = bytes ? bytes : default_window_heap_limit; }
uint64_t window_heap_limit() { return heap_limit_bytes; }

xvm::xvm() {
  // A document's scripts run under the time limit and the heap limit.
  watched = true;
  set_heap_limit(heap_limit_bytes);
  install_interpreter(this);
  install_globals(this);
  register_view_classes(this);
  ++live_machines;
}

xvm::~xvm() {
  --live_machines;
  views.clear();
  first_view = nullptr;
  fixed_view = nullptr;
  run_queued_releases();
}

void xvm::before_delete() {
  tool::async::dispatch* d = tool::async::dispatch::current(false);
  if (!d) return;
  d->pump();
  d->close_finished();
  // Other machines of this thread keep their asynchronous objects: only the last one ends it.
  if (live_machines <= 1 && html::view::snapshot_all().is_empty()) tool::async::dispatch::end_thread();
}

// ---- Collection

void xvm::forward_roots() {
  gc_forward(this, held[0]);
  gc_forward(this, held[1]);
  gc_forward(this, element_list_class);
  gc_forward(this, node_list_class);
  forward_free_components();
  for (size_t i = views.size(); i-- > 0;) views[i]->after_collection();
}

namespace {

// Inside a document: every element up to one is in its parent's child list.
bool in_document(html::element* e) {
  for (html::element* at = e; at; at = at->parent()) {
    if (at->is_document()) return at != e;
    if (!at->is_connected()) return false;
  }
  return false;
}

}  // namespace

void xvm::forward_free_components() {
  size_t kept = 0;
  for (size_t i = 0; i < free_components.size(); ++i) {
    tool::handle<html::element>& h = free_components[i];
    // Held only by this list and its own object (whose reference the wrapper counts), it is
    // garbage; in a document, the document's walk keeps it. The object may already be copied
    // in this collection, so it is not read here. Dropped ones are released after the
    // collection: a release may run destructors that allocate.
    bool has_object = h && h->script_object && owns_word(h->script_object);
    if (!has_object || h->ref_count() <= 2 || in_document(h.ptr())) {
      if (h) queued_releases.push_back(tool::handle<tool::resource>(h.ptr()));
      continue;
    }
    h->script_object = gc_copy_value(this, h->script_object);
    if (kept != i) free_components[kept] = h;
    ++kept;
  }
  free_components.resize(kept);
}

void xvm::after_collection() { run_queued_releases(); }

void xvm::run_queued_releases() {
  if (releasing) return;
  releasing = true;
  // A release may destroy nodes whose behaviours allocate and queue further releases.
  while (!queued_releases.empty()) {
    std::vector<tool::handle<tool::resource>> now;
    now.swap(queued_releases);
    now.clear();
  }
  releasing = false;
}

// ---- Debug output, resolution and language

bool xvm::has_debug_output() { return current_view() != nullptr; }

bool xvm::debug_log(const value* values, int n, const char* label, int, bool template_flag) {
  xview* v = current_view();
  if (!v) return false;
  // Printing may allocate: the values are held where the collector forwards them.
  GC_vector held_values(this);
  held_values.items.assign(values, values + n);
  const std::vector<value>& items = held_values.items;
  int first = 0;
  if (label && n > 0) first = 1;
  if (v->log_to_handler(items.data() + first, n - first, first ? items[0] : UNDEFINED_VALUE, template_flag))
    return true;
  stream* out = std_out;
  if (!out) return true;
  if (first && items[0] != UNDEFINED_VALUE) {
    out->print_value(this, items[0]);
    out->put_str(": ");
  }
  for (int i = first; i < n; ++i) {
    out->put_str(" ");
    if (template_flag && (i - first) % 2 == 0)
      out->print_value(this, items[size_t(i)]);
    else
      print_value_source(this, items[size_t(i)], out, false);
  }
  out->put_str("\n");
  return true;
}

int xvm::pixels_per_inch() {
  if (xview* v = current_view()) return v->pixels_per_inch().y;
  return gool::resolution_provider::instance().pixels_per_inch().y;
}

bool xvm::color_of(value v, uint32_t* out) {
  html::view* view = html::current_view();
  if (!view || !out) return false;
  tool::value converted;
  to_tool_value(converted, this, v, false);
  if (!converted.is_color()) return false;
  const gool::color_v c = gool::color_v::from_value(converted);
  html::document* d = view->current_document();
  *out = uint32_t(gool::direct_word(c.to_pixel(d)));
  return true;
}

tool::wstring xvm::locale_name() {
  if (html::document* d = current_document()) {
    tool::wstring lang = d->lang();
    if (!lang.is_empty()) return lang;
  }
  if (xview* v = current_view()) return v->default_language();
  return tool::wstring();
}

// ---- Engine values

tool::value xvm::unwrap_native_object(value v) {
  if (is_element_object(v)) {
    auto* e = static_cast<html::element*>(ptr_of(native_pointer(v)));
    return e ? tool::value::make_resource(e, 5) : tool::value();
  }
  if (is_node_object(v)) {
    auto* n = static_cast<html::node*>(ptr_of(native_pointer(v)));
    return n ? tool::value::make_resource(n, 6) : tool::value();
  }
  return tool::value();
}

value xvm::wrap_engine_object(const tool::value& v) {
  if (!v.is_resource()) return NULL_VALUE;
  tool::resource* r = v.get_resource();
  if (v.units() == 5) {
    auto* n = dynamic_cast<html::node*>(r);
    return n && n->is_element() ? wrap_element(static_cast<html::element*>(n)) : NULL_VALUE;
  }
  if (v.units() == 6) {
    auto* n = dynamic_cast<html::node*>(r);
    return n ? wrap_node(n) : NULL_VALUE;
  }
  return NULL_VALUE;
}

// ---- Features

bool xvm::feature_allowed(uint32_t mask) {
  uint32_t granted = features;
  if (running_remote_code()) granted &= feature_eval;
  return (granted & mask) != 0;
}

namespace {

// Whether a namespace or one it is nested in is the namespace of a remote document.
bool reaches_remote_document(xvm* vm, value ns) {
  static const value self_symbol = symbol_of("self");
  for (int depth = 0; depth < 256 && is_namespace(ns); ++depth) {
    if (value rec = find_property(vm, ns, self_symbol)) {
      html::element* e = vm->element_of(vector_item(rec, pt_value));
      if (e && e->is_document()) {
        auto* d = static_cast<html::document*>(e);
        if (is_remote_url(d->url_)) return true;
      }
    }
    ns = word_at(ns, cw_enclosing);
  }
  return false;
}

}  // namespace

bool xvm::running_remote_code() {
  if (reaches_remote_document(this, ns_register)) return true;
  for (value* f = frame; f;) {
    if (to_int(f[fs_kind]) != frame_block && reaches_remote_document(this, f[fs_ns])) return true;
    f = stack_position(uint64_t(to_int(f[fs_link])));
  }
  for (size_t i = scope_count(); i-- > 1;)
    if (reaches_remote_document(this, scope_at(i)->ns)) return true;
  return false;
}

// ---- Closures for the view's thread

bool xvm::post_to_view(std::function<bool()> fn) {
  if (!first_view) return false;
  first_view->post(std::move(fn), false);
  return true;
}

namespace {

// A closure handed to another thread: the UI thread claims it when it starts it, a caller out
// of time abandons it; the one that loses the exchange does nothing.
struct claimed_call {
  enum : int { pending = 0, claimed = 1, abandoned = 2 };
  std::atomic<int> state{pending};
  std::atomic<bool> done{false};
  bool result = false;
};

}  // namespace

bool xvm::run_on_view(std::function<bool()> fn) {
  if (current_vm() == this) return fn();
  if (!first_view) return false;
  tool::handle<xview> v(first_view);
  auto call = std::make_shared<claimed_call>();
  v->post(
      [call, fn]() {
        int expected = claimed_call::pending;
        if (!call->state.compare_exchange_strong(expected, claimed_call::claimed)) return true;
        call->result = fn();
        call->done = true;
        return true;
      },
      true);
  int expected = claimed_call::pending;
  if (call->state.compare_exchange_strong(expected, claimed_call::abandoned)) return false;
  // Started on the UI thread: its answer comes, and what it uses of this stack is still here.
  while (!call->done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return call->result;
}

// ---- Current view and document

html::element* xvm::current_self() {
  static const value self_symbol = symbol_of("self");
  size_t n = scope_count();
  if (!n) return nullptr;
  value ns = scope_at(n - 1)->ns;
  for (int depth = 0; depth < 256 && is_namespace(ns); ++depth) {
    if (value rec = find_property(this, ns, self_symbol)) return element_of(vector_item(rec, pt_value));
    ns = word_at(ns, cw_enclosing);
  }
  return nullptr;
}

html::document* xvm::current_document() {
  html::element* e = current_self();
  return e && e->is_document() ? static_cast<html::document*>(e) : nullptr;
}

xview* xvm::current_view() {
  if (fixed_view) return fixed_view;
  html::document* d = current_document();
  if (!d) return nullptr;
  html::view* v = d->view();
  for (xview* mine : views)
    if (static_cast<html::view*>(mine) == v) return mine;
  return nullptr;
}

// ---- Element namespaces

value element_namespace(xvm* vm, html::element* e) {
  for (int depth = 0; e && depth < 64; ++depth) {
    html::document* d = e->is_document() ? static_cast<html::document*>(e) : e->document();
    if (!d) return NULL_VALUE;
    value ns = xview::namespace_of(d);
    if (is_namespace(ns) && vm->owns_word(ns)) return ns;
    e = d->parent();
  }
  return NULL_VALUE;
}

}  // namespace vks
