// Assets between the host and scripts. A value gives out an element (or a node) only when what
// it holds is one: a resource that reports itself so, or a script object whose class is the
// machine's Element (or a node class), asked on the machine's own thread. A pointer that some
// other native object keeps (an Image, an Asset) never reaches the host as an element.
#include "api/asset_functions.h"

#include "api/call_hold.h"
#include "api/ui_call.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/asset.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/asset_class.h"
#include "vks/bridge/object_proxy.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"

namespace api {

namespace {

const tool::value& engine_value(const VALUE* v) { return *reinterpret_cast<const tool::value*>(v); }

vom_passport_t* passport_of(vom_asset_t* a) {
  return a->isa && a->isa->get_passport ? a->isa->get_passport(a) : nullptr;
}

// The machines set_global_asset made for threads that had none; each lives as long as its thread.
thread_local tool::handle<vks::xvm> made_machine;

// The node a value stands for: a node resource, or an element or node object of a window
// machine. Null for anything else.
html::node* node_in(const tool::value& v) {
  if (v.is_resource()) return dynamic_cast<html::node*>(v.get_resource());
  auto* proxy = dynamic_cast<vks::object_proxy*>(v.get_object());
  if (!proxy) return nullptr;
  vks::VM* m = proxy->machine();
  if (!m) return nullptr;
  tool::handle<html::node> found;
  m->run_sync([&] {
    tool::value r = m->unwrap_native_object(proxy->get());
    if (r.is_resource()) found = dynamic_cast<html::node*>(r.get_resource());
  });
  // Held by the value's script object, which the caller's value keeps alive.
  return found.ptr();
}

}  // namespace

VBOOL set_global_asset(vom_asset_t* asset) {
  if (!asset || !asset->isa) return 0;
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    vom_passport_t* p = passport_of(asset);
    if (!p || !vks::is_known_symbol(p->name)) return 0;
    vks::VM* vm = vks::current_vm();
    if (!vm) {
      made_machine = new vks::xvm();
      vm = made_machine.ptr();
    }
    try {
      vks::value obj = vks::wrap_asset(vm, asset);
      vks::protector_t hold(vm, obj);
      vks::value ns = vm->global_namespace(), name = vks::value(p->name);
      if (vks::find_property(vm, ns, name))
        vks::set_property(vm, ns, name, obj);
      else
        vks::object_define(vm, ns, name, obj);
    } catch (const vks::script_exception&) {
      return 0;
    }
    return 1;
  });
}

int32_t get_element_asset(HELEMENT he, uint64_t name, vom_asset_t** out) {
  if (!he) return 2;
  if (!name || !out) return 4;
  return guarded<int32_t>(4, [&]() -> int32_t {
    held<html::element> e(reinterpret_cast<html::element*>(he));
    tool::handle<html::view> v(e->view());
    if (!v) return 3;
    vom_asset_t* found = nullptr;
    run_on_ui(v, [&] {
      e->for_each_behavior([&](html::ctl* b) {
        vom_passport_t* p = b->asset_get_passport();
        if (!p || p->name != name) return false;
        found = static_cast<Velkin::om::iasset*>(b);
        return true;
      });
      return true;
    });
    if (!found) return 5;
    *out = found;
    return 0;
  });
}

int32_t element_unwrap(const VALUE* pval, HELEMENT* out) {
  if (!pval || !out) return 4;
  return guarded<int32_t>(4, [&]() -> int32_t {
    html::node* n = node_in(engine_value(pval));
    if (!n || !n->is_element()) {
      *out = nullptr;
      return 5;
    }
    *out = reinterpret_cast<HELEMENT>(static_cast<html::element*>(n));
    return 0;
  });
}

int32_t node_unwrap(const VALUE* pval, HNODE* out) {
  if (!pval || !out) return 4;
  return guarded<int32_t>(4, [&]() -> int32_t {
    html::node* n = node_in(engine_value(pval));
    *out = reinterpret_cast<HNODE>(n);
    return n ? 0 : 5;
  });
}

int32_t element_wrap(VALUE* pval, HELEMENT he) {
  if (!pval || !he) return 4;
  return guarded<int32_t>(4, [&]() -> int32_t {
    auto& v = *reinterpret_cast<tool::value*>(pval);
    v.clear();
    v = tool::value::make_resource(reinterpret_cast<html::node*>(he), 0);
    return 0;
  });
}

}  // namespace api
