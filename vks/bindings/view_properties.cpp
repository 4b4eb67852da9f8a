// The View property table: the document root, the view list and the parent (views of other
// machines are no values here: null), window state, parameters, the event object, input and
// focus elements, the backend, monitors, caption, aspect ratio, window abilities, blur behind,
// size limits, animations, frame kind, enabling, icon, activity, the resize policy and the
// inspector's highlighted node. Without a view the getters answer null or undefined as each row
// says and the setters do nothing.
#include <cmath>
#include <limits>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/view_window.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using view_natives::machine;
using view_natives::view_or_null;

constexpr const char* blur_names[] = {"none", "ultra-dark", "dark", "light", "ultra-light", "auto"};
constexpr const char* frame_names[] = {"standard", "transparent", "solid", "solid-with-shadow", "extended"};
// The window-active flag of the root's state word.
constexpr uint64_t state_window_active = uint64_t(1) << 56;

bool is_nothing(value v) { return v == NULL_VALUE || v == UNDEFINED_VALUE || v == VOID_VALUE; }

int need_int(VM* vm, value v) {
  if (!is_int(v)) vm->throw_error(err_type_expected, v, "integer");
  return to_int(v);
}
bool need_bool(VM* vm, value v) {
  if (!is_bool(v)) vm->throw_error(err_type_expected, v, "boolean");
  return v == TRUE_VALUE;
}

// The View object of a view when it belongs to this machine; null for any other view.
value object_of_view(VM* vm, html::view* view) {
  auto* x = dynamic_cast<xview*>(view);
  if (!x || x->vm.ptr() != machine(vm) || !x->view_object.is_pinned()) return NULL_VALUE;
  value v = storable(x->view_object.get());
  return v;
}

value element_or_null(VM* vm, html::element* e) { return e ? machine(vm)->wrap_element(e) : NULL_VALUE; }

// ---- Getters and setters

value get_root(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? element_or_null(vm, v->current_document()) : NULL_VALUE;
}

value get_all(VM* vm, value, value) {
  tool::array<tool::handle<html::view>> views = html::view::snapshot_all();
  value list = vm->new_array(views.size());
  protector_t hold(vm, list);
  for (size_t i = 0; i < views.size(); ++i) array_store(list, uint32_t(i), object_of_view(vm, views[i]));
  return list;
}

value get_parent(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? object_of_view(vm, v->parent_view()) : NULL_VALUE;
}

value get_state(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? int_value(v->window_state()) : NULL_VALUE;
}
void set_state(VM* vm, value self, value val, value) {
  int code = need_int(vm, val);
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return;
  v->window_ops().set_window_state(*v, code);
  v->recheck_mouse(true);
}

value get_parameters(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? v->parameters.get() : NULL_VALUE;
}
void set_parameters(VM* vm, value self, value val, value) {
  if (tool::handle<xview> v = view_or_null(vm, self)) v->parameters.set(storable(val));
}

value get_event(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? v->event_object.get() : NULL_VALUE;
}

value get_events_root(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? element_or_null(vm, v->get_input_root()) : NULL_VALUE;
}
void set_events_root(VM* vm, value self, value val, value) {
  html::element* e = is_nothing(val) ? nullptr : machine(vm)->unwrap_element(val);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->set_input_root(e);
}

value get_focus(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? element_or_null(vm, v->focus_element.ptr()) : NULL_VALUE;
}
void set_focus(VM* vm, value self, value val, value) {
  html::element* e = is_nothing(val) ? nullptr : machine(vm)->unwrap_element(val);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->set_focus_element(e, 0);
}

value get_backend(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? int_value(v->window_ops().backend(*v)) : UNDEFINED_VALUE;
}
value get_backend_name(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  switch (v->window_ops().backend(*v)) {
    case 1:
      return symbol_of("gdi+");
    case 2:
      return symbol_of("direct2d-warp");
    case 3:
      return symbol_of("direct2d");
    default:
      return symbol_of("{unknown}");
  }
}

value get_screens(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return int_value(v ? v->window_ops().screen_count() : view_window::plain().screen_count());
}
value get_screen(VM* vm, value self, value) {
  tool::handle<xview> v = view_natives::closed_check(vm, self);
  return int_value(v->window_ops().screen_index(*v));
}

value get_caption(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  tool::wstring text = v->caption();
  return vm->new_string(text.c_str(), std::min<size_t>(text.length(), 1024));
}
void set_caption(VM* vm, value self, value val, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v || !is_string(val)) return;
  tool::wstring text(tool::wchars(string_data(val), string_length(val)));
  v->set_caption(text.view());
}

