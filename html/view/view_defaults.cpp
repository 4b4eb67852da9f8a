// The defaults of the view's smaller services, for print views and views without a real window;
// the platform window and the script view override most of them.
#include "gool/application.h"
#include "gool/image.h"
#include "gool/path.h"
#include "gool/process_services.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/forwarded_object.h"
#include "html/view/view.h"
#include "html/view/view_callback.h"
#include "tool/utf8.h"

namespace html {

namespace {
// The notification of a graphics failure to the host.
constexpr uint32_t notify_graphics_failure = 7;
}  // namespace

gool::application* view::graphics_application() const {
  return graphics_app ? graphics_app : gool::process_application();
}

tool::handle<gool::path> view::create_path() {
  gool::application* app = graphics_application();
  return app ? app->create_path() : nullptr;
}

void view::set_host_callback(html::view_callback* cb) {
  tool::handle<html::view_callback> previous;
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    if (host_callback.ptr() == cb) return;
    previous = host_callback;
    host_callback = cb;
  }
  if (previous) previous->on_detached(this);
}

tool::handle<html::ctl> view_callback::attach_behavior(html::view*, html::element*, tool::chars) {
  return nullptr;
}

bool view::forward_to_object(html::forwarded_object* object, const tool::value& val,
                             const gool::geom::rect_t<int>& rc, int code) {
  if (!object) return false;
  tool::handle<html::forwarded_object> hold(object);
  gool::geom::rect_t<int> copy = rc;
  return object->on_forwarded(code, copy, val);
}

bool view::get_element_value(tool::handle<html::element> e, tool::value& out, int flags) {
  return e && e->get_value(this, out, flags);
}

bool view::set_element_value(tool::handle<html::element> e, const tool::value& val, int flags) {
  return e && e->set_value(this, val, flags);
}

bool view::is_popup_of(html::view* owner, html::element* e) {
  if (!owner || !e || !(e->state & state_popup)) return false;
  return owner->root_element && owner->root_element.ptr() == root_element.ptr();
}

bool view::toggle_touch_keyboard(bool show) {
  tool::handle<html::view_callback> cb = host_callback;
  return cb ? cb->toggle_touch_keyboard(this, show) : false;
}

html::element* view::element_under_cursor(gool::geom::point_t<int> pt) { return element_at(pt); }

void view::report_graphics_failure(int code) {
  if (tool::handle<html::view_callback> cb = host_callback) {
    cb->on_notification(this, notify_graphics_failure, code);
    return;
  }
  if (html::view* p = parent_view()) {
    tool::handle<html::view> hold(p);
    p->report_graphics_failure(code);
  }
}

void view::debug_print_w(int subsystem, int severity, tool::wchars text) {
  tool::string utf8 = tool::to_utf8(text);
  current_view_scope scope(this);
  html::debug_printf(subsystem, severity, "%s", utf8.c_str());
}

}  // namespace html
