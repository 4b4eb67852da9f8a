// Element slots of handles, navigation, content, attributes, inline style and states. Each
// slot checks its arguments in its table's order, holds the element for the call and leaves the
// out arguments alone when it fails.
#include "api/element_functions.h"

#include "api/element_handles.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element_states.h"
#include "html/dom/names_lock.h"
#include "html/dom/ostream.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/ctl.h"
#include "html/view/update_queue.h"

namespace api {

using elements::as_element;
using elements::as_handle;
using elements::give;
using elements::on_view;
using elements::view_of;

namespace {

using element_hold = elements::call_hold;

// A window slot's work on the UI thread of the window's view: 1 when the handle names no view.
template <typename F>
int32_t window_call(HWINDOW hwnd, F&& work) {
  tool::handle<html::view> v = find_view(hwnd);
  if (!v) return 1;
  return on_view(v, [&] { return work(v.ptr()); });
}

// A row over an element on the caller's thread: a null out (or receiver) 4, then a null element 2,
// then the work with the element held for the call.
template <typename P, typename F>
int32_t element_row(HELEMENT he, P out, F&& work) {
  if (!out) return 4;
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    return work(e.ptr());
  });
}

// The text the behaviours give, in chain order; false when none answers.
bool behavior_text(html::view* v, html::element* e, tool::wstring& out) {
  return e->for_each_behavior([&](html::ctl* b) { return b->get_text(v, e, out); });
}

}  // namespace

// ---- Handles and navigation

int32_t element_use(HELEMENT he) {
  if (!he) return 2;
  as_element(he)->add_ref_external();
  return 0;
}

int32_t element_unuse(HELEMENT he) {
  if (!he) return 2;
  as_element(he)->release_external();
  return 0;
}

int32_t get_root_element(HWINDOW hwnd, HELEMENT* out) {
  return guarded<int32_t>(5, [&] {
    return window_call(hwnd, [&](html::view* v) -> int32_t {
      if (!out) return 4;
      *out = as_handle(v->root_element.ptr());
      return 0;
    });
  });
}

int32_t get_focus_element(HWINDOW hwnd, HELEMENT* out) {
  return guarded<int32_t>(5, [&] {
    return window_call(hwnd, [&](html::view* v) -> int32_t {
      if (!out) return 4;
      html::element* f = v->focus_element.ptr();
      *out = as_handle(f && view_of(f) == v ? f : nullptr);
      return 0;
    });
  });
}

int32_t find_element(HWINDOW hwnd, POINT pt, HELEMENT* out) {
  return guarded<int32_t>(5, [&] {
    return window_call(hwnd, [&](html::view* v) -> int32_t {
      if (!out) return 4;
      *out = as_handle(v->element_at(gool::geom::point_t<int>{pt.x, pt.y}));
      return 0;
    });
  });
}

int32_t get_child_count(HELEMENT he, uint32_t* count) {
  return element_row(he, count, [&](html::element* e) -> int32_t {
    *count = uint32_t(e->element_child_count());
    return 0;
  });
}

int32_t get_nth_child(HELEMENT he, uint32_t n, HELEMENT* out) {
  return element_row(he, out, [&](html::element* e) -> int32_t {
    if (n >= uint32_t(e->element_child_count())) return 4;
    *out = as_handle(e->nth_element_child(int(n)));
    return 0;
  });
}

int32_t get_parent_element(HELEMENT he, HELEMENT* out) {
  return element_row(he, out, [&](html::element* e) -> int32_t {
    *out = as_handle(elements::connected_document(e) ? e->parent() : nullptr);
    return 0;
  });
}

int32_t get_element_index(HELEMENT he, uint32_t* index) {
  return element_row(he, index, [&](html::element* e) -> int32_t {
    int i = e->element_index();
    *index = uint32_t(i < 0 ? 0 : i);
    return 0;
  });
}

