// create_window: the creation flags as window parameters, frames and tool windows through the
// application object, child windows of the engine's child class, and the host's delegate behind
// the engine's host procedure.
#include <memory>
#include <mutex>
#include <unordered_map>

#include "api/ui_call.h"
#include "api/window_functions.h"
#include "html/view/view.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace api {

namespace {

pal::window_handle handle_of(HWINDOW h) { return pal::window_handle(reinterpret_cast<uintptr_t>(h)); }
HWINDOW hwindow_of(pal::window_handle h) { return reinterpret_cast<HWINDOW>(uintptr_t(h)); }

}  // namespace

// ---- Creating windows

int32_t window_type_of(uint32_t flags) {
  if (flags & SW_CHILD) return html::window_child;
  return (flags & SW_TOOL) ? html::window_tool : html::window_frame;
}

void apply_creation_flags(html::window_params& p, uint32_t flags) {
  p.type = window_type_of(flags);
  p.apply_type_styles();
  if (flags & SW_ENABLE_DEBUG) p.debug = 1;
  if (flags & SW_CHILD) return;  // only the debug flag counts beside it
  if (flags & SW_TITLEBAR) p.style |= pal::WS_CAPTION;
  constexpr uint32_t sizing = pal::WS_THICKFRAME | pal::WS_MINIMIZEBOX | pal::WS_MAXIMIZEBOX;
  if (flags & SW_RESIZEABLE)
    p.style |= sizing;
  else
    p.style &= ~sizing;
  if (flags & SW_TOOL) p.ex_style |= pal::WS_EX_TOOLWINDOW;
  if (flags & SW_CONTROLS)
    p.style |= pal::WS_SYSMENU;
  else
    p.style &= ~pal::WS_SYSMENU;
  if (flags & SW_GLASSY) p.direct = 1;
  if (flags & SW_ALPHA) {
    p.ex_style |= pal::WS_EX_LAYERED;
    p.layered = 1;
    p.style |= pal::WS_POPUP;
  }
  if (flags & SW_MAIN) p.main_window = 1;
  if (flags & SW_POPUP) p.style |= pal::WS_POPUP;
  if (flags & SW_OWNS_VM) p.own_vm = 1;
}

namespace {

// A host delegate behind the engine's host procedure, whose handled flag is a C++ bool.
struct host_delegate {
  VelkinWindowDelegate fn;
  void* param;
};

intptr_t delegate_trampoline(uint64_t window, uint32_t message, uintptr_t wparam, intptr_t lparam, void* param,
                             bool* handled) {
  auto* d = static_cast<host_delegate*>(param);
  VBOOL done = 0;
  LRESULT r = d->fn(hwindow_of(window), message, wparam, lparam, d->param, &done);
  *handled = done != 0;
  return r;
}

// The delegates of live windows; the record of a window that is gone is dropped at the next
// creation.
struct delegate_list {
  std::mutex lock;
  std::unordered_map<uint64_t, std::unique_ptr<host_delegate>> by_window;
  std::unique_ptr<host_delegate> creating;  // the record of the window being made
};

delegate_list& delegates() {
  static delegate_list* l = new delegate_list();
  return *l;
}

HWINDOW create_child(uint32_t flags, const RECT* frame, HWINDOW parent) {
  if (!parent || !mswin::register_child_class()) return nullptr;
  pal::create_window_params c;
  c.class_name = mswin::child_class_name;
  c.style = pal::WS_CHILD | pal::WS_VISIBLE;
  c.parent = handle_of(parent);
  if (frame && frame->right > frame->left && frame->bottom > frame->top) {
    c.x = frame->left, c.y = frame->top;
    c.width = frame->right - frame->left, c.height = frame->bottom - frame->top;
  }
  pal::window_handle h = pal::create_window(c);
  if (!h) return nullptr;
  if (flags & SW_ENABLE_DEBUG)
    if (tool::handle<html::view> v = html::view::find_registered(h)) v->set_debug_mode(1);
  return hwindow_of(h);
}

}  // namespace

HWINDOW create_window(uint32_t flags, const RECT* frame, VelkinWindowDelegate delegate, void* delegate_param,
                      HWINDOW parent) {
  return guarded<HWINDOW>(nullptr, [&]() -> HWINDOW {
    mswin::application* app = mswin::application::instance();
    if (!app) return nullptr;
    if (flags & SW_CHILD) return create_child(flags, frame, parent);
    html::window_params p(window_type_of(flags));
    apply_creation_flags(p, flags);
    if (frame && frame->right > frame->left && frame->bottom > frame->top) {
      p.x = frame->left, p.y = frame->top;
      p.width = frame->right - frame->left, p.height = frame->bottom - frame->top;
    }
    if (parent) {
      if (tool::handle<html::view> owner = find_view(parent)) {
        p.parent = owner;
        p.parent_hwnd = handle_of(parent);
      }
    }
    delegate_list& list = delegates();
    std::unique_ptr<host_delegate> record;
    if (delegate) {
      record.reset(new host_delegate{delegate, delegate_param});
      p.host_proc = &delegate_trampoline;
      p.host_proc_param = record.get();
    }
    tool::handle<html::view> made;
    app->create_frame(made, p);
    auto* w = dynamic_cast<mswin::window*>(made.ptr());
    pal::window_handle h = w ? w->hwnd() : 0;
    if (!h) return nullptr;
    if (record) {
      std::lock_guard<std::mutex> g(list.lock);
      for (auto it = list.by_window.begin(); it != list.by_window.end();)
        it = pal::is_window(it->first) ? std::next(it) : list.by_window.erase(it);
      list.by_window[h] = std::move(record);
    }
    return hwindow_of(h);
  });
}


}  // namespace api
