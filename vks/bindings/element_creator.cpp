// The element creator: `create`, a method of Element objects and of the class itself, builds an
// element from a description for the running script's view and document.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/get_args.h"

namespace vks {

namespace {

value element_create(VM* vm, value, value) {
  auto* x = static_cast<xvm*>(vm);
  value description = UNDEFINED_VALUE;
  get_args(vm, "**V=", &description, &tuple_dispatch);
  move_guard moves;
  ElementCreatorCtx ctx(x, x->current_view(), description, tool::handle<html::element>(x->current_document()));
  ctx.journal = &moves.journal;
  tool::handle<html::element> e = ctx.create_element();
  return e ? x->wrap_element(e) : NULL_VALUE;
}

native_method_def creator_methods[] = {
    VKS_METHOD("create", element_create),
    VKS_END_METHODS,
};

}  // namespace

element_rows element_creator_rows() { return {creator_methods, nullptr}; }

}  // namespace vks
