// Running host-requested script work in a window's machine: where it runs (the machine, the view
// and the document's namespace), a text evaluated as a function body, and the scope that reports
// a script error to the machine's handler instead of letting it reach the host.
#pragma once

#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/handle.h"
#include "vks/bindings/xview.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"

namespace api {

struct script_place {
  vks::xview* view = nullptr;
  vks::xvm* machine = nullptr;
  html::document* document = nullptr;
  vks::value ns = vks::UNDEFINED_VALUE;
};

// The place of the document's scripts in the view; false for a view without a machine or no
// document. A document without a namespace of this machine runs in the global one.
inline bool place_of(html::view* v, html::document* d, script_place& p) {
  p.view = dynamic_cast<vks::xview*>(v);
  if (!p.view || !p.view->vm || !d) return false;
  p.machine = p.view->vm.ptr();
  p.document = d;
  p.ns = vks::xview::namespace_of(d);
  if (!vks::is_namespace(p.ns) || !p.machine->owns_word(p.ns)) p.ns = p.machine->global_namespace();
  return true;
}

// The text compiled as a function body in the scope and called with `self`: its value.
inline vks::value evaluate(vks::CsScope& scope, vks::value self, tool::wchars text) {
  vks::VM* vm = scope.vm;
  vks::string_i_stream in(text.start, text.length);
  vks::value fn = scope.compile_function(&in, {}, 0);
  if (!vks::is_function(fn)) return vks::UNDEFINED_VALUE;
  return vks::call_function_from_native(vm, fn, self, nullptr, 0);
}

// Runs the body inside the machine's scope for the place; false when a script error passed.
template <typename Body>
bool run_script(script_place& p, Body&& body) {
  tool::handle<vks::xvm> machine(p.machine);
  tool::handle<vks::xview> hold(p.view);
  vks::running_view_scope running(p.machine, p.view);
  vks::auto_scope scope(p.machine, p.ns);
  try {
    return body(scope);
  } catch (const vks::script_exception& e) {
    if (e.code != vks::err_exit) vks::report_unhandled_exception(p.machine, p.machine->unhandled_handler);
    return false;
  }
}

}  // namespace api