int32_t get_element_type(HELEMENT he, const char** type) {
  return element_row(he, type, [&](html::element* e) -> int32_t {
    int32_t id = e->tag_id();
    // The row's own name block: tag rows are never removed or renamed, so it lives as long as
    // the process.
    tool::critical_section::lock guard(html::global_names_lock());
    *type = html::tag::def_at(id).name.c_str();
    return 0;
  });
}

int32_t get_element_type_cb(HELEMENT he, LPCSTR_RECEIVER rcv, void* param) {
  return element_row(he, rcv, [&](html::element* e) -> int32_t {
    give(rcv, param, html::tag::name_of(e->tag_id()));
    return 0;
  });
}

int32_t get_element_uid(HELEMENT he, uint32_t* uid) {
  if (!uid) return 4;
  if (!he) return 2;
  *uid = uint32_t(as_element(he)->uid());
  return 0;
}

int32_t get_element_by_uid(HWINDOW hwnd, uint32_t uid, HELEMENT* out) {
  if (!out) return 4;
  return guarded<int32_t>(5, [&] {
    return window_call(hwnd, [&](html::view* v) -> int32_t {
      html::element* root = v->root_element.ptr();
      html::node* n = root ? root->find_by_uid(int(uid)) : nullptr;
      if (!n || !n->is_element()) return 5;
      *out = as_handle(static_cast<html::element*>(n));
      return 0;
    });
  });
}

int32_t get_highlighted_element(HWINDOW hwnd, HELEMENT* out) {
  return guarded<int32_t>(5, [&] {
    return window_call(hwnd, [&](html::view* v) -> int32_t {
      if (!out) return 4;
      *out = as_handle(v->get_highlighted_element());
      return 0;
    });
  });
}

int32_t set_highlighted_element(HWINDOW hwnd, HELEMENT he) {
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    return window_call(hwnd, [&](html::view* v) -> int32_t {
      v->set_highlighted_element(e.ptr());
      return 0;
    });
  });
}

// ---- Content

int32_t get_element_html(HELEMENT he, uint32_t outer, LPCBYTE_RECEIVER rcv, void* param) {
  return element_row(he, rcv, [&](html::element* e) -> int32_t {
    html::ostream_8 out;
    if (outer)
      html::serialize(e, out);
    else
      html::emit_children(e, out);
    size_t n = out.data.size();
    out.data.push(0);  // the terminator, not counted
    rcv(out.data.begin(), uint32_t(n), param);
    return 0;
  });
}

int32_t get_element_text(HELEMENT he, LPCWSTR_RECEIVER rcv, void* param) {
  return element_row(he, rcv, [&](html::element* e) -> int32_t {
    tool::wstring text;
    html::view* v = view_of(e);
    if (!v || !behavior_text(v, e, text)) text = e->text();
    give(rcv, param, text);
    return 0;
  });
}

int32_t set_element_text(HELEMENT he, const VWCHAR* text, uint32_t length) {
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::view* v = view_of(e);
    if (!v) return 3;
    tool::wstring chars = text ? tool::wstring(tool::wchars(text, length)) : tool::wstring();
    bool given = text != nullptr;
    return on_view(v, [&] {
      e->clear_children(v);
      if (given) e->append(new html::text(chars.view()), v);
      v->request_update(e, html::update_remeasure);
      return 0;
    });
  });
}

// ---- Attributes

int32_t get_attribute_count(HELEMENT he, uint32_t* count) {
  if (!count) return 4;
  if (!he) return 2;
  *count = uint32_t(as_element(he)->attributes.size());
  return 0;
}

int32_t get_nth_attribute_name(HELEMENT he, uint32_t n, LPCSTR_RECEIVER rcv, void* param) {
  return element_row(he, rcv, [&](html::element* e) -> int32_t {
    if (n >= e->attributes.size()) return 4;
    give(rcv, param, html::attribute_id_to_name(int32_t(e->attributes.item(ptrdiff_t(n)).name)));
    return 0;
  });
}

