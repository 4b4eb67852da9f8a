// The accessible objects of elements and text nodes. Child ids resolve against the object's
// element: 0 the element itself, below -1000 a unique node id, 1 to n the accessible children;
// anything else is refused. Every element operation holds the element's view (when it still has
// one) and its lock while it reads the document.
#include "mswin/accessible.h"

#include <mutex>
#include <optional>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "html/dom/tree_walk.h"
#include "html/layout/text_block.h"
#include "html/view/view.h"
#include "pal/accessibility/objects.h"

namespace html {

using namespace pal::acc;

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

// The view that shows the node, held and locked for one operation.
class view_scope {
 public:
  explicit view_scope(html::node* n) : held(n ? n->view() : nullptr) {
    if (held) lock.emplace(held->view_lock);
  }
  html::view* view() const { return held.ptr(); }

 private:
  tool::handle<html::view> held;
  std::optional<std::lock_guard<std::recursive_mutex>> lock;
};

// A child id resolved: the node it names, or the code that ends the operation.
struct target {
  hresult code = S_OK;
  tool::handle<html::node> node;
  html::element* element() const { return as_element(node.ptr()); }
};

// The element's accessible children; none for a leaf control.
html::node_list children_of(html::element* e, html::view* v) {
  html::node_list out;
  if (is_leaf_control(e->control_kind_in(v))) return out;
  e->accessible_children(out);
  return out;
}

html::element* top_of(html::element* e) {
  while (html::element* p = e->parent()) e = p;
  return e;
}

target resolve(html::element* self, html::view* v, const variant& child) {
  target t;
  if (child.vt != VT_I4) return t.code = E_INVALIDARG, t;
  const int32_t id = child.int_value;
  if (id == CHILDID_SELF) return t.node = self, t;
  if (id < -1000) {
    t.node = top_of(self)->find_by_uid(id);
    if (!t.node) t.code = S_FALSE;
    return t;
  }
  if (id < 0 || !v) return t.code = id < 0 ? E_INVALIDARG : S_FALSE, t;
  html::node_list kids = children_of(self, v);
  if (size_t(id) > kids.size()) return t.code = E_INVALIDARG, t;
  t.node = kids[size_t(id) - 1];
  return t;
}

// The resolved element of an operation that reads an element; a text node or an error ends it.
html::element* element_target(html::element* self, html::view* v, const variant& child, target& t) {
  t = resolve(self, v, child);
  if (t.code != S_OK) return nullptr;
  html::element* e = t.element();
  if (!e) t.code = S_FALSE;
  return e;
}

// An operation on the element a child id names: the object's view held and locked for it, and
// the id resolved; `e` is null when the id names no element, `t.code` then being the answer.
struct element_call {
  view_scope scope;
  html::view* v;
  target t;
  html::element* e;
  element_call(html::node* node, html::element* self, const variant& child)
      : scope(node), v(scope.view()), e(element_target(self, v, child, t)) {}
  // What ends an operation that needs the element and its view; S_OK when it goes on.
  hresult stop() const { return !e ? t.code : v ? S_OK : S_FALSE; }
};

hresult text_answer(const tool::wstring& text, std::u16string& out) {
  out.assign(text.c_str(), text.size());
  return S_OK;
}

// The first of the attributes that is not empty.
bool attribute_text(html::element* e, std::initializer_list<int32_t> ids, tool::wstring& out) {
  for (int32_t id : ids)
    if (e->attributes.get_to(id, out) && !out.is_empty()) return true;
  return false;
}

pal::acc::accessible* object_for(html::element* e) { return e ? new html::accessible(e) : nullptr; }

// An inclusive box moved by the view's screen origin, as (left, top, width, height).
void locate(rect box, html::view* v, int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
  const point origin = v->screen_origin();
  left = box.left + origin.x, top = box.top + origin.y;
  width = box.width(), height = box.height();
}

// The element's box in view coordinates: a block's border box; an element laid out inline by its
// text block, the union of its runs on the block's lines.
rect view_box(html::element* e, html::view* v) {
  rect box;
  if (!e->is_block() && html::text_block::node_box(v, e, box)) return box;
  return e->border_box(v, 4);
}

int32_t accesskey_id() {
  static const int32_t id = attribute_name_to_id(tool::chars("accesskey"));
  return id;
}

}  // namespace

// ---- Shared operations

hresult accessible_base::query_interface(iid which, pal::acc::accessible** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (which == iid::other) return E_NOINTERFACE;
  add_ref();
  *out = this;
  return S_OK;
}

uint32_t accessible_base::add_ref() { return uint32_t(count.fetch_add(1) + 1); }

uint32_t accessible_base::release() {
  const int32_t left = count.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return uint32_t(left);
}

