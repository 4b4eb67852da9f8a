// The popup window: its classes and procedure, repaints, painting the element it shows, moving to
// the element, and the end of its window.
#include "mswin/popup.h"

#include <atomic>

#include "gool/graphics.h"
#include "gool/rect_ops.h"
#include "gool/resolution.h"
#include "gool/theme.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/view/view.h"
#include "mswin/accessible.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/accessibility/objects.h"
#include "pal/window/focus.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

std::atomic<bool> menu_loop{false};
std::atomic<pal::window_handle> foreground{0};  // when the last popup was made

// The popup a window's slot holds, counted for the message.
tool::handle<popup> popup_of(pal::window_handle h) {
  intptr_t slot = pal::window_long(h, pal::GWLP_USERDATA);
  return tool::handle<popup>(reinterpret_cast<popup*>(slot));
}

// Unless it is a tool popup, the element's view closes the popup of the element.
void auto_close(popup* p) {
  if (p->window_type == html::WINDOW_TYPE_TOOL) return;
  tool::handle<html::element> e(p->root());
  tool::handle<html::view> v(p->owner_view());
  if (e && v) v->close_popup(e, false);
}

}  // namespace

bool register_popup_classes(bool on) {
  static std::atomic<bool> registered{false};
  if (!on || registered.load()) return registered.load();
  pal::window_class plain;
  plain.name = popup_class_name;
  // The drop shadow is the element's own here: the layer has no system shadow to ask for.
  plain.style = pal::CS_DBLCLKS | pal::CS_HREDRAW | pal::CS_VREDRAW;
  plain.procedure = popup_window_proc;
  pal::window_class see_through = plain;
  see_through.name = popup_transparent_class_name;
  see_through.style = pal::CS_OWNDC | pal::CS_DBLCLKS | pal::CS_HREDRAW | pal::CS_VREDRAW;
  // A second registration is refused when the class exists: both answers count.
  pal::register_class(plain);
  pal::register_class(see_through);
  registered.store(true);
  return true;
}

bool in_menu_loop() { return menu_loop.load(); }

void remember_foreground() { foreground.store(pal::active_window()); }
pal::window_handle foreground_at_last_popup() { return foreground.load(); }

void destroy_popup_window(pal::window_handle h) {
  if (!pal::is_window(h)) return;
  // The classic look leaves the popup's picture on its parent (an owned popup's parent is its
  // owner): that window is redrawn at once.
  tool::handle<gool::theme> look = gool::theme::instance(gool::theme_get);
  pal::window_handle parent = 0;
  if (look && look->is_classic()) parent = pal::parent_window(h) ? pal::parent_window(h) : pal::owner_window(h);
  pal::destroy_window(h);
  if (parent && pal::is_window(parent)) {
    pal::invalidate_rect(parent, nullptr);
    pal::update_window(parent);
  }
}

// ---- The popup object

popup::~popup() = default;

html::view* popup::owner_view() const {
  html::element* e = root();
  return e ? e->view() : nullptr;
}

bool popup::is_layered() const {
  return hwnd && (uint32_t(pal::window_long(hwnd, pal::GWL_EXSTYLE)) & pal::WS_EX_LAYERED) != 0;
}

void popup::invalidate(const rect& r) {
  if (!hwnd || r.empty()) return;
  dirty_area = gool::geom::united(dirty_area, r);
  pal::window_rect area{r.left, r.top, r.right + 1, r.bottom + 1};
  pal::invalidate_rect(hwnd, &area);
}

void popup::refresh() {
  if (!hwnd) return;
  dirty_area = {0, 0, size.x - 1, size.y - 1};
  pal::invalidate_rect(hwnd, nullptr);
}

void popup::update_now() {
  if (hwnd) pal::update_window(hwnd);
}

void popup::close() { destroy_popup_window(hwnd); }

void popup::close_window(html::view* owner) {
  tool::handle<html::popup> hold(this);
  if (pal::is_window(hwnd))
    close();  // WM_DESTROY runs on_destroyed, which tells the view
  else
    html::popup::close_window(owner);
}

void popup::on_destroyed() {
  tool::handle<popup> hold(this);
  pal::window_handle h = hwnd;
  if (tool::handle<html::view> v = owner_view()) {
    std::lock_guard<std::recursive_mutex> lock(v->view_lock);
    v->close_popup_view(this);
  }
  const bool slot_held = pal::window_long(h, pal::GWLP_USERDATA) == intptr_t(reinterpret_cast<uintptr_t>(this));
  pal::set_window_long(h, pal::GWLP_USERDATA, 0);
  set_root(nullptr);
  hwnd = 0;
  reset_surface();
  if (slot_held) release();  // the window's reference
}

void popup::paint() {
  if (!hwnd) return;
  pal::paint_info p;
  if (!pal::begin_paint(hwnd, p)) return;
  if (is_layered())
    update_layered();
  else if (!p.rect.empty())
    paint_dc(p, rect{p.rect.left, p.rect.top, p.rect.right - 1, p.rect.bottom - 1});
  pal::end_paint(hwnd, p);
}

void popup::on_size(point new_size) {
  size = new_size;
  refresh();
  update_now();
}

