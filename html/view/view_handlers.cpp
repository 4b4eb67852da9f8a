// The window-level handlers of a view (a chain of behaviours attached to the window) and the
// creation of behaviours by name: the factory registry, then the host, then the owner views.
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "html/view/event.h"
#include "html/view/method_params.h"
#include "html/view/view.h"
#include "html/view/view_callback.h"

namespace html {

void view::attach_window_handler(html::ctl* b) {
  if (!b) return;
  tool::handle<html::ctl> hold(b);
  html::ctl* last = window_handlers.ptr();
  while (last && last->next) last = last->next.ptr();
  b->attached(this, root_element);  // appended whatever it answers
  b->next = nullptr;
  if (last)
    last->next = b;
  else
    window_handlers = b;
}

namespace {
// Unlinks the first handler the test picks, telling it it is detached; its own link stays, so a
// walk standing on it goes on to the rest of the chain.
template <typename Pick>
void unlink_handler(html::view* v, tool::handle<html::ctl>& head, Pick pick) {
  html::ctl* prev = nullptr;
  for (html::ctl* at = head.ptr(); at; prev = at, at = at->next.ptr()) {
    if (!pick(at)) continue;
    tool::handle<html::ctl> hold(at);
    at->detached(v, v->root_element);
    if (prev)
      prev->next = at->next;
    else
      head = at->next;
    return;
  }
}
}  // namespace

void view::detach_window_handler(html::ctl* b) {
  unlink_handler(this, window_handlers, [b](html::ctl* at) { return at == b; });
}

void view::detach_window_handler_by_name(tool::chars name) {
  unlink_handler(this, window_handlers, [name](html::ctl* at) { return at->name() == name; });
}

bool view::call_window_handlers_method(html::method_params& p) {
  tool::handle<html::ctl> at = window_handlers;
  while (at) {
    tool::handle<html::ctl> next = at->next;
    if ((at->subscriptions & HANDLE_METHOD_CALL) && at->on_method_call(this, nullptr, p)) return true;
    at = next;
  }
  return false;
}

bool view::call_behavior_method(html::element* e, html::method_params& p) {
  return e && e->dispatch_to_behaviors(this, p);
}

tool::handle<html::ctl> view::create_behavior(html::element* e, tool::chars name) {
  tool::handle<html::view> at(this);
  while (at) {
    int index = ctl_factory::find_index(name);
    if (index >= 0)
      if (tool::handle<ctl_factory> f = ctl_factory::at(index))
        if (tool::handle<html::ctl> made = f->create(e)) return made;
    if (tool::handle<html::ctl> made = at->host_attach_behavior(e, name)) return made;
    at = at->parent_view();
  }
  return nullptr;
}

tool::handle<html::ctl> view::host_attach_behavior(html::element* e, tool::chars name) {
  tool::handle<html::view_callback> host = host_callback;
  return host ? host->attach_behavior(this, e, name) : nullptr;
}

}  // namespace html
