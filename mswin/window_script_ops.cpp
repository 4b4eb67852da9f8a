// The window operations the View class drives, answered by an engine window over its platform
// window: the engine's close, placement, state, the system animation's end state, the modal
// message step, the file and folder choosers, the monitors, abilities and size limits, and the
// system clipboard.
#include "mswin/clipboard.h"
#include "mswin/clipboard_access.h"
#include "mswin/message_loop.h"
#include "mswin/screens.h"
#include "mswin/window.h"
#include "mswin/window_face.h"
#include "pal/window/clipboard.h"
#include "pal/window/monitors.h"
#include "vks/bindings/view_window.h"

namespace mswin {

namespace {

class script_window_ops : public vks::view_window {
 public:
  static window& of(vks::xview& v) { return static_cast<window&>(v); }

  gool::geom::point_t<int> client_size(vks::xview& v) override { return face::client_size(of(v).hwnd()); }
  bool request_close(vks::xview& v) override { return of(v).request_close(); }
  bool set_window_state(vks::xview& v, int32_t code) override { return of(v).set_window_state(code); }
  bool animate(vks::xview& v, uint32_t flags, uint32_t duration_ms) override {
    return face::animate(of(v).hwnd(), flags, duration_ms);
  }
  bool pump_step(vks::xview& v, int mode, bool& flag) override {
    window& w = of(v);
    flag = true;
    if (mode != 4) return w.do_event(mode, flag);
    // Asynchronous work only: the step fails once none is left.
    if (!w.hwnd() || !w.current_document() || w.closed) return false;
    tool::handle<window> hold(&w);
    return w.pump_async();
  }
  tool::array<tool::wstring> select_file(vks::xview& v, int mode, tool::wchars caption, tool::wchars path,
                                         tool::wchars default_extension, tool::wchars filter) override {
    return of(v).open_file_dialog(mode, caption, path, default_extension, filter);
  }
  bool select_folder(vks::xview& v, tool::wchars caption, tool::wstring& path) override {
    return of(v).folder_dialog(caption, path);
  }
  bool screen_info(int index, vks::screen_description& out) override {
    mswin::screen_info info;
    if (!get_screen_info(index, info)) return false;
    out.monitor = info.monitor;
    out.work_area = info.work_area;
    out.primary = info.primary;
    out.name = info.name;
    return true;
  }
  tool::handle<gool::bitmap> capture_screen(int index) override { return mswin::capture_screen(index); }
  int screen_index(vks::xview& v) override { return mswin::screen_index(of(v).hwnd()); }
  bool activate(vks::xview& v, bool to_front) override { return of(v).activate(to_front); }
  bool is_topmost(vks::xview& v) override { return of(v).is_topmost(); }
  void set_topmost(vks::xview& v, bool on) override { of(v).set_topmost(on); }
  bool is_enabled(vks::xview& v) override { return face::is_enabled(of(v).hwnd()); }
  void enable(vks::xview& v, bool on) override { of(v).enable(on); }
  bool is_resizable(vks::xview& v) override { return of(v).is_resizable(); }
  bool min_size(vks::xview& v, gool::geom::point_t<int>& out) override { return of(v).min_track_size(out); }
  bool max_size(vks::xview& v, gool::geom::point_t<int>& out) override { return of(v).max_track_size(out); }
  void set_min_size(vks::xview& v, gool::geom::point_t<int> size) override { of(v).set_min_track_size(size); }
  void set_max_size(vks::xview& v, gool::geom::point_t<int> size) override { of(v).set_max_track_size(size); }
  void set_aspect_ratio(vks::xview& v, double ratio) override { of(v).set_aspect_ratio(ratio); }
  int32_t backend(vks::xview& v) override { return of(v).graphics_layer(); }
  gool::image* icon(vks::xview& v) override { return of(v).icon(); }
  bool run_modal(vks::xview& v) override { return of(v).run_modal_loop(); }

  int enum_clipboard(const std::function<bool(uint32_t)>& take) override { return html::clipboard::enum_formats(take); }
  uint32_t clipboard_sequence() override { return pal::clipboard_sequence_number(); }
  tool::handle<html::clipboard::data> read_clipboard(uint32_t kinds) override { return html::clipboard::get(kinds); }
  bool write_clipboard_text(tool::wchars text) override {
    return rewrite([&] { return html::clipboard::put_text(text); });
  }
  bool write_clipboard(const html::clipboard::data& d) override { return rewrite([&] { return d.put(); }); }
  bool write_clipboard_image(gool::image& picture) override {
    return rewrite([&] { return html::clipboard::put_image(picture); });
  }

 private:
  // One session: the clipboard emptied, then written.
  template <typename Write>
  static bool rewrite(Write&& write) {
    if (!html::clipboard::open_clipboard()) return false;
    pal::empty_clipboard();
    bool wrote = write();
    pal::close_clipboard();
    return wrote;
  }
};

}  // namespace

vks::view_window& window::window_ops() {
  static script_window_ops ops;
  return ops;
}

}  // namespace mswin
