// The script view's request hooks: a request about to be loaded goes to the onRequest function,
// a delivered response to onRequestResponse, of the requesting element's cached script object
// (none is made for it) or of the View object for a request without an element. Neither runs
// without a document; the issue handler runs in the document's namespace, the response handler
// in its own.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "tool/async/request.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

// The handler named by the property of the element's object (the View object without one), with
// that object and the document; false when any of them is missing or the property holds no
// function.
bool find_hook(xview* v, html::element* e, value name, value& obj, value& fn, html::document*& d) {
  if (!v->vm || v->closed) return false;
  xvm* vm = v->vm.ptr();
  obj = e ? vm->cached_element_object(e) : (v->view_object.is_pinned() ? v->view_object.get() : 0);
  if (!obj) return false;
  if (e)
    d = e->is_document() ? static_cast<html::document*>(e) : e->document();
  else
    d = v->current_document();
  if (!d) return false;
  value holder = obj;
  protector_t hold(vm, obj, holder);
  try {
    if (!get_property(vm, &holder, name, &fn)) return false;
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
    return false;
  }
  return is_function(fn);
}

// The request's Request object for a hook; null when it cannot be made (reported).
value hook_argument(xvm* vm, html::request* rq) {
  try {
    return vm->request_object(rq);
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
  }
  return NULL_VALUE;
}

}  // namespace

void xview::on_request_issued(html::element* requester, html::request* rq) {
  static const value name = symbol_of("onRequest");
  value obj = 0, fn = 0;
  html::document* d = nullptr;
  if (!rq || !find_hook(this, requester, name, obj, fn, d)) return;
  tool::handle<html::request> hold_request(rq);
  tool::handle<html::element> hold_document(d);
  tool::handle<xvm> machine = vm;
  value arg = UNDEFINED_VALUE;
  protector_t hold(machine, obj, fn, arg);
  arg = hook_argument(machine, rq);
  if (arg != NULL_VALUE) call_script(fn, obj, &arg, 1, namespace_of(d));
}

void xview::request_consumer_added(html::element* e, html::request* rq) { on_request_response(e, rq); }

bool xview::on_request_response(html::element* e, html::request* rq) {
  static const value name = symbol_of("onRequestResponse");
  value obj = 0, fn = 0;
  html::document* d = nullptr;
  if (!rq || !find_hook(this, e, name, obj, fn, d)) return true;
  tool::handle<html::request> hold_request(rq);
  tool::handle<xvm> machine = vm;
  value arg = UNDEFINED_VALUE;
  protector_t hold(machine, obj, fn, arg);
  arg = hook_argument(machine, rq);
  if (arg == NULL_VALUE) return true;
  bool raised = false;
  value answer = call_script(fn, obj, &arg, 1, word_at(fn, fw_ns), &raised);
  if (!raised) rq->consumed = answer == TRUE_VALUE ? 1 : 0;
  return true;
}

}  // namespace vks