bool popup::move_to_element() {
  tool::handle<html::element> e(root());
  tool::handle<html::view> v(owner_view());
  if (!hwnd || !e || !v) return false;
  const rect box = html::shadow_box(v, e, 5);
  if (box.empty()) return false;
  pal::window_rect now;
  if (pal::window_bounds(hwnd, now) && now.left == box.left && now.top == box.top && now.width() == box.width() &&
      now.height() == box.height())
    return true;
  return pal::set_window_pos(hwnd, 0, box.left, box.top, box.width(), box.height(),
                             pal::SWP_NOZORDER | pal::SWP_NOACTIVATE | pal::SWP_NOOWNERZORDER);
}

void popup::reposition() {
  tool::handle<html::popup> hold(this);
  html::popup::reposition();
  if (!placed_rect.empty()) size = {placed_rect.width(), placed_rect.height()};
  move_to_element();
  refresh();
}

bool popup::repaint_window(const rect& area, bool whole) {
  if (!pal::is_window(hwnd)) return false;
  if (whole)
    refresh();
  else
    invalidate(area);
  return true;
}

bool popup::update_window() {
  if (!pal::is_window(hwnd)) return false;
  update_now();
  return true;
}

bool paint_popup_element(html::view* v, html::element* e, gool::graphics* g, point base) {
  if (!v || !e || !g) return false;
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold(e);
  html::current_view_scope current(v);
  if (!e->ldata) e->ensure_measured(v);
  if (!e->ldata || !(e->is_visible(v) || (e->state & html::state_popup))) return false;
  // For the paint only: the element as the surface's root, the view as the resolution provider and
  // the surface as the view's current one.
  struct scope {
    html::view* v;
    gool::graphics* g;
    html::element* root;
    html::element* element;
    gool::resolution_provider* provider;
    gool::graphics* current;
    scope(html::view* view, gool::graphics* s, html::element* painted)
        : v(view),
          g(s),
          root(s->painted_root),
          element(s->painted_element),
          provider(gool::set_current_resolution_provider(view)),
          current(view->current_graphics) {
      s->painted_root = painted;
      s->painted_element = painted;
      view->current_graphics = s;
    }
    ~scope() {
      v->current_graphics = current;
      g->painted_element = element;
      g->painted_root = root;
      gool::set_current_resolution_provider(provider);
    }
  } in(v, g, e);
  const point origin = html::popup_window_origin(v, e);
  const point before = g->set_offset({base.x - origin.x, base.y - origin.y});
  e->paint(v, g, e->view_position(v), true);
  g->set_offset(before);
  return true;
}

// ---- The procedure

intptr_t popup_window_proc(pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  tool::handle<popup> p = popup_of(h);
  if (!p || !p->root()) return pal::default_window_procedure(h, message, wparam, lparam);
  switch (message) {
    case pal::WM_DESTROY:
      p->on_destroyed();
      return 0;
    case pal::WM_ACTIVATE:
      return 0;
    case pal::WM_SIZE:
      p->on_size({pal::loword(uint64_t(lparam)), pal::hiword(uint64_t(lparam))});
      break;
    case pal::WM_PAINT:
      p->paint();
      return 0;
    case pal::WM_ACTIVATEAPP:
      // The application lost the activation.
      if (!wparam) auto_close(p);
      break;
    case pal::WM_SETCURSOR:
      if (tool::handle<html::view> v = p->owner_view()) v->recheck_mouse(true);
      return 1;
    case pal::WM_ERASEBKGND:
      return 1;
    case pal::WM_MOUSEACTIVATE:
      return 3;  // no activation
    case pal::WM_TIMER:
      if (wparam == popup_timer_id) {
        // The foreground moved elsewhere by other means than a click of ours.
        tool::handle<html::view> v = p->owner_view();
        auto* w = dynamic_cast<mswin::window*>(v.ptr());
        const pal::window_handle front = pal::active_window();
        const pal::window_handle own = w ? pal::top_level_window(w->hwnd()) : 0;
        if (front != foreground_at_last_popup() && front != own) auto_close(p);
      }
      break;
    case pal::WM_GESTURENOTIFY:
    case pal::WM_GESTURE: {
      tool::handle<html::view> v = p->owner_view();
      auto* w = dynamic_cast<mswin::window*>(v.ptr());
      if (!w) break;
      bool handled = false;
      return message == pal::WM_GESTURE ? on_gesture(w, h, wparam, lparam, handled)
                                        : on_gesture_notify(w, h, lparam, handled);
    }
    case pal::WM_MOUSEWHEEL:
      return pal::send_message(pal::parent_window(h) ? pal::parent_window(h) : pal::owner_window(h), pal::WM_MOUSEWHEEL,
                               wparam, lparam);
    case pal::WM_ENTERMENULOOP:
      menu_loop.store(true);
      return 0;
    case pal::WM_EXITMENULOOP:
      menu_loop.store(false);
      return 0;
    case pal::WM_GETOBJECT:
      if (int32_t(lparam) == pal::acc::OBJID_CLIENT) {
        // The client takes its own reference from the answer; ours goes with the object.
        auto* object = new html::accessible(p->root());
        const intptr_t answer = pal::acc::lresult_from_object(pal::acc::iid::accessible, wparam, object);
        object->release();
        return answer;
      }
      break;
    case pal::WM_PRINTCLIENT: {
      pal::window_rect c;
      pal::client_rect(h, c);
      p->print_client(wparam, rect{c.left, c.top, c.right - 1, c.bottom - 1});
      return 0;
    }
    default:
      if (message != 0 && message == whois_message()) {
        if (lparam) *reinterpret_cast<html::element**>(lparam) = p->root();
        return whois_reply;
      }
      break;
  }
  return pal::default_window_procedure(h, message, wparam, lparam);
}

}  // namespace mswin
