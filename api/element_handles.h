// What the element slots share: handles as elements, the document and view an element is shown
// in, the receivers' NUL-terminated texts, and a slot's work on the view's UI thread.
#pragma once

#include <cstdint>

#include "api/call_hold.h"
#include "api/ui_call.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "velkin.h"

namespace api::elements {

inline html::element* as_element(HELEMENT h) { return reinterpret_cast<html::element*>(h); }
inline HELEMENT as_handle(html::element* e) { return reinterpret_cast<HELEMENT>(e); }

// The reference a slot holds on an element for the call (see api/call_hold.h).
using call_hold = held<html::element>;

// The document the element belongs to when every link up to it is connected; null for an
// element of a detached subtree (which remembers the document it left).
inline html::document* connected_document(html::node* n) {
  for (html::node* at = n; at; at = at->parent()) {
    if (at->is_document()) return static_cast<html::document*>(at);
    if (!at->is_connected()) return nullptr;
  }
  return nullptr;
}

// The view showing the element's document, or null.
inline html::view* view_of(html::node* n) {
  html::document* d = connected_document(n);
  return d ? d->view() : nullptr;
}

// Receivers get the characters NUL-terminated, the length not counting the terminator; the
// string blocks end in a NUL already.
inline void give(LPCWSTR_RECEIVER rcv, void* param, const tool::wstring& text) {
  rcv(text.c_str(), uint32_t(text.length()), param);
}
inline void give(LPCSTR_RECEIVER rcv, void* param, const tool::string& text) {
  rcv(text.c_str(), uint32_t(text.length()), param);
}

// Runs the work on the view's UI thread with the view held for the closure; the result starts at
// 0, so a job that could not run answers 0.
template <typename F>
int32_t on_view(html::view* v, F&& work) {
  int32_t result = 0;
  run_on_ui(v, [&result, &work, hold = tool::handle<html::view>(v)] {
    result = work();
    return true;
  });
  return result;
}

}  // namespace api::elements
