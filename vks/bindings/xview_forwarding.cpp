// What a view holds for script across collections: the forwarding pass over every element the
// view can reach (cache words and document namespaces), the script timers and the posted
// functions, with the values the elements' behaviours hold; and the wrappers of unloaded
// elements cut from them.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/popup.h"
#include "vks/bindings/script_post.h"
#include "vks/bindings/xview.h"
#include "vks/runtime/layouts.h"

namespace vks {

namespace {

void forward_word(xvm* vm, uint64_t& w) {
  if (w && vm->owns_word(w)) w = gc_copy_value(vm, w);
}

void forward_for_behavior(void* ctx, uint64_t& w) { forward_word(static_cast<xvm*>(ctx), w); }

}  // namespace

void xview::forward_behavior_values(xvm* vm, html::element* e) {
  for (html::ctl* c = e->rare().behaviors.ptr(); c; c = c->next.ptr())
    c->forward_script_values(forward_for_behavior, vm);
}

namespace {}  // namespace

void xview::after_collection() {
  if (!vm) return;
  xvm* machine = vm.ptr();
  if (machine->collection_count() == last_collection) return;
  last_collection = machine->collection_count();

  html::element_list starts;
  auto add = [&](html::element* e) {
    if (e) starts.push(tool::handle<html::element>(e));
  };
  add(root_element);
  add(hover_element);
  add(focus_element);
  add(capture_element);
  add(input_root.ptr());
  add(tooltip_owner.ptr());
  add(scroll_capture.ptr());
  add(gesture_target.ptr());
  add(pending_restyle_root.ptr());
  add(pressed_element.ptr());
  add(last_focus.ptr());
  add(drop_target.ptr());
  add(float_root.ptr());
  add(first_visible.ptr());
  for (auto& a : animating_elements) add(a.ptr());
  for (auto& r : counted_requests) add(r.document.ptr());
  {
    std::lock_guard<std::recursive_mutex> lock(popup_lock);
    for (size_t i = child_popups.size(); i-- > 0;) {
      html::popup* p = child_popups[i].ptr();
      if (!p) continue;
      add(p->root());
      add(p->anchor());
      add(p->return_focus());
    }
  }
  for (auto& d : deferred_elements) add(d.ptr());
  for (auto& d : deferred_changes) add(d.element.ptr());
  for (auto& a : airborne) add(a.element.ptr());
  for (auto& t : timers) add(t.element.ptr());
  for (auto& e : pending_releases) add(e.ptr());
  for (auto& e : unloaded_elements) add(e.ptr());
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    for (auto* queue : {&posted_events, &delivering_events})
      for (auto& evt : *queue) {
        add(evt->target.ptr());
        add(evt->source());
      }
  }

  html::element::find_in_subtrees(starts, [machine](html::node* n) {
    forward_word(machine, n->script_object);
    if (!n->is_element()) return false;
    auto* e = static_cast<html::element*>(n);
    if (e->is_document()) forward_word(machine, static_cast<html::document*>(e)->script_namespace);
    forward_behavior_values(machine, e);
    return false;
  });

  for (auto& t : timers)
    if (t.kind == script_timer_kind) forward_word(machine, t.user_id);

  std::lock_guard<std::recursive_mutex> lock(view_lock);
  for (auto* queue : {&posted_events, &delivering_events})
    for (auto& evt : *queue)
      if (script_post* sp = script_post_of(evt)) forward_word(machine, sp->fn);
}

bool xview::element_script_object(tool::handle<html::element> e, tool::value& out) {
  if (!vm || !e) return false;
  value obj = vm->wrap_element(e);
  out = vm->unwrap_native_object(obj);
  return !out.is_undefined();
}

void xview::release_element_script_object(tool::handle<html::element> e) {
  if (!e) return;
  pending_releases.push(e);
  ++pending_count;
}

}  // namespace vks
