// Element timers whose identifier is a script function (kind 4, made by the element timer
// method): the function runs with `this` = the element object in its document's namespace, and
// the timer stays armed only while it answers true. Other timers go to the behaviours.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "vks/bindings/event_delivery.h"
#include "vks/bindings/xview.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"

namespace vks {

bool xview::fire_element_timer(html::element* e, uint64_t& user_id, uint32_t kind) {
  if (kind != script_timer_kind) return html::view::fire_element_timer(e, user_id, kind);
  if (!vm || !e) return false;
  value fn = value(user_id), obj = vm->cached_element_object(e);
  html::document* d = e->document();
  if (!obj || !d || !is_function(fn)) return false;
  protector_t hold(vm, fn, obj);
  bool again = call_for_event(fn, obj, nullptr, 0, namespace_of(d)) == TRUE_VALUE;
  user_id = fn;  // the re-armed timer keeps the function where the collector moved it
  return again;
}

}  // namespace vks