hresult accessible_base::get_type_info_count(uint32_t& out) { return out = 0, S_OK; }
hresult accessible_base::get_type_info(uint32_t, void** out) {
  if (out) *out = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;
}
hresult accessible_base::get_ids_of_names(const std::u16string&, int32_t& id) {
  return id = DISPID_UNKNOWN, DISP_E_UNKNOWNNAME;
}
hresult accessible_base::invoke(int32_t) { return DISP_E_MEMBERNOTFOUND; }
hresult accessible_base::get_accHelp(const variant&, std::u16string&) { return S_FALSE; }
hresult accessible_base::get_accHelpTopic(std::u16string&, const variant&, int32_t&) { return S_FALSE; }
hresult accessible_base::put_accName(const variant&, const std::u16string&) { return DISP_E_MEMBERNOTFOUND; }
hresult accessible_base::put_accValue(const variant&, const std::u16string&) { return DISP_E_MEMBERNOTFOUND; }

// ---- Element objects

accessible::accessible(html::element* e) : node(e) {}

html::element* accessible::element() const { return as_element(node.ptr()); }

hresult accessible::get_accParent(pal::acc::accessible** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  view_scope scope(node);
  html::view* v = scope.view();
  html::element* self = element();
  html::element* parent = v ? self->popup_aware_parent(v) : self->parent();
  if (parent) return *out = object_for(parent), S_OK;
  if (v && v->window_handle() && v->root_element.ptr() == self) return desktop_object(out);
  return S_FALSE;
}

hresult accessible::get_accChildCount(int32_t& out) {
  out = 0;
  view_scope scope(node);
  if (!scope.view()) return S_FALSE;
  out = int32_t(children_of(element(), scope.view()).size());
  return S_OK;
}

hresult accessible::get_accChild(const variant& child, pal::acc::accessible** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  view_scope scope(node);
  html::view* v = scope.view();
  target t = resolve(element(), v, child);
  if (t.code != S_OK) return t.code;
  if (!v) return S_FALSE;
  if (html::element* e = t.element()) {
    if (uintptr_t window = own_child_window(e, v)) {
      accessible_object_from_window(pal::window_handle(window), OBJID_WINDOW, out);
      return S_OK;
    }
    *out = object_for(e);
  } else if (t.node && t.node->is_text()) {
    *out = new accessible_text_node(t.node);
  }
  return S_OK;
}

hresult accessible::get_accName(const variant& child, std::u16string& out) {
  out.clear();
  element_call c(node, element(), child);
  if (const hresult stop = c.stop(); stop != S_OK) return stop;
  html::element* e = c.e;
  html::view* v = c.v;
  tool::wstring name;
  if (e->accessible_name(v, name)) return text_answer(name, out);
  if (attribute_text(e, {attribute_names::a_title}, name)) return text_answer(name, out);
  return S_FALSE;
}

hresult accessible::get_accValue(const variant& child, std::u16string& out) {
  out.clear();
  element_call c(node, element(), child);
  if (const hresult stop = c.stop(); stop != S_OK) return stop;
  html::element* e = c.e;
  html::view* v = c.v;
  const int type = e->control_kind_in(v);
  if (type == 0 || type == 5 || type == 13) return S_FALSE;
  tool::wstring value;
  return e->accessible_value(v, value) ? text_answer(value, out) : S_FALSE;
}

hresult accessible::get_accDescription(const variant& child, std::u16string& out) {
  out.clear();
  element_call c(node, element(), child);
  if (const hresult stop = c.stop(); stop != S_OK) return stop;
  html::element* e = c.e;
  html::view* v = c.v;
  tool::wstring text;
  if (e->accessible_description(v, text)) return text_answer(text, out);
  if (attribute_text(e, {attribute_names::a_alt, attribute_names::a_title}, text)) return text_answer(text, out);
  return S_FALSE;
}

hresult accessible::get_accRole(const variant& child, variant& out) {
  out = variant();
  element_call c(node, element(), child);
  if (!c.e) return c.t.code;
  out = variant::of_int(accessible_role(c.e, c.v));
  return S_OK;
}

hresult accessible::get_accState(const variant& child, variant& out) {
  out = variant();
  element_call c(node, element(), child);
  if (const hresult stop = c.stop(); stop != S_OK) return stop;
  out = variant::of_int(int32_t(accessible_state_bits(c.e, c.v)));
  return S_OK;
}

hresult accessible::get_accKeyboardShortcut(const variant& child, std::u16string& out) {
  out.clear();
  element_call c(node, element(), child);
  if (!c.e) return c.t.code;
  tool::wstring key;
  return attribute_text(c.e, {accesskey_id()}, key) ? text_answer(key, out) : S_FALSE;
}

hresult accessible::get_accFocus(variant& out) {
  out = variant();
  view_scope scope(node);
  html::view* v = scope.view();
  if (!v) return S_FALSE;
  html::element* self = element();
  tool::handle<html::element> focus = v->focus_element;
  if (!focus || !focus->is_inside(self, true)) return S_FALSE;
  html::element* shown = focus->accessible_focus(v);
  if (!shown) return S_FALSE;
  out = shown == self ? variant::of_int(CHILDID_SELF) : variant::of_object(object_for(shown));
  return S_OK;
}

