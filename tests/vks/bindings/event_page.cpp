// The event tests' page and test natives.
#include "tests/vks/bindings/event_page.h"

#include "html/dom/attribute_names.h"
#include "html/view/event_classes.h"
#include "vks/bindings/script_post.h"
#include "vks/interp/event_handlers.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {

namespace {

xview* running_view(VM* vm) { return static_cast<xvm*>(vm)->current_view(); }

html::element* element_arg(VM* vm, value v) {
  html::element* e = static_cast<xvm*>(vm)->element_of(v);
  if (!e) vm->throw_error(err_type_expected, v, "Element");
  return e;
}

// Test.mouse(element, code[, buttons[, keys]]): the event through every dispatch pass.
value test_mouse(VM* vm, value, value) {
  value target = 0;
  int32_t code = 0, buttons = 0, keys = 0;
  get_args(vm, "**Vi|ii", &target, &code, &buttons, &keys);
  html::element* e = element_arg(vm, target);
  xview* v = running_view(vm);
  if (!v) return FALSE_VALUE;
  html::event_mouse evt(e, {5, 6}, uint32_t(buttons), uint32_t(keys));
  evt.code_word = uint32_t(code);
  return bool_value(v->dispatch_mouse(e, evt));
}

// Test.behavior(element, code[, source[, reason]]): a bubbling behaviour event sent now.
value test_behavior(VM* vm, value, value) {
  value target = 0, source = NULL_VALUE;
  int32_t code = 0, reason = 0;
  get_args(vm, "**Vi|Vi", &target, &code, &source, &reason);
  html::element* e = element_arg(vm, target);
  html::element* s = source == NULL_VALUE ? e : element_arg(vm, source);
  xview* v = running_view(vm);
  if (!v) return FALSE_VALUE;
  html::event_behavior evt(s, e, uint32_t(code), uint32_t(reason));
  return bool_value(v->send_event(evt));
}

// Test.observe(object, fn, name, ns, selector): a record as Element.on would make it; the name
// and namespace slots may be integers (group form).
value test_observe(VM* vm, value, value) {
  value obj = 0, fn = 0, name = UNDEFINED_VALUE, ns = UNDEFINED_VALUE, selector = UNDEFINED_VALUE;
  get_args(vm, "**VV|VVV", &obj, &fn, &name, &ns, &selector);
  if (is_string(name)) name = symbol_of(string_data(name), string_length(name));
  if (is_string(ns)) ns = symbol_of(string_data(ns), string_length(ns));
  return add_observer(vm, obj, fn, name, ns, selector);
}

value test_unobserve(VM* vm, value, value) {
  value obj = 0, fn = 0;
  get_args(vm, "**VV", &obj, &fn);
  return remove_handlers(vm, obj, fn, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
}

// Test.timer(element, fn, ms): a script timer of the element.
value test_timer(VM* vm, value, value) {
  value target = 0, fn = 0;
  int32_t ms = 0;
  get_args(vm, "**VVi", &target, &fn, &ms);
  html::element* e = element_arg(vm, target);
  xview* v = running_view(vm);
  if (!v) return FALSE_VALUE;
  v->set_timer(e, uint32_t(ms), uint64_t(fn), script_timer_kind);
  return TRUE_VALUE;
}

// Test.space(): the namespace of the running view's document.
value test_space(VM* vm, value, value) {
  xview* v = running_view(vm);
  return v ? xview::namespace_of(v->current_document()) : UNDEFINED_VALUE;
}

// Test.post(element, fn): a posted call of the function for the element, as Element.post makes it.
value test_post(VM* vm, value, value) {
  value target = 0, fn = 0;
  get_args(vm, "**VV", &target, &fn);
  html::element* e = element_arg(vm, target);
  xview* v = running_view(vm);
  if (!v) return FALSE_VALUE;
  tool::handle<html::posted_event> evt(new html::posted_event(e, e, 0, 0));
  evt->coalesce_key = new script_post(fn);
  v->post_event(evt, false);
  return TRUE_VALUE;
}

native_method_def test_methods[] = {
    VKS_METHOD("post", test_post),
    VKS_METHOD("space", test_space),
    VKS_METHOD("mouse", test_mouse),         VKS_METHOD("behavior", test_behavior),
    VKS_METHOD("observe", test_observe),     VKS_METHOD("unobserve", test_unobserve),
    VKS_METHOD("timer", test_timer),         VKS_END_METHODS,
};

}  // namespace

void EventPage::load(const char* markup, bool stress) {
  view = make_view();
  xvm* machine = view->vm.ptr();
  if (stress) machine->set_stress(true);
  dispatch* d = machine->define_native_type("Test", test_methods, nullptr, nullptr);
  ASSERT_TRUE(d);
  machine->set_prop(machine->global_namespace(), symbol_of("Test"), d->class_value);
  view->set_clock(1000);
  ASSERT_TRUE(load_page(view, markup));
  view->flush_updates_now();
  if (html::document* doc = view->current_document()) doc->layout_at_size(view, {200, 100});
  output();
}

void EventPage::close() {
  if (view) view->close();
  view = nullptr;
  shown = 0;
}

std::string EventPage::run(const std::string& source) {
  tool::wstring text = tool::wstring(tool::chars(source.c_str(), source.size()));
  view->eval_in_document(view->current_document(), tool::chars("test.vks"), text.view());
  return output();
}

std::string EventPage::output() {
  std::string all = script_output(view);
  std::string fresh = all.substr(std::min(all.size(), shown));
  shown = all.size();
  return fresh;
}

html::element* EventPage::element(const char* id) {
  tool::wstring want = tool::wstring(tool::chars(id));
  tool::array<html::element*> stack;
  stack.push(view->current_document());
  while (!stack.is_empty()) {
    html::element* e = stack.pop();
    tool::wstring have;
    if (e->attributes.get_to(html::attribute_names::a_id, have) && have == want) return e;
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push(static_cast<html::element*>(c));
  }
  return nullptr;
}

}  // namespace vks::testing
