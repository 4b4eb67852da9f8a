// Element slots of selector queries, markup insertion, URL combining and tree changes: create,
// clone, insert, detach, delete, sort and swap. Work on a shown element runs on its view's UI
// thread; the callbacks and comparators it calls run there too, and only while their caller
// still waits.
#include <cstring>

#include "api/element_functions.h"
#include "api/element_handles.h"
#include "html/css/selector_queries.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/update_queue.h"
#include "html/view/view_markup.h"
#include "tool/async/internet.h"
#include "tool/utf8.h"
#include "vks/bindings/element_sort.h"

namespace api {

using elements::as_element;
using elements::as_handle;
using elements::connected_document;
using elements::on_view;
using elements::view_of;

namespace {

using element_hold = elements::call_hold;

tool::wstring wide_text(const VWCHAR* text) {
  if (!text) return tool::wstring();
  size_t n = 0;
  while (text[n]) ++n;
  return tool::wstring(tool::wchars(text, n));
}

// Narrow texts of the table are in the system code page, UTF-8 here.
tool::wstring widened(const char* text) {
  return text ? tool::from_utf8(tool::chars(text, std::strlen(text))) : tool::wstring();
}

// The host's reference on a node the slot made: the external count goes up, and the making
// handle's internal reference goes without the last-reference step (which would unlink the
// children of a node the host now holds).
HELEMENT hand_out(tool::handle<html::element>& made) {
  html::element* e = made.detach();
  e->add_ref_external();
  if (e->ref_count() == 1)
    e->tool::dual_resource::release();
  else
    e->release();
  return as_handle(e);
}

// The parent the element is linked into (a detached element remembers the document it left).
html::element* linked_parent(html::element* e) { return e->is_connected() ? e->parent() : nullptr; }

// The markup as text: 16-bit units, high byte first, when the first byte is zero and the second
// is not; UTF-8 otherwise.
bool is_wide_markup(const uint8_t* bytes, uint32_t length) { return length >= 2 && bytes[0] == 0 && bytes[1] != 0; }

tool::wstring wide_markup(const uint8_t* bytes, uint32_t length) {
  tool::array<char16_t> units;
  for (uint32_t i = 0; i + 1 < length; i += 2) units.push(char16_t(bytes[i] << 8 | bytes[i + 1]));
  return tool::wstring(tool::wchars(units.begin(), units.size()));
}

}  // namespace

// ---- Selector queries

int32_t select_elements_w(HELEMENT he, const VWCHAR* css, SELECT_CALLBACK cb, void* param) {
  if (!cb) return 4;
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::view* v = view_of(e);
    if (!v) return 3;
    tool::wstring selector = wide_text(css);
    on_view(v, [&] {
      html::each_matching(v, e, selector.view(), [&](html::element* found) {
        element_hold keep(found);  // the callback may change the tree
        return cb(as_handle(found), param) != 0;
      });
      return 0;
    });
    return 0;
  });
}

int32_t select_elements(HELEMENT he, const char* css, SELECT_CALLBACK cb, void* param) {
  if (!cb) return 4;
  if (!he) return 2;
  tool::wstring selector = guarded<tool::wstring>(tool::wstring(), [&] { return widened(css); });
  return select_elements_w(he, selector.c_str(), cb, param);
}

int32_t select_parent_w(HELEMENT he, const VWCHAR* selector, uint32_t depth, HELEMENT* out) {
  if (!he) return 2;
  if (!selector || !out) return 4;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::view* v = view_of(e);
    if (!v) return 3;
    tool::wstring text = wide_text(selector);
    return on_view(v, [&] {
      // The walk ends below the document element, which never matches.
      *out = as_handle(html::closest(e, text.view(), depth > 0x7FFFFFFFu ? 0 : int(depth)));
      return 0;
    });
  });
}

int32_t select_parent(HELEMENT he, const char* selector, uint32_t depth, HELEMENT* out) {
  if (!he) return 2;
  if (!selector || !out) return 4;
  tool::wstring text = guarded<tool::wstring>(tool::wstring(), [&] { return widened(selector); });
  return select_parent_w(he, text.c_str(), depth, out);
}

// ---- Markup and URLs

int32_t set_element_html(HELEMENT he, const uint8_t* html, uint32_t length, uint32_t where) {
  if (!html || !length) return 4;
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::view* v = view_of(e);
    if (!v) return 1;
    if (where > 5) return 0;
    return on_view(v, [&] {
      html::document* d = connected_document(e);
      if (!d) return 5;
      tool::handle<html::element> target(e.ptr());
      if (is_wide_markup(html, length)) {
        tool::wstring text = wide_markup(html, length);
        return html::set_element_html_w(v, target, text.view(), int(where), tool::chars()) ? 0 : 5;
      }
      tool::string base = d->url_.to_string();
      html::istream in(tool::bytes(html, length), base.view());
      in.set_utf8();
      return v->parse_html_into(in, d, target, int(where), html::parser::append_mode) ? 0 : 5;
    });
  });
}

