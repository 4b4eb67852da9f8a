// What the element and node slots share: the view an element or node is shown in, and running a
// slot's work on that view's UI thread with the view and the node held for the call.
#pragma once

#include <cstdint>

#include "api/call_hold.h"
#include "api/ui_call.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/handle.h"
#include "velkin.h"

namespace api {

inline html::node* node_of(HNODE h) { return reinterpret_cast<html::node*>(h); }
inline html::element* element_of(HELEMENT h) { return reinterpret_cast<html::element*>(h); }
inline HNODE node_handle(html::node* n) { return reinterpret_cast<HNODE>(n); }
inline HELEMENT element_handle(html::element* e) { return reinterpret_cast<HELEMENT>(e); }

// The view that shows the node: the one of its document when every link up to the document is
// connected; null for a node of a detached subtree.
inline html::view* shown_view(html::node* n) {
  for (html::node* at = n; at; at = at->parent()) {
    if (at->is_document()) return static_cast<html::element*>(at)->view();
    if (!at->is_connected()) return nullptr;
  }
  return nullptr;
}

// Runs the work (answering the slot's result) on the view's UI thread with the view held; the
// result starts at 0, so a call that could not run answers 0 like a job that did nothing.
template <typename F>
int32_t on_view_thread(html::view* v, F&& work) {
  tool::handle<html::view> hold(v);
  int32_t result = 0;
  run_on_ui(v, [&] {
    result = work();
    return true;
  });
  return result;
}

// A UI-thread slot over an element, held for the call: null element 2, no view `no_view`, else
// the work's answer.
template <typename F>
int32_t element_call(HELEMENT he, int32_t no_view, F&& work) {
  if (!he) return 2;
  return guarded<int32_t>(no_view, [&] {
    held<html::element> hold(element_of(he));
    html::view* v = shown_view(hold.ptr());
    if (!v) return no_view;
    return on_view_thread(v, [&] { return work(hold.ptr(), v); });
  });
}

}  // namespace api
