// html::element_delegate: an element operation bound to its element (held), a view and the
// operation's further arguments, posted to the view as a closure. An element keeps its delegate
// and posts that same object, so the view's unique posting coalesces repeated requests.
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
    if (!target) return false;
    return std::apply([this](Bound... args) { return (target.ptr()->*op)(in_view, args...); }, bound);
  }

  tool::handle<html::element> target;
  html::view* in_view;
  std::tuple<Bound...> bound;
  operation op;
};

}  // namespace html
