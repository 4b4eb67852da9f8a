// html::element_delegate: an element operation bound to its element, a view and the operation's
// further arguments, posted to the view as a closure. An element keeps its delegate and posts that
// same object, so the view's unique posting coalesces repeated requests. The delegate refers to
// its element weakly (a kept delegate holding its element would keep both alive for good) and
// holds it only while the operation runs; a gone element makes the call answer false.
#pragma once

#include <tuple>

#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/handle.h"

namespace html {

template <typename... Bound>
class element_delegate : public view_closure {
 public:
  using operation = bool (html::element::*)(html::view*, Bound...);
  element_delegate(html::element* e, operation fn, html::view* v, Bound... args)
      : view_closure(nullptr), target(e), in_view(v), bound(args...), op(fn) {}
  // Runs the operation once; its answer does not keep the closure queued.
  bool run() override {
    call();
    return true;
  }
  bool call() {
    tool::handle<html::element> e(target.ptr());
    if (!e) return false;
    return std::apply([this, &e](Bound... args) { return (e.ptr()->*op)(in_view, args...); }, bound);
  }

  tool::weak_handle<html::element> target;
  html::view* in_view;
  std::tuple<Bound...> bound;
  operation op;
};

}  // namespace html