value get_aspect_ratio(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  double ratio = v->aspect_ratio();
  return std::isinf(ratio) ? NULL_VALUE : float_value(ratio);
}
void set_aspect_ratio(VM* vm, value self, value val, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return;
  double ratio = is_int(val)     ? double(to_int(val))
                 : is_float(val) ? to_float(val)
                                 : std::numeric_limits<double>::infinity();
  v->window_ops().set_aspect_ratio(*v, ratio);
}

value get_topmost(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? bool_value(v->window_ops().is_topmost(*v)) : UNDEFINED_VALUE;
}
void set_topmost(VM* vm, value self, value val, value) {
  bool on = need_bool(vm, val);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->window_ops().set_topmost(*v, on);
}

value get_resizable(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? bool_value(v->window_ops().is_resizable(*v)) : UNDEFINED_VALUE;
}
void set_resizable(VM* vm, value self, value val, value) {
  bool on = need_bool(vm, val);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->set_resizable(on ? 1 : 0);
}

value get_maximizable(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? bool_value(v->is_maximizable()) : UNDEFINED_VALUE;
}
void set_maximizable(VM* vm, value self, value val, value) {
  bool on = need_bool(vm, val);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->set_maximizable(on);
}

value get_minimizable(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? bool_value(v->is_minimizable()) : UNDEFINED_VALUE;
}
void set_minimizable(VM* vm, value self, value val, value) {
  bool on = need_bool(vm, val);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->set_minimizable(on);
}

value get_blur_behind(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return NULL_VALUE;
  int mode = v->blur_behind_mode();
  if (mode <= 0 || mode > 5) return UNDEFINED_VALUE;
  return symbol_of(blur_names[mode]);
}
void set_blur_behind(VM* vm, value self, value val, value) {
  if (!is_symbol(val)) vm->throw_error(err_type_expected, val, "symbol");
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return;
  int mode = 0;
  for (int i = 1; i < 6; ++i)
    if (val == symbol_of(blur_names[i])) mode = i;
  v->set_blur_behind(mode);
}

value size_values(VM* vm, bool present, gool::geom::point_t<int> size) {
  if (!present) return UNDEFINED_VALUE;
  return make_value_list2(vm, int_value(size.x), int_value(size.y));
}
// Two values when the assignment came as a list (the accumulator still holds it, and its last
// item is the assigned value), else one integer for both.
gool::geom::point_t<int> size_from(VM* vm, value val, bool maximum) {
  value list = vm->accumulator;
  if (is_value_list(list) && storable(list) == val) {
    size_t n = size_t(vector_count(list));
    value w = n > 0 ? vector_item(list, 0) : UNDEFINED_VALUE, h = n > 1 ? vector_item(list, 1) : UNDEFINED_VALUE;
    if (maximum) return {is_int(w) ? to_int(w) : 1, is_int(h) ? to_int(h) : 1};
    if (is_int(w) && is_int(h)) return {to_int(w), to_int(h)};
  }
  int both = need_int(vm, val);
  return {both, both};
}

value get_min_size(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  gool::geom::point_t<int> size;
  return size_values(vm, v->window_ops().min_size(*v, size), size);
}
void set_min_size(VM* vm, value self, value val, value) {
  gool::geom::point_t<int> size = size_from(vm, val, false);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->window_ops().set_min_size(*v, size);
}
value get_max_size(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  gool::geom::point_t<int> size;
  return size_values(vm, v->window_ops().max_size(*v, size), size);
}
void set_max_size(VM* vm, value self, value val, value) {
  gool::geom::point_t<int> size = size_from(vm, val, true);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->window_ops().set_max_size(*v, size);
}

value get_animations_enabled(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? bool_value(!v->animations_disabled) : UNDEFINED_VALUE;
}
void set_animations_enabled(VM* vm, value self, value val, value) {
  if (tool::handle<xview> v = view_or_null(vm, self)) v->animations_disabled = to_boolean(storable(val)) != TRUE_VALUE;
}

value get_window_frame(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v || v->frame_kind < 0 || v->frame_kind > 4) return UNDEFINED_VALUE;
  return symbol_of(frame_names[v->frame_kind]);
}
void set_window_frame(VM* vm, value self, value val, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v || !is_symbol(val)) return;
  for (int i = 0; i < 5; ++i)
    if (val == symbol_of(frame_names[i])) v->set_frame_kind(i);
}

value get_window_enabled(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? bool_value(v->window_ops().is_enabled(*v)) : UNDEFINED_VALUE;
}
void set_window_enabled(VM* vm, value self, value val, value) {
  bool on = need_bool(vm, val);
  if (tool::handle<xview> v = view_or_null(vm, self)) v->window_ops().enable(*v, on);
}

