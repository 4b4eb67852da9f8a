// Table calls that touch a document run on the view's UI thread. From another thread the work is
// posted as a job and the caller waits on a condition variable for at most the view's call limit.
// The UI thread claims the job atomically before it starts; a caller whose time ran out abandons
// it atomically. An abandoned job never runs and a claimed one is waited for to its end, so the
// work may use the caller's out pointers, receivers and callbacks: it runs only while they live.
#pragma once

#include <functional>

#include "tool/handle.h"

namespace html {
class view;
}

namespace api {

// The view registered for the window handle, counted; null when the handle names no view.
tool::handle<html::view> find_view(const void* hwnd);

// Runs the work on the view's UI thread and answers its result; false when the view is closed,
// the job was abandoned after the limit, or the view dropped it unrun.
bool run_on_ui(html::view* v, const std::function<bool()>& work);

// A slot's work on the UI thread of the window's view, given the view; false without a view.
// (Instantiated where html::view is complete.)
template <typename Window, typename F>
bool on_ui(Window hwnd, F&& work) {
  tool::handle<html::view> v = find_view(hwnd);
  if (!v) return false;
  html::view* view = v.ptr();
  return run_on_ui(view, [&] { return work(view); });
}

// Runs a slot's body, turning an escaping C++ exception into the slot's failure value.
template <typename R, typename F>
R guarded(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

}  // namespace api