int32_t combine_url(HELEMENT he, VWCHAR* buffer, uint32_t length) {
  if (!buffer || !length) return 4;
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::document* d = connected_document(e);
    if (!d) return 3;
    // The URL ends at its NUL or at the buffer's end, whichever comes first.
    uint32_t n = 0;
    while (n < length && buffer[n]) ++n;
    tool::string url = tool::to_utf8(tool::wchars(buffer, n));
    tool::string base = d->url_.to_string();
    tool::wstring combined = tool::from_utf8(html::combine_url(base.view(), url.view()).view());
    size_t copied = combined.length() < length - 1 ? combined.length() : length - 1;
    for (size_t i = 0; i < copied; ++i) buffer[i] = combined[i];
    buffer[copied] = 0;
    return 0;
  });
}

// ---- Creating and rearranging

int32_t create_element(const char* tag, const VWCHAR* text, HELEMENT* out) {
  if (!tag || !out) return 4;
  return guarded<int32_t>(5, [&] {
    int32_t id = html::tag::id_of(tool::chars(tag, std::strlen(tag)), true);
    tool::handle<html::element> e(new html::element(uint32_t(id)));
    tool::wstring content = wide_text(text);
    if (!content.is_empty()) e->append(new html::text(content.view()), nullptr);
    *out = hand_out(e);
    return 0;
  });
}

int32_t clone_element(HELEMENT he, HELEMENT* out) {
  if (!he) return 2;
  if (!out) return 4;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    tool::handle<html::node> copy = e->clone();
    if (!copy || !copy->is_element()) return 5;
    copy->set_parent(nullptr);
    copy->set_node_index(-1);
    tool::handle<html::element> made(static_cast<html::element*>(copy.ptr()));
    copy = nullptr;
    *out = hand_out(made);
    return 0;
  });
}

int32_t insert_element(HELEMENT he, HELEMENT parent, uint32_t index) {
  if (!he || !parent) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he)), p(as_element(parent));
    html::view* v = view_of(p);
    if (!v) return 2;
    return on_view(v, [&] {
      uint32_t n = uint32_t(p->element_child_count());
      if (index >= n)
        p->append(e, v);
      else
        p->insert(p->nth_element_child(int(index))->node_index(), e, v);
      return 0;
    });
  });
}

int32_t detach_element(HELEMENT he) {
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::element* parent = linked_parent(e);
    if (!parent) return 0;
    tool::handle<html::element> keep_parent(parent);
    html::view* v = view_of(parent);
    if (!v) {
      e->detach(false, nullptr);
      return 0;
    }
    return on_view(v, [&] {
      if (linked_parent(e) != parent) return 0;
      // Held by the parent and this call alone, it dies with the call: it leaves the view first.
      if (e->ext_ref_count() == 0 && e->ref_count() <= 2) e->unbind(v);
      // Removed without the view, so it keeps its behaviours, states and layout data.
      e->detach(false, nullptr);
      v->request_update(parent, html::update_remeasure);
      return 0;
    });
  });
}

int32_t delete_element(HELEMENT he) {
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::element* parent = linked_parent(e);
    html::view* v = parent ? view_of(parent) : nullptr;
    if (!v) {
      e->detach(true, nullptr);
      return 0;
    }
    tool::handle<html::element> keep_parent(parent);
    return on_view(v, [&] {
      v->request_update(parent, html::update_remeasure);
      e->detach(true, v);
      return 0;
    });
  });
}

int32_t sort_elements(HELEMENT he, uint32_t first, uint32_t end, ELEMENT_COMPARATOR cmp, void* param) {
  if (!he) return 2;
  if (!cmp) return 4;
  return guarded<int32_t>(5, [&] {
    element_hold parent(as_element(he));
    html::view* v = view_of(parent);
    if (!v) return 3;
    return on_view(v, [&] {
      // Text and comment children keep their places; the sorted elements fill the element places.
      vks::sort_elements(parent, v, first, end, [&](html::element* a, html::element* b) {
        return cmp(as_handle(a), as_handle(b), param) < 0;
      });
      return 0;
    });
  });
}

int32_t swap_elements(HELEMENT a, HELEMENT b) {
  if (!a || !b) return 2;
  if (a == b) return 4;
  return guarded<int32_t>(5, [&] {
    element_hold first(as_element(a)), second(as_element(b));
    html::view* v = view_of(first);
    if (!v) return 3;
    return on_view(v, [&] {
      first->swap_with(second, v);
      return 0;
    });
  });
}

}  // namespace api
