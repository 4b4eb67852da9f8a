// A headless engine window showing a document, for programs that read its accessible tree the way a
// client does (a11y_dump, the a11y_walk fuzz target): the window's procedure is the engine's
// message dispatcher, so WM_GETOBJECT reaches the window as it would from any client.
#pragma once

#include <string>

#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace a11y {

inline intptr_t host_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  intptr_t result = code == pal::WM_CREATE ? 0 : mswin::handle_window_message(h, code, wp, lp, &handled);
  return handled ? result : pal::default_window_procedure(h, code, wp, lp);
}

inline void pump() {
  pal::message m;
  for (int i = 0; i < 10000 && pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE); ++i)
    if (m.code != pal::WM_QUIT) pal::dispatch_message(m);
}

// The window at the screen's origin with the markup laid out in it; null window when it failed.
class host {
 public:
  host(const std::string& markup, int width, int height) {
    if (!mswin::register_child_class()) return;
    pal::window_class cls;
    cls.name = u"a11y-host";
    cls.procedure = host_procedure;
    pal::register_class(cls);
    html::window_params p(html::WINDOW_TYPE_FRAME);
    view = new mswin::window(p);
    pal::create_window_params c;
    c.class_name = u"a11y-host";
    c.style = pal::WS_POPUP | pal::WS_VISIBLE;
    c.width = width, c.height = height;
    handle = pal::create_window(c);
    if (!handle) return;
    view->on_attach(handle);
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size());
    p.url = tool::string("about:a11y");
    if (!view->setup(p)) return;
    // The window was sized before the view was bound to it.
    view->on_size({width, height});
    pump();
    view->update_layout_now(false);
    ready = true;
  }
  ~host() {
    if (handle && pal::is_window(handle)) pal::destroy_window(handle);
    view = nullptr;
    pump();
  }
  host(const host&) = delete;
  host& operator=(const host&) = delete;

  tool::handle<mswin::window> view;
  pal::window_handle handle = 0;
  bool ready = false;
};

}  // namespace a11y