hresult accessible::get_accSelection(variant& out) { return out = variant(), DISP_E_MEMBERNOTFOUND; }
hresult accessible::get_accDefaultAction(const variant&, std::u16string& out) {
  out.clear();
  return DISP_E_MEMBERNOTFOUND;
}
hresult accessible::accSelect(int32_t, const variant&) { return DISP_E_MEMBERNOTFOUND; }

hresult accessible::accLocation(int32_t& left, int32_t& top, int32_t& width, int32_t& height, const variant& child) {
  left = top = width = height = 0;
  element_call c(node, element(), child);
  if (const hresult stop = c.stop(); stop != S_OK) return stop;
  html::element* e = c.e;
  html::view* v = c.v;
  if (!e->accessible_present(v)) return S_FALSE;
  locate(view_box(e, v), v, left, top, width, height);
  return S_OK;
}

hresult accessible::accNavigate(int32_t direction, const variant& start, variant& out) {
  out = variant();
  element_call c(node, element(), start);
  html::element* from = c.e;
  if (!from) return c.t.code;
  html::element* found = from->accessible_navigate(direction, from);
  if (!found) return S_FALSE;
  out = variant::of_object(object_for(found));
  return S_OK;
}

hresult accessible::accHitTest(int32_t x, int32_t y, variant& out) {
  out = variant();
  view_scope scope(node);
  html::view* v = scope.view();
  html::element* self = element();
  if (!v || !self->is_visible(v)) return S_FALSE;
  const rect on_screen = self->border_box(v, 5);
  html::element* hit = self->accessible_hit_test(v, point{x - on_screen.left, y - on_screen.top});
  out = hit && hit != self ? variant::of_object(object_for(hit)) : variant::of_int(CHILDID_SELF);
  return S_OK;
}

hresult accessible::accDoDefaultAction(const variant& child) {
  element_call c(node, element(), child);
  if (const hresult stop = c.stop(); stop != S_OK) return stop;
  html::element* e = c.e;
  html::view* v = c.v;
  return e->accessible_do_default(v) ? S_OK : S_FALSE;
}

// ---- Text-node objects

accessible_text_node::accessible_text_node(html::node* text) : node(text) {}

hresult accessible_text_node::get_accParent(pal::acc::accessible** out) {
  if (!out) return E_POINTER;
  *out = object_for(node->parent());
  return *out ? S_OK : S_FALSE;
}

hresult accessible_text_node::get_accChildCount(int32_t& out) { return out = 0, S_OK; }

hresult accessible_text_node::get_accChild(const variant& child, pal::acc::accessible** out) {
  if (out) *out = nullptr;
  return child.vt == VT_I4 ? S_FALSE : E_INVALIDARG;
}

hresult accessible_text_node::get_accName(const variant&, std::u16string& out) {
  return text_answer(tool::wstring(node->text().view().trim()), out);
}

hresult accessible_text_node::get_accValue(const variant&, std::u16string& out) { return out.clear(), S_FALSE; }
hresult accessible_text_node::get_accDescription(const variant&, std::u16string& out) {
  return out.clear(), S_FALSE;
}
hresult accessible_text_node::get_accRole(const variant&, variant& out) {
  out = variant::of_int(ROLE_SYSTEM_STATICTEXT);
  return S_OK;
}
hresult accessible_text_node::get_accState(const variant& child, variant& out) {
  out = variant();
  if (child.vt != VT_I4 || child.int_value != CHILDID_SELF) return S_FALSE;
  out = variant::of_int(0);
  return S_OK;
}
hresult accessible_text_node::get_accKeyboardShortcut(const variant&, std::u16string& out) {
  return out.clear(), S_FALSE;
}
hresult accessible_text_node::get_accFocus(variant& out) { return out = variant(), S_FALSE; }
hresult accessible_text_node::get_accSelection(variant& out) { return out = variant(), S_FALSE; }
hresult accessible_text_node::get_accDefaultAction(const variant&, std::u16string& out) {
  return out.clear(), S_FALSE;
}
hresult accessible_text_node::accSelect(int32_t, const variant&) { return S_FALSE; }

hresult accessible_text_node::accLocation(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                                          const variant& child) {
  left = top = width = height = 0;
  if (child.vt != VT_I4 || child.int_value != CHILDID_SELF) return S_FALSE;
  html::element* parent = node->parent();
  view_scope scope(parent);
  html::view* v = scope.view();
  if (!v || !parent->is_visible(v)) return S_FALSE;
  rect box;
  if (!html::text_block::node_box(v, node, box)) box = node->box(v);
  locate(box, v, left, top, width, height);
  return S_OK;
}

hresult accessible_text_node::accNavigate(int32_t, const variant&, variant& out) { return out = variant(), S_FALSE; }
hresult accessible_text_node::accHitTest(int32_t, int32_t, variant& out) {
  out = variant::of_int(CHILDID_SELF);
  return S_OK;
}
hresult accessible_text_node::accDoDefaultAction(const variant&) { return DISP_E_MEMBERNOTFOUND; }

}  // namespace html
