// The cycle guard of tree changes made by script.
#include "vks/bindings/tree_checks.h"

#include "html/dom/element.h"
#include "html/dom/node.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/errors.h"

namespace vks {

bool would_contain(const html::node* moving, const html::element* target) {
  if (!moving || !target) return false;
  for (const html::node* p = target; p; p = p->parent())
    if (p == moving) return true;
  return false;
}

void check_no_cycle(xvm* vm, const html::node* moving, const html::element* target) {
  if (would_contain(moving, target)) vm->throw_error(err_text, "Recursive DOM inclusion");
}

}  // namespace vks
