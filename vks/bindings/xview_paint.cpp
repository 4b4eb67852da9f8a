// The element paint handlers: paintBackground, paintContent, paintForeground and paintOutline of
// an element's script object, each given a Graphics object over the surface moved to the
// element's origin and released when the handler returns. The view keeps the surface's state
// and antialiasing around the call and clears the handler bit when the handler is missing.
// A handler is not entered again for its own element and layer while it runs (a handler that
// snapshots its element would otherwise paint itself without end): the engine draws that layer.
#include <algorithm>
#include <utility>
#include <vector>

#include "gool/graphics.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "vks/bindings/graphics_class.h"
#include "vks/bindings/xview.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

// The handlers running on this thread, innermost last.
thread_local std::vector<std::pair<const html::element*, int>> running_handlers;

class running_handler {
 public:
  running_handler(const html::element* e, int layer) { running_handlers.emplace_back(e, layer); }
  running_handler(const running_handler&) = delete;
  running_handler& operator=(const running_handler&) = delete;
  ~running_handler() { running_handlers.pop_back(); }
  static bool runs(const html::element* e, int layer) {
    return std::find(running_handlers.begin(), running_handlers.end(), std::make_pair(e, layer)) !=
           running_handlers.end();
  }
};

}  // namespace

html::view::handler_answer xview::call_paint_handler(gool::graphics* g, html::element* e, paint_layer layer,
                                                     gool::geom::point_t<int> at) {
  static const value names[] = {symbol_of("paintBackground"), symbol_of("paintContent"),
                                symbol_of("paintForeground"), symbol_of("paintOutline")};
  if (!vm || !g || !e || layer < paint_background || layer > paint_outline) return handler_missing;
  html::document* d = e->document();
  value obj = vm->cached_element_object(e);
  if (!d || !obj) return handler_missing;  // the script object is gone
  if (running_handler::runs(e, layer)) return handler_declined;
  running_handler running(e, layer);
  tool::handle<html::element> hold_element(e);
  tool::handle<gool::graphics> hold_surface(g);
  protector_t hold(vm, obj);
  g->translate({float(at.x), float(at.y)});  // the handler draws in the element's coordinates
  gfx_ctl context(vm, g, e);
  value out = UNDEFINED_VALUE;
  if (!call_method1(d, obj, names[layer], context.object(), &out)) return handler_missing;
  return out == TRUE_VALUE ? handler_painted : handler_declined;
}

}  // namespace vks
