// Events and scripts of an element through the table. Every slot holds the element for the call
// and runs on the UI thread of the element's view; host procedures, behaviours and scripts are
// called there only.
#include "api/element_event_functions.h"

#include <cstring>

#include "api/dom_calls.h"
#include "api/ext_ctl.h"
#include "api/script_scope.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "tool/async/request.h"
#include "tool/codepage.h"
#include "tool/utf8.h"
#include "vks/bindings/xview.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"

namespace api {

namespace {

tool::value& engine_value(VALUE* v) { return *reinterpret_cast<tool::value*>(v); }
const tool::value& engine_value(const VALUE* v) { return *reinterpret_cast<const tool::value*>(v); }

// The URL in 8-bit text of the system code page.
tool::string url_text(const VWCHAR* url) { return tool::wide_to_ansi(tool::wchars(url)); }

// ---- Scripts

// Calls the function found as `name` on `holder` with `self`: false when it is no function.
bool call_named(script_place& p, vks::value holder, vks::value self, const char* name, const VALUE* argv, uint32_t argc,
                VALUE* result) {
  return run_script(p, [&](vks::CsScope&) {
    vks::value fn = vks::UNDEFINED_VALUE;
    vks::protector_t keep(p.machine, holder, self);
    if (!vks::get_property(p.machine, &holder, vks::symbol_of(name, std::strlen(name)), &fn)) return false;
    if (!vks::is_function(fn)) return false;
    vks::protector_t keep_fn(p.machine, fn);
    vks::GC_vector args(p.machine);
    for (uint32_t i = 0; i < argc; ++i) args.items.push_back(vks::to_script_value(p.machine, engine_value(argv + i)));
    vks::value r = vks::call_function_from_native(p.machine, fn, self, args.items.data(), int(argc));
    if (result) vks::to_tool_value(engine_value(result), p.machine, r, false);
    return true;
  });
}

int32_t script_call(HELEMENT he, const char* name, const VALUE* argv, uint32_t argc, VALUE* result, bool method) {
  if (!he) return 2;
  if (!name) return 4;
  if (argc > 0 && !argv) return 4;  // no arguments to read
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    script_place p;
    if (!place_of(v, e->document(), p)) return 5;
    vks::value self = p.machine->wrap_element(e);
    bool called = method ? call_named(p, self, self, name, argv, argc, result)
                         : call_named(p, p.ns, p.ns, name, argv, argc, result);
    return called ? 0 : 5;
  });
}

}  // namespace

// ---- Timers and handlers

int32_t set_timer(HELEMENT he, uint32_t milliseconds, uintptr_t timer_id) {
  constexpr uint32_t host_timer = 2;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    if (milliseconds)
      v->set_timer(e, milliseconds, uint64_t(timer_id), host_timer);
    else
      v->kill_timer(e, uint64_t(timer_id), host_timer);
    return 0;
  });
}

int32_t attach_event_handler(HELEMENT he, ElementEventProc proc, void* tag) {
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    tool::handle<ext_ctl> handler(new ext_ctl(tool::chars(), proc, tag, 0xFFFF));
    e->attach_behavior(v, handler.ptr());
    return 0;
  });
}

int32_t detach_event_handler(HELEMENT he, ElementEventProc proc, void* tag) {
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    tool::handle<html::ctl> found;
    e->for_each_behavior([&](html::ctl* b) {
      auto* x = dynamic_cast<ext_ctl*>(b);
      if (x && x->carries(proc, tag)) found = b;
      return bool(found);
    });
    if (found) e->detach_behavior(v, found.ptr());
    return 0;
  });
}

// ---- Behaviour events and methods

int32_t send_event(HELEMENT he, uint32_t code, HELEMENT source, uintptr_t reason, uint32_t* handled) {
  held<html::element> src(element_of(source));
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    html::event_behavior evt(src.ptr(), e, code, uint64_t(reason));
    bool done = v->send_event(evt);
    if (handled) *handled = done ? 1 : 0;
    return 0;
  });
}

int32_t post_event(HELEMENT he, uint32_t code, HELEMENT source, uintptr_t reason) {
  held<html::element> src(element_of(source));
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    html::event_behavior evt(src.ptr(), e, code, uint64_t(reason));
    v->queue_event(evt, false);
    return 0;
  });
}

int32_t call_behavior_method(HELEMENT he, METHOD_PARAMS* params) {
  if (!he) return 2;
  if (!params) return 4;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    host_method_params p(params);
    return v->call_behavior_method(e, p) ? 0 : -1;
  });
}

// ---- Requests

int32_t request_element_data(HELEMENT he, const VWCHAR* url, uint32_t data_type, HELEMENT initiator) {
  if (!he) return 2;
  if (!url) return 4;
  held<html::element> from(element_of(initiator));
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    tool::string text = url_text(url);
    tool::handle<html::request> rq(new html::request(text.view(), int32_t(data_type)));
    rq->destination = e;
    rq->initiator = from.ptr();
    rq->target_view = v;
    v->load_and_deliver(rq.ptr(), false);
    return 0;
  });
}

