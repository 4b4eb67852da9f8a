// Host calls into a window's scripts: a function named by script text, a text evaluated with the
// root element as `this`, and the window's View object. Each runs on the view's UI thread in the
// current document's namespace; a script error is reported to the machine's handler and makes
// the call fail with the result left as it was.
#include "api/script_calls.h"

#include <cstring>

#include "api/script_scope.h"
#include "api/ui_call.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/string.h"
#include "tool/utf8.h"
#include "vks/bindings/xview.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/tool_value.h"

namespace api {

namespace {

tool::value& engine_value(VALUE* v) { return *reinterpret_cast<tool::value*>(v); }
const tool::value* engine_values(const VALUE* v) { return reinterpret_cast<const tool::value*>(v); }

}  // namespace

VBOOL call(HWINDOW hwnd, const char* name, uint32_t argc, const VALUE* argv, VALUE* result) {
  if (!name || (argc > 0 && !argv)) return 0;
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    return on_ui(hwnd, [&](html::view* v) {
      script_place p;
      if (!place_of(v, v->current_document(), p)) return false;
      return run_script(p, [&](vks::CsScope& scope) {
        tool::wstring text = tool::from_utf8(tool::chars(name, std::strlen(name)));
        vks::value fn = evaluate(scope, p.ns, text.view());
        if (!vks::is_function(fn)) return false;
        vks::protector_t keep(p.machine, fn);
        vks::GC_vector args(p.machine);
        for (uint32_t i = 0; i < argc; ++i)
          args.items.push_back(vks::to_script_value(p.machine, engine_values(argv)[i]));
        vks::value r = vks::call_function_from_native(p.machine, fn, p.ns, args.items.data(), int(argc));
        if (result) vks::to_tool_value(engine_value(result), p.machine, r, false);
        return true;
      });
    });
  });
}

VBOOL eval(HWINDOW hwnd, const VWCHAR* script, uint32_t length, VALUE* result) {
  if (!script && length > 0) return 0;
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    return on_ui(hwnd, [&](html::view* v) {
      script_place p;
      if (!place_of(v, v->current_document(), p) || !v->root_element) return false;
      return run_script(p, [&](vks::CsScope& scope) {
        vks::value self = p.machine->wrap_element(v->root_element);
        vks::protector_t keep(p.machine, self);
        vks::value r = evaluate(scope, self, tool::wchars(script, length));
        if (result) vks::to_tool_value(engine_value(result), p.machine, r, false);
        return true;
      });
    });
  });
}

VBOOL get_view_expando(HWINDOW hwnd, VALUE* out) {
  if (!out) return 0;
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    tool::value got;
    bool found = on_ui(hwnd, [&](html::view* v) {
      auto* view = dynamic_cast<vks::xview*>(v);
      if (!view || !view->vm || !view->view_object.is_pinned()) return false;
      vks::to_tool_value(got, view->vm.ptr(), view->view_object.get(), false);
      return true;
    });
    if (!found) {
      // A handle that names no view leaves the value alone.
      if (find_view(hwnd)) engine_value(out).clear();
      return 0;
    }
    engine_value(out) = got;
    return 1;
  });
}

}  // namespace api
