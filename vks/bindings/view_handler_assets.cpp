// The window-level handlers' assets as View properties.
#include "vks/bindings/view_handler_assets.h"

#include "html/view/ctl.h"
#include "vks/bindings/xview.h"
#include "vks/bridge/asset_class.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"

namespace vks {

void publish_window_handler_assets(VM* vm, xview* view, value view_object) {
  if (!view) return;
  value obj = view_object, wrapped = UNDEFINED_VALUE;
  protector_t hold(vm, obj, wrapped);
  for (tool::handle<html::ctl> h = view->window_handlers; h; h = h->next) {
    vom_passport_t* p = h->asset_get_passport();
    if (!p || !is_known_symbol(p->name)) continue;
    void* got = nullptr;
    if (!h->asset_get_interface(window_handler_asset_interface, &got) || !got) continue;
    auto* a = static_cast<vom_asset_t*>(got);
    wrapped = wrap_asset(vm, a);  // the Asset object takes a reference of its own
    a->isa->release(a);
    set_property(vm, obj, value(p->name), wrapped);
  }
}

}  // namespace vks