int32_t get_nth_attribute_value(HELEMENT he, uint32_t n, LPCWSTR_RECEIVER rcv, void* param) {
  return element_row(he, rcv, [&](html::element* e) -> int32_t {
    if (n >= e->attributes.size()) return 4;
    tool::wstring value = e->attributes.item(ptrdiff_t(n)).value;
    give(rcv, param, value);
    return 0;
  });
}

int32_t get_attribute_by_name(HELEMENT he, const char* name, LPCWSTR_RECEIVER rcv, void* param) {
  if (!name || !rcv) return 4;
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    tool::wstring value;
    if (!e->attributes.get_to(html::attribute_name_to_id(tool::chars(name)), value)) return 255;
    give(rcv, param, value);
    return 0;
  });
}

int32_t set_attribute_by_name(HELEMENT he, const char* name, const VWCHAR* value) {
  return element_row(he, name, [&](html::element* e) -> int32_t {
    int32_t id = html::attribute_name_to_id(tool::chars(name));
    bool given = value != nullptr;
    tool::wstring text;
    if (given) {
      size_t n = 0;
      while (value[n]) ++n;
      text = tool::wstring(tool::wchars(value, n));
    }
    auto change = [&](html::view* v) {
      if (given)
        e->set_attribute(id, text, v);
      else
        e->remove_attribute(id, v);
      return 0;
    };
    html::view* v = view_of(e);
    if (!v) return change(nullptr);
    return on_view(v, [&] { return change(v); });
  });
}

int32_t clear_attributes(HELEMENT he) {
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    e->attributes = html::attribute_list();
    return 0;
  });
}

// ---- Inline style

int32_t get_style_attribute(HELEMENT he, const char* name, LPCWSTR_RECEIVER rcv, void* param) {
  return element_row(he, rcv, [&](html::element* e) -> int32_t {
    html::view* v = view_of(e);
    if (!v) return 3;
    tool::string property(name ? tool::chars(name) : tool::chars());
    return on_view(v, [&] {
      html::style* s = e->used_style(v, elements::connected_document(e), 0);
      tool::value value = s ? html::get_property(*s, property) : tool::value();
      give(rcv, param, value.is_undefined() ? tool::wstring() : value.to_string());
      return 0;
    });
  });
}

int32_t set_style_attribute(HELEMENT he, const char* name, const VWCHAR* value) {
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    html::view* v = view_of(e);
    if (!v) return 3;
    tool::string property(name ? tool::chars(name) : tool::chars());
    bool named = name != nullptr, given = value != nullptr;
    tool::wstring text;
    if (given) {
      size_t n = 0;
      while (value[n]) ++n;
      text = tool::wstring(tool::wchars(value, n));
    }
    return on_view(v, [&] {
      if (!named) {
        e->clear_runtime_style();
        v->request_update(e, html::update_repaint);
        return 0;
      }
      int32_t id = html::css_property_id(property.c_str());
      if (id <= 0) return 0;
      if (given)
        e->set_runtime_style_text(id, text.view());
      else
        e->set_runtime_style(uint32_t(id), tool::value());
      return 0;
    });
  });
}

// ---- States

int32_t get_element_state(HELEMENT he, uint32_t* state) {
  if (!state) return 4;
  if (!he) return 2;
  *state = uint32_t(as_element(he)->state);
  return 0;
}

int32_t set_element_state(HELEMENT he, uint32_t bits_to_set, uint32_t bits_to_clear, uint32_t) {
  if (!he) return 2;
  return guarded<int32_t>(5, [&] {
    element_hold e(as_element(he));
    // Without a view set_states stores the bits alone, through the word's pair rule.
    auto change = [&](html::view* v) {
      if (bits_to_set) html::set_states(e, bits_to_set, v);
      if (bits_to_clear) html::reset_states(e, bits_to_clear, v);
      return 0;
    };
    html::view* v = view_of(e);
    if (!v) return change(nullptr);
    return on_view(v, [&] { return change(v); });
  });
}

}  // namespace api