// The icon as an Image; null without one.
value get_window_icon(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  gool::image* icon = v ? v->window_ops().icon(*v) : nullptr;
  return icon ? new_image_object(static_cast<xvm*>(vm), icon) : NULL_VALUE;
}
void set_window_icon(VM* vm, value self, value val, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (is_string(val)) {
    if (!v) return;
    tool::string url(tool::wchars(string_data(val), string_length(val)));
    v->set_icon_url(url.view());
    return;
  }
  if (is_nothing(val)) {
    if (v) v->set_icon(nullptr);
    return;
  }
  gool::image* icon = image_of(static_cast<xvm*>(vm), val);
  if (!icon) vm->throw_error(err_type_expected, val, "image");
  if (v) v->set_icon(icon);
}

value get_window_is_active(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  html::document* d = v->current_document();
  return bool_value(d && (d->state & state_window_active));
}

value get_resize_policy(VM*, value, value) { return int_value(0); }
void set_resize_policy(VM* vm, value, value val, value) { need_int(vm, val); }

value get_highlighted(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  return v ? element_or_null(vm, v->get_highlighted_element()) : UNDEFINED_VALUE;
}
// A text node marks its parent element; null, or an element of another view, marks nothing.
void set_highlighted(VM* vm, value self, value val, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return;
  html::node* n = val == NULL_VALUE ? nullptr : machine(vm)->unwrap_node(val);
  html::element* e = n ? machine(vm)->element_of(val) : nullptr;
  v->set_highlighted_element(e ? e : n ? n->parent() : nullptr);
}

native_property_def properties[] = {
    VKS_PROPERTY("root", get_root, nullptr),
    VKS_PROPERTY("all", get_all, nullptr),
    VKS_PROPERTY("parent", get_parent, nullptr),
    VKS_PROPERTY("state", get_state, set_state),
    VKS_PROPERTY("windowState", get_state, set_state),
    VKS_PROPERTY("parameters", get_parameters, set_parameters),
    VKS_PROPERTY("event", get_event, nullptr),
    VKS_PROPERTY("eventsRoot", get_events_root, set_events_root),
    VKS_PROPERTY("focus", get_focus, set_focus),
    VKS_PROPERTY("backend", get_backend, nullptr),
    VKS_PROPERTY("backendName", get_backend_name, nullptr),
    VKS_PROPERTY("screens", get_screens, nullptr),
    VKS_PROPERTY("screen", get_screen, nullptr),
    VKS_PROPERTY("caption", get_caption, set_caption),
    VKS_PROPERTY("windowCaption", get_caption, set_caption),
    VKS_PROPERTY("aspectRatio", get_aspect_ratio, set_aspect_ratio),
    VKS_PROPERTY("windowAspectRatio", get_aspect_ratio, set_aspect_ratio),
    VKS_PROPERTY("isTopmost", get_topmost, set_topmost),
    VKS_PROPERTY("windowTopmost", get_topmost, set_topmost),
    VKS_PROPERTY("isResizeable", get_resizable, set_resizable),
    VKS_PROPERTY("isResizable", get_resizable, set_resizable),
    VKS_PROPERTY("windowResizable", get_resizable, set_resizable),
    VKS_PROPERTY("isMaximizable", get_maximizable, set_maximizable),
    VKS_PROPERTY("windowMaximizable", get_maximizable, set_maximizable),
    VKS_PROPERTY("isMinimizable", get_minimizable, set_minimizable),
    VKS_PROPERTY("windowMinimizable", get_minimizable, set_minimizable),
    VKS_PROPERTY("blurBehind", get_blur_behind, set_blur_behind),
    VKS_PROPERTY("windowBlurbehind", get_blur_behind, set_blur_behind),
    VKS_PROPERTY("minSize", get_min_size, set_min_size),
    VKS_PROPERTY("windowMinSize", get_min_size, set_min_size),
    VKS_PROPERTY("maxSize", get_max_size, set_max_size),
    VKS_PROPERTY("windowMaxSize", get_max_size, set_max_size),
    VKS_PROPERTY("animationsEnabled", get_animations_enabled, set_animations_enabled),
    VKS_PROPERTY("windowFrame", get_window_frame, set_window_frame),
    VKS_PROPERTY("windowEnabled", get_window_enabled, set_window_enabled),
    VKS_PROPERTY("windowIcon", get_window_icon, set_window_icon),
    VKS_PROPERTY("windowIsActive", get_window_is_active, nullptr),
    VKS_PROPERTY("windowResizePolicy", get_resize_policy, set_resize_policy),
    VKS_PROPERTY("highlightedNode", get_highlighted, set_highlighted),
    VKS_END_PROPERTIES,
};
static_assert(sizeof(properties) / sizeof(properties[0]) == 40);

}  // namespace

native_property_def* view_class_properties() { return properties; }

}  // namespace vks
