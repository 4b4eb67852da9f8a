// html::view: what the document model tells the view (updates, children changes, repaints, the
// pending style pass, closures), deferred changes, the removal step of an
// element, named values, and the routing of html::debug_printf.
#include "html/view/view.h"

#include <cstdarg>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/paint/box_shadow_cache.h"
#include "html/layout/view_selection.h"
#include "html/view/ctl.h"
#include "html/view/media_vars.h"
#include "html/view/view_callback.h"
#include "tool/async/pump.h"
#include "tool/async/request.h"
#include "tool/debug_output.h"
#include "tool/format.h"

namespace html {

namespace {
const gool::geom::rect_t<int> whole_area{0, 0, -1, -1};
thread_local html::view* current = nullptr;
}  // namespace

// A view starts with the process-wide media variables.
view::view() : variables(process_media_vars()) {}
view::~view() {
  drop_proxy();       // weak handles read null from the start of the destruction
  detach_requests();  // no completion may post into a view being destroyed
  kill_all_timers();
  drop_airborne();  // the elements may outlive the view: none keeps a context it owned
}

bool view::shows(html::element* e) { return e && e->is_connected() && e->view() == this; }

// The base view has no mutation listeners: only walks over the tree learn of the change.
void view::children_changed(html::element*, int) { ++tree_generation; }

void view::refresh_area(html::element* e, const gool::geom::rect_t<int>& area) {
  if (!shows(e)) return;
  refresh_element(e, area);
}

void view::element_removing(html::element* e, bool force) {
  if (!e) return;
  ++tree_generation;
  tool::handle<html::element> hold(e);
  // A capture or input root leaving with the subtree confines nothing any more: input must reach
  // elements the view shows.
  if (capture_element && capture_element->is_inside(e, true)) {
    capture_element = nullptr;
    capture_strict = false;
  }
  if (input_root && input_root->is_inside(e, true)) input_root = nullptr;
  // The inspector marks only elements the view shows.
  if (html::element* marked = get_highlighted_element(); marked && marked->is_inside(e, true))
    set_highlighted_element(nullptr);
  if ((e->state & (state_popup | state_owns_popup)) || force) {
    close_for_element(e, force);
    // A focus below the leaving element is dropped (the element's own focus moves to its parent
    // when its view state is reset): keys must never reach an element no view shows.
    if (focus_element && focus_element.ptr() != e && focus_element->is_inside(e, false)) focus_element = nullptr;
  }
  if (e->rare().positioned_ctx) refresh_area(e, whole_area);  // the layout drops it from its list
  if (e->state & state_hover) send_mouse_leave(e);
  if (deferred_changes.is_empty())
    if (html::element* p = e->parent())
      if (!(p->flags & flag_unbinding)) {
        children_changed(p, children_removed);
        request_update(p, update_relayout);
      }
  if (html::element* c = e->rare().positioned_in.ptr())
    if (!(c->flags & flag_unbinding)) request_update(c, update_remeasure);
}

bool view::hit_filter(html::element*, gool::geom::point_t<int>) { return true; }


void view::element_leaving(html::element*) {}
void view::element_added(html::element*) {}
void view::element_removed(html::element*) {}
void view::send_mouse_leave(html::element*) {}

bool view::variable(tool::chars name, tool::value& out) const {
  if (const tool::value* v = variables.find(name)) {
    out = *v;
    return true;
  }
  return false;
}

void view::debug_output(int subsystem, int severity, tool::wchars text) {
  if (messages.size() >= kept_messages) messages.remove(0);
  messages.push(message{subsystem, severity, tool::wstring(text)});
  diagnostics.debug_message(is_debug_mode(), subsystem, severity, text);
}

// ---- Current view and diagnostics

html::view* current_view() { return current; }

current_view_scope::current_view_scope(html::view* v) : made_current(v), saved(current) { current = v; }
current_view_scope::~current_view_scope() {
  // The scope's own handle is one reference: the previous view needs one more to be restored.
  html::view* previous = saved.ptr();
  current = previous && previous->ref_count() >= 2 ? previous : nullptr;
}

namespace {
struct string_sink : tool::format_sink<char> {
  tool::string text;
  bool write(const char* p, size_t n) override { return text.append(tool::chars(p, n)); }
};
}  // namespace

void debug_printf(int subsystem, int severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (html::view* v = current) {
    string_sink sink;
    tool::vformat(sink, format, args);
    v->debug_output(subsystem, severity, tool::wstring(sink.text.view()).view());
  } else {
    tool::debug_vprint(unsigned(subsystem), unsigned(severity), format, args);
  }
  va_end(args);
}

}  // namespace html
