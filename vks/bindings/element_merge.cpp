// `merge` of Element: brings the element into the shape of a description or of another element
// through the morph engine; with a callback every patch is first reported to script, which may
// decline it by answering exactly false.
#include "vks/bindings/element_merge.h"

#include "html/behaviors/rich_merge.h"
#include "html/dom/element.h"
#include "html/dom/morph_options.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/tree_checks.h"
#include "vks/bindings/tree_morph.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/members.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// The patch kinds a callback receives, interned on first use.
struct patch_kinds {
  value change_text = symbol_of("change-text");
  value remove_node = symbol_of("remove-node");
  value insert_node = symbol_of("insert-node");
  value replace_node = symbol_of("replace-node");
  value reposition_node = symbol_of("reposition-node");
  value update_attributes = symbol_of("update-attributes");
};

const patch_kinds& kinds() {
  static const patch_kinds k;
  return k;
}

// The options of a merge with a script callback: `this` of each call is the merge target's
// object; both words live in the caller's root frame.
class script_options : public html::morph_options {
 public:
  script_options(xvm* vm, bool children_only, value& target_object, value& callback)
      : html::morph_options(children_only), vm(vm), target_object(target_object), callback(callback) {}

  bool change_text(html::node* text, tool::wchars chars) override {
    value args[3] = {kinds().change_text, vm->wrap_node(text), UNDEFINED_VALUE};
    protector_t hold(vm, args[0], args[1], args[2]);
    args[2] = vm->new_string(chars);
    return ask(args, 3);
  }
  bool remove_node(html::node* n) override {
    value args[2] = {kinds().remove_node, vm->wrap_node(n)};
    protector_t hold(vm, args[0], args[1]);
    return ask(args, 2);
  }
  bool insert_node(html::element* parent, int index, html::node* n) override {
    return ask_placed(kinds().insert_node, parent, index, n);
  }
  bool reposition_node(html::element* parent, int index, html::node* n) override {
    return ask_placed(kinds().reposition_node, parent, index, n);
  }
  bool replace_node(html::node* replaced, html::node* by) override {
    value args[3] = {kinds().replace_node, vm->wrap_node(replaced), UNDEFINED_VALUE};
    protector_t hold(vm, args[0], args[1], args[2]);
    args[2] = vm->wrap_node(by);
    return ask(args, 3);
  }
  bool update_attributes(html::element* e, const html::attribute_list&) override {
    value args[2] = {kinds().update_attributes, vm->wrap_element(e)};
    protector_t hold(vm, args[0], args[1]);
    return ask(args, 2);
  }

 private:
  bool ask_placed(value kind, html::element* parent, int index, html::node* n) {
    value args[4] = {kind, vm->wrap_element(parent), int_value(index), UNDEFINED_VALUE};
    protector_t hold(vm, args[0], args[1], args[2], args[3]);
    args[3] = vm->wrap_node(n);
    return ask(args, 4);
  }
  // Only exactly false declines; an error passes out of the merge.
  bool ask(value* args, int n) { return call_function(vm, callback, target_object, args, n) != FALSE_VALUE; }

  xvm* vm;
  value& target_object;
  value& callback;
};

bool is_only_children(value v) {
  static const value only_children = symbol_of("only-children");
  return v == only_children;
}

bool is_nothing(value v) { return v == UNDEFINED_VALUE || v == NULL_VALUE; }

value result_of(xvm* vm, const tool::handle<html::node>& n) {
  return n && n->is_element() ? vm->wrap_element(static_cast<html::element*>(n.ptr())) : NULL_VALUE;
}

}  // namespace

tool::handle<html::node> merge_from_description(xvm* vm, html::element* e, value description, bool only_children) {
  html::morph_options options(only_children);
  morph_context c(vm, options, e);
  return morph_from_description(c, e, description);
}

value CSF_merge(VM* vm, value self, value) {
  auto* x = static_cast<xvm*>(vm);
  tool::handle<html::element> e(x->element_of(self));
  if (!e) return UNDEFINED_VALUE;
  value source = arg_at(vm, 0), callback = arg_at(vm, 1), flag = arg_at(vm, 2);
  protector_t hold(vm, self, source, callback, flag);
  if (is_only_children(callback)) {
    flag = callback;
    callback = UNDEFINED_VALUE;
  }
  bool children_only = is_only_children(flag);

  if (is_tuple(source)) {
    // A Tuple that is no description changes nothing.
    if (!is_vnode(source)) return NULL_VALUE;
    return result_of(x, merge_from_description(x, e, source, children_only));
  }
  if (!x->is_element_object(source)) vm->throw_error(err_type_expected, source, "Element");
  tool::handle<html::element> from(x->element_of(source));
  if (!from) return NULL_VALUE;
  // Merging an element with itself, an ancestor or a descendant would move it into itself.
  if (would_contain(from, e) || would_contain(e, from)) vm->throw_error(err_text, "Recursive DOM inclusion");
  if (is_nothing(callback)) {
    html::morph_options options(children_only);
    morph_context c(x, options, e);
    return result_of(x, morph_element(c, e, from));
  }
  if (!is_callable(callback)) return NULL_VALUE;
  script_options options(x, children_only, self, callback);
  morph_context c(x, options, e);
  return result_of(x, morph_element(c, e, from));
}

namespace {

native_method_def merge_methods[] = {
    VKS_METHOD("merge", CSF_merge),
    VKS_END_METHODS,
};

}  // namespace

element_rows element_merge_rows() { return {merge_methods, nullptr}; }

namespace {

// The editor's merges run this morph in a view with a script machine; elsewhere they fall back to
// the editor's plain one.
bool editor_morph(html::view* v, html::morph_options& options, html::element* target, html::element* source) {
  auto* xv = dynamic_cast<xview*>(v);
  if (!xv || !xv->vm || !target || !source) return false;
  morph_context c(xv->vm, options, target);
  morph_children(c, target, source);
  return true;
}

}  // namespace

void install_editor_morph() { html::behavior::set_tree_morpher(&editor_morph); }

}  // namespace vks
