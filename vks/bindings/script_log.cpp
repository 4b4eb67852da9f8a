// The script log handler. Records arrive from any thread under the queue lock; one delivery
// step at a time is queued on the view. A step takes the whole queue as it stands, so records a
// handler's own printing adds (or another thread's) wait for the next step, which their arrival
// posts; a handler's output goes straight to the view's own output, never back into the queue.
#include "vks/bindings/script_log.h"

#include <utility>

#include "vks/bindings/xview.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/value_printer.h"

namespace vks {

scripting_debug_output::scripting_debug_output(xview* v, value handler)
    : gc_callback(v->vm.ptr()), view(v), fn(handler) {}

scripting_debug_output::~scripting_debug_output() = default;

void scripting_debug_output::forward(VM* vm) { fn = gc_copy_value(vm, fn); }

void scripting_debug_output::append(record r) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(queue_lock);
    queue.push_back(std::move(r));
    post = !posted;
    posted = true;
  }
  xview* v = view;
  if (!post || !v) return;
  tool::handle<scripting_debug_output> self(this);
  v->post_closure(new html::view_closure([self] { self->deliver(); }), false);
}

int scripting_debug_output::output(int subsystem, int severity, tool::wchars text) {
  record r;
  r.subsystem = subsystem;
  r.severity = severity;
  r.text = tool::wstring(text);
  append(std::move(r));
  return 1;
}

void scripting_debug_output::output_values(int subsystem, int severity, const value* values, int n, value tag,
                                           value extra, bool flag) {
  VM* vm = vm_;
  if (!vm) return;
  record r;
  r.subsystem = subsystem;
  r.severity = severity;
  r.flag = flag;
  r.has_values = true;
  string_stream text;
  if (tag != UNDEFINED_VALUE) {
    print_value(vm, tag, &text);
    text.put_str(": ");
  }
  tool::array<tool::value> items;
  for (int i = 0; i < n; ++i) {
    if (i) text.put_str(" ");
    print_value_source(vm, values[i], &text, false);
    tool::value item;
    to_tool_value_checked(item, vm, values[i]);
    items.push(item);
  }
  text.put_str("\n");
  r.text = text.to_string();
  r.values = tool::value::make_array(items.as_slice());
  if (tag != UNDEFINED_VALUE) to_tool_value_checked(r.tag, vm, tag);
  if (extra != UNDEFINED_VALUE) to_tool_value_checked(r.extra, vm, extra);
  append(std::move(r));
}

void scripting_debug_output::deliver() {
  std::vector<record> batch;
  {
    std::lock_guard<std::mutex> lock(queue_lock);
    batch.swap(queue);
    posted = false;
  }
  xview* v = view;
  VM* vm = vm_;
  if (!v || !vm || batch.empty()) return;
  tool::handle<xview> hold_view(v);
  tool::handle<scripting_debug_output> self(this);
  // While handlers run, what they print is not queued again but written to the view's output.
  tool::handle<html::view_debug_output> interceptor = v->diagnostics.get_interceptor();
  v->diagnostics.set_interceptor(nullptr);
  for (const record& r : batch) {
    // A handler that replaced or removed itself has the rest of the batch routed anew: to the
    // handler now set, else to the view's own output.
    if (view != v) {
      v->debug_output(r.subsystem, r.severity, r.text.view());
      continue;
    }
    value args[6] = {int_value(r.subsystem), int_value(r.severity), UNDEFINED_VALUE,
                     UNDEFINED_VALUE,        UNDEFINED_VALUE,       bool_value(r.flag)};
    value result = UNDEFINED_VALUE;
    try {
      GC_vector roots(vm);
      roots.items.assign(args, args + 6);
      roots.items[2] = r.has_values ? to_script_value(vm, r.values) : vm->new_string(r.text.c_str(), r.text.length());
      roots.items[3] = to_script_value(vm, r.tag);
      roots.items[4] = to_script_value(vm, r.extra);
      value ns = is_function(fn) ? word_at(fn, fw_ns) : vm->global_namespace();
      result = v->call_script(fn, ns, roots.items.data(), 6, ns);
    } catch (const script_exception&) {
      result = UNDEFINED_VALUE;  // a record that cannot be converted goes to the view's output
    }
    if (result != TRUE_VALUE) v->debug_output(r.subsystem, r.severity, r.text.view());
  }
  // Put back only while this sink is still the view's: one set or removed meanwhile stands.
  if (view == v && v->diagnostics.get_interceptor() == nullptr) v->diagnostics.set_interceptor(interceptor.ptr());
}

// ---- The view's side

void xview::set_log_handler(value fn) {
  if (auto* old = static_cast<scripting_debug_output*>(log_output.ptr())) {
    old->detach_view();
    if (diagnostics.get_interceptor() == old) diagnostics.set_interceptor(nullptr);
  }
  log_output = nullptr;
  if (log_handler.is_pinned()) log_handler.set(UNDEFINED_VALUE);
  if (!vm || !is_function(fn)) return;
  log_handler.set(fn);
  auto* sink = new scripting_debug_output(this, fn);
  log_output = sink;
  diagnostics.set_interceptor(sink);
  // The messages the view kept while nothing took them go to the new handler first.
  diagnostics.hand_kept_to(sink);
}

bool xview::log_to_handler(const value* values, int n, value label, bool template_flag) {
  auto* sink = static_cast<scripting_debug_output*>(log_output.ptr());
  if (!sink) return false;
  sink->output_values(script_log_subsystem, 0, values, n, label, UNDEFINED_VALUE, template_flag);
  return true;
}

}  // namespace vks