int32_t http_request(HELEMENT he, const VWCHAR* url, uint32_t data_type, uint32_t kind, const REQUEST_PARAM* params,
                     uint32_t count) {
  if (!he) return 2;
  if (!url) return 4;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    if (kind > 3) return 4;
    tool::string text = url_text(url);
    tool::handle<html::request> rq(new html::request(text.view(), int32_t(data_type)));
    rq->method = (kind & 1) ? html::METHOD_POST : html::METHOD_GET;
    for (uint32_t i = 0; params && i < count; ++i) {
      if (!params[i].name) continue;  // a pair without a name is skipped
      rq->parameters.push(
          std::make_pair(tool::wstring(tool::wchars(params[i].name)), tool::wstring(tool::wchars(params[i].value))));
    }
    rq->destination = e;
    rq->target_view = v;
    bool taken = v->load_and_deliver(rq.ptr(), false);
    return (kind >= 2 && !taken) ? 5 : 0;
  });
}

// ---- Injected input

int32_t traverse_ui_event(uint32_t kind, void* params, uint32_t* handled) {
  if (!params || !handled) return 4;
  if (kind != 1 && kind != 2) return 4;
  if (kind == 1) {
    auto* r = static_cast<UI_MOUSE_PARAMS*>(params);
    return element_call(r->target, 3, [&](html::element* e, html::view* v) {
      html::event_mouse evt(e, {r->pos_view.x, r->pos_view.y}, r->button_state, r->alt_state);
      evt.code_word = r->cmd;
      evt.view_pos = {r->pos_view.x, r->pos_view.y};
      evt.set_position({r->pos.x, r->pos.y});
      evt.device_type = html::current_input_device();
      *handled = v->dispatch_mouse(e, evt) ? 1 : 0;
      return 0;
    });
  }
  auto* r = static_cast<UI_KEY_PARAMS*>(params);
  return element_call(r->target, 3, [&](html::element* e, html::view* v) {
    html::event_key evt(e, r->cmd, r->key_code, r->alt_state);
    html::event_dispatcher d(v);
    *handled = d.send_key_event(e, evt) ? 1 : 0;
    return 0;
  });
}

// ---- Scripts

int32_t call_scripting_method(HELEMENT he, const char* name, const VALUE* argv, uint32_t argc, VALUE* result) {
  return script_call(he, name, argv, argc, result, true);
}

int32_t call_scripting_function(HELEMENT he, const char* name, const VALUE* argv, uint32_t argc, VALUE* result) {
  return script_call(he, name, argv, argc, result, false);
}

int32_t eval_element_script(HELEMENT he, const VWCHAR* script, uint32_t length, VALUE* result) {
  if (!he) return 2;
  if (!script) return 4;
  if (!element_of(he)->document()) return 3;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    script_place p;
    if (!place_of(v, e->document(), p)) return -1;
    bool ran = run_script(p, [&](vks::CsScope& scope) {
      vks::value self = p.machine->wrap_element(e);
      vks::protector_t keep(p.machine, self);
      vks::value r = evaluate(scope, self, tool::wchars(script, length));
      if (result) vks::to_tool_value(engine_value(result), p.machine, r, false);
      return true;
    });
    return ran ? 0 : -1;
  });
}

// ---- Control values and the script object

int32_t get_control_type(HELEMENT he, uint32_t* type) {
  if (!type) return 4;
  return element_call(he, 2, [&](html::element* e, html::view* v) {
    *type = uint32_t(e->control_kind_in(v));
    return 0;
  });
}

int32_t set_element_value(HELEMENT he, const VALUE* value) {
  if (!value) return 4;
  return element_call(he, 2,
                      [&](html::element* e, html::view* v) { return e->set_value(v, engine_value(value), 0) ? 0 : 5; });
}

int32_t get_element_value(HELEMENT he, VALUE* value) {
  if (!value) return 4;
  return element_call(he, 2, [&](html::element* e, html::view* v) {
    tool::value got;
    if (!e->get_value(v, got, 0)) return 5;
    engine_value(value) = got;
    return 0;
  });
}

int32_t get_expando(HELEMENT he, VALUE* value, uint32_t force_creation) {
  if (!value) return 4;
  if (he && !shown_view(element_of(he))) {
    engine_value(value) = tool::value();
    return 2;
  }
  return element_call(he, 2, [&](html::element* e, html::view* v) {
    auto* view = dynamic_cast<vks::xview*>(v);
    vks::xvm* machine = view ? view->vm.ptr() : nullptr;
    vks::value obj = machine ? machine->cached_element_object(e) : vks::value(0);
    if (!obj && machine && force_creation) obj = machine->wrap_element(e);
    if (!obj) {
      engine_value(value) = tool::value::make_null();
      return 0;
    }
    vks::to_tool_value(engine_value(value), machine, obj, false);
    return 0;
  });
}

int32_t not_supported(HELEMENT, void*) { return 5; }

}  // namespace api
