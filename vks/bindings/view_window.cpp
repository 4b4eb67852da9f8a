// The window operations of a script view without a platform window: closing goes through the
// view's queue (asked of the document first, as a frame's close would be), placement is only
// recorded, the pump step runs the view's idle pass, monitors come from the window layer, and
// the rest answers as a window without those abilities.
#include "vks/bindings/view_window.h"

#include <cmath>

#include "html/dom/element.h"
#include "html/view/clipboard_data.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window_constants.h"
#include "vks/bindings/xview.h"

namespace vks {

namespace {

constexpr int pump_nesting_limit = 32;
thread_local int pump_nesting = 0;

struct pump_scope {
  pump_scope() { ++pump_nesting; }
  ~pump_scope() { --pump_nesting; }
  pump_scope(const pump_scope&) = delete;
  pump_scope& operator=(const pump_scope&) = delete;
};

// A quit waiting in the thread's queue ends the step; it is put back for the loop outside.
bool quit_waiting() {
  pal::message m;
  if (!pal::peek_message(m, 0, pal::WM_QUIT, pal::WM_QUIT, pal::PM_REMOVE)) return false;
  pal::post_quit(int(m.wparam));
  return true;
}

gool::geom::rect_t<int> inclusive(const pal::window_rect& r) { return {r.left, r.top, r.right - 1, r.bottom - 1}; }

}  // namespace

view_window& view_window::plain() {
  static view_window ops;
  return ops;
}

bool view_window::request_close(xview& v) {
  if (v.closed || !v.current_document() || v.is_child_window()) return false;
  tool::handle<xview> self(&v);
  v.post_closure(new html::view_closure([self] {
                   if (self->closed) return;
                   tool::handle<html::element> root = self->root_element;
                   if (self->ask_close(root, 1)) self->close_window();
                 }),
                 true);
  return true;
}

gool::geom::point_t<int> view_window::client_size(xview& v) { return v.client_size; }

void view_window::move_window(xview& v, const gool::geom::rect_t<int>& r, bool client) { v.move_to(r, client); }

bool view_window::set_window_state(xview& v, int32_t code) { return v.set_window_state(code); }

bool view_window::animate(xview& v, uint32_t flags, uint32_t) { return set_window_state(v, (flags & 0x10000) ? 4 : 1); }

bool view_window::pump_step(xview& v, int mode, bool& flag) {
  flag = true;
  if (!v.window_handle() || !v.current_document() || v.closed) return false;
  if (pump_nesting >= pump_nesting_limit) return false;
  pump_scope nested;
  tool::handle<xview> hold(&v);
  if (quit_waiting()) return false;
  switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
      v.do_idle_now();
      return !v.closed;
    case 4:
      return v.pump_async();
    default:
      return false;
  }
}

tool::array<tool::wstring> view_window::select_file(xview&, int, tool::wchars, tool::wchars, tool::wchars,
                                                    tool::wchars) {
  return {};
}

bool view_window::select_folder(xview&, tool::wchars, tool::wstring&) { return false; }

int view_window::screen_count() { return int(pal::monitors().size()); }

bool view_window::screen_info(int index, screen_description& out) {
  std::vector<pal::monitor_info> list = pal::monitors();
  if (index < 0 || size_t(index) >= list.size()) return false;
  const pal::monitor_info& m = list[size_t(index)];
  out.monitor = inclusive(m.bounds);
  out.work_area = inclusive(m.work_area);
  out.primary = m.primary;
  out.name = m.model.empty() ? tool::wstring(tool::chars(("monitor " + std::to_string(index)).c_str()))
                             : tool::wstring(tool::wchars(m.model.data(), m.model.size()));
  return true;
}

tool::handle<gool::bitmap> view_window::capture_screen(int) { return nullptr; }

int view_window::screen_index(xview& v) {
  if (!v.window_handle()) return -1;
  gool::geom::point_t<int> at = v.window_position(), size = v.window_size();
  return pal::monitor_from_rect({at.x, at.y, at.x + std::max(size.x, 1), at.y + std::max(size.y, 1)});
}

bool view_window::activate(xview& v, bool) { return v.window_handle() != nullptr; }
bool view_window::is_topmost(xview&) { return false; }
void view_window::set_topmost(xview&, bool) {}
bool view_window::is_enabled(xview&) { return true; }
void view_window::enable(xview& v, bool on) { v.enable(on); }
bool view_window::is_resizable(xview& v) { return v.is_resizable(); }
bool view_window::min_size(xview&, gool::geom::point_t<int>&) { return false; }
bool view_window::max_size(xview&, gool::geom::point_t<int>&) { return false; }
void view_window::set_min_size(xview&, gool::geom::point_t<int>) {}
void view_window::set_max_size(xview&, gool::geom::point_t<int>) {}
void view_window::set_aspect_ratio(xview&, double) {}
int32_t view_window::backend(xview&) { return 0; }

gool::image* view_window::icon(xview& v) { return v.icon_image.ptr(); }
bool view_window::run_modal(xview&) { return false; }

view_window& xview::window_ops() { return view_window::plain(); }

int view_window::enum_clipboard(const std::function<bool(uint32_t)>&) { return 0; }
uint32_t view_window::clipboard_sequence() { return 0; }
tool::handle<html::clipboard::data> view_window::read_clipboard(uint32_t) { return nullptr; }
bool view_window::write_clipboard_text(tool::wchars) { return false; }
bool view_window::write_clipboard(const html::clipboard::data&) { return false; }
bool view_window::write_clipboard_image(gool::image&) { return false; }

}  // namespace vks
