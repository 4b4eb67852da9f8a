// The view's hooks into an element's behaviour chain: requests before they are loaded and after
// they completed go to the behaviours subscribed to DATA_ARRIVED, notifications and chain
// changes to every one.
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/view.h"

namespace html {

namespace {

// Calls each behaviour of the chain that passes `wanted`, first to last, until one answers
// true. The next behaviour is taken before the current one is let go, so a behaviour that
// detaches itself does not cut the walk.
template <typename Call>
bool first_taker(html::element* e, uint32_t wanted, Call call) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  for (tool::handle<html::ctl> c = e->rare().behaviors; c;) {
    tool::handle<html::ctl> next = c->next;
    if ((c->subscriptions & wanted) == wanted && call(c.ptr())) return true;
    c = next;
  }
  return false;
}

}  // namespace

bool view::offer_data_to_behaviors(html::element* e, html::request* rq) {
  tool::handle<html::view> self(this);
  return first_taker(e, HANDLE_DATA_ARRIVED, [&](html::ctl* c) { return c->on_data_arrived(this, e, rq); });
}

bool view::offer_data_request_to_behaviors(html::element* e, html::request* rq) {
  tool::handle<html::view> self(this);
  return first_taker(e, HANDLE_DATA_ARRIVED, [&](html::ctl* c) { return c->on_data_request(this, e, rq); });
}

void view::notify_behaviors(html::element* e) {
  tool::handle<html::view> self(this);
  first_taker(e, 0, [&](html::ctl* c) {
    c->on_notify(this, e);
    return false;
  });
}

void view::behaviors_changed(html::element* e, tool::chars, tool::chars) {
  if (!e) return;
  tool::handle<html::view> self(this);
  tool::handle<html::element> hold(e);
  for (tool::handle<html::ctl> c = e->rare().behaviors; c; c = c->next) c->on_behaviors_changed(this, e);
}

}  // namespace html
