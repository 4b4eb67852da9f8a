// An element's behaviour chain: linking and unlinking behaviours, the refusal of a behaviour that
// does not fit the element, and method calls offered along the chain.
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html {

html::ctl* element::first_behavior() const { return rare().behaviors.ptr(); }

bool element::attach_behavior(html::view* v, html::ctl* b) { return insert_behavior(v, b); }

bool element::insert_behavior(html::view* v, html::ctl* b) {
  if (!b) return false;
  tool::handle<html::ctl> hold(b);
  tool::handle<html::ctl>& head = rare_for_write().behaviors;
  if (b->is_auxiliary() && head && !head->is_auxiliary()) {
    b->next = head->next;
    head->next = b;
  } else {
    b->next = head;
    head = b;
  }
  if (b->attached(v, this)) return true;
  detach_behavior(v, b);
  tool::string name(b->name());
  tool::wstring tag_name(node_name().view());
  debug_printf(2, 1, "Creation of behavior %s was rejected by <%S> element. Wrong DOM model.\n", name.c_str(),
               tag_name.c_str());
  return false;
}

bool element::detach_behavior(html::view* v, html::ctl* b) {
  rare_fields* r = rare_if_any();
  if (!r || !b) return false;
  html::ctl* prev = nullptr;
  for (html::ctl* at = r->behaviors.ptr(); at; prev = at, at = at->next.ptr()) {
    if (at != b) continue;
    tool::handle<html::ctl> hold(at);
    if (prev)
      prev->next = at->next;
    else
      r->behaviors = at->next;
    at->next = nullptr;
    at->detached(v, this);
    return true;
  }
  return false;
}

bool element::dispatch_to_behaviors(html::view* v, html::method_params& p) {
  tool::handle<html::element> self(this);
  tool::handle<html::ctl> at(first_behavior());
  while (at) {
    tool::handle<html::ctl> next = at->next;
    if ((at->subscriptions & HANDLE_METHOD_CALL) && at->on_method_call(v, this, p)) return true;
    at = next;
  }
  if (p.method_id == METHOD_CLICK && v && is_focusable(v)) v->set_focus_element(this, 0);
  return false;
}

}  // namespace html
