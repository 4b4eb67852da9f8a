// vks::view_window: the window operations the View class drives (closing, placement, state,
// animation, the message-pump step, pickers, monitors, size limits, the backend). The script
// view answers for a view without a platform window; the platform window answers with its own.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace html::clipboard {
class data;
}

namespace vks {

class xview;

// A monitor as scripts see it: rectangles with inclusive edges.
struct screen_description {
  gool::geom::rect_t<int> monitor;
  gool::geom::rect_t<int> work_area;
  bool primary = false;
  tool::wstring name;
};

class view_window {
 public:
  virtual ~view_window() = default;

  // Asks the window to close as its frame would (the document may refuse); a child window is not
  // closed. False when there is nothing to close.
  virtual bool request_close(xview& v);
  // The client area's size.
  virtual gool::geom::point_t<int> client_size(xview& v);
  // The inclusive rectangle as the window (or, with `client` and the standard frame, its client
  // area).
  virtual void move_window(xview& v, const gool::geom::rect_t<int>& r, bool client);
  // The window's state codes 1 to 5; false when nothing changed.
  virtual bool set_window_state(xview& v, int32_t code);
  // Shows, or hides with the hide flag 0x10000, as the system animation would end.
  virtual bool animate(xview& v, uint32_t flags, uint32_t duration_ms);
  // One step of the message pump by mode (0 wait, 1 one without waiting, 2 all queued, 3 until
  // the left button is up, 4 asynchronous work only); `flag` is false when mode 3 was cancelled.
  // False when the window or document is gone, the view closes, a quit arrived (posted again),
  // too many loops nest, or mode 4 finds no work left.
  virtual bool pump_step(xview& v, int mode, bool& flag);
  // The file picker: mode 0 open, 1 open several, 2 save; the chosen paths, none when cancelled.
  virtual tool::array<tool::wstring> select_file(xview& v, int mode, tool::wchars caption, tool::wchars path,
                                                 tool::wchars default_extension, tool::wchars filter);
  // The folder picker from the path, which becomes the chosen folder; false when cancelled.
  virtual bool select_folder(xview& v, tool::wchars caption, tool::wstring& path);
  // Monitors in the platform's order.
  virtual int screen_count();
  virtual bool screen_info(int index, screen_description& out);
  // A copy of the monitor's pixels; null when it cannot be made.
  virtual tool::handle<gool::bitmap> capture_screen(int index);
  // The monitor holding the window; -1 when none.
  virtual int screen_index(xview& v);
  virtual bool activate(xview& v, bool to_front);
  virtual bool is_topmost(xview& v);
  virtual void set_topmost(xview& v, bool on);
  virtual bool is_enabled(xview& v);
  virtual void enable(xview& v, bool on);
  virtual bool is_resizable(xview& v);
  // The limits when set (a component the system chooses reads 0).
  virtual bool min_size(xview& v, gool::geom::point_t<int>& out);
  virtual bool max_size(xview& v, gool::geom::point_t<int>& out);
  virtual void set_min_size(xview& v, gool::geom::point_t<int> size);
  virtual void set_max_size(xview& v, gool::geom::point_t<int> size);
  // Infinity removes the ratio.
  virtual void set_aspect_ratio(xview& v, double ratio);
  // 0 none, 1 GDI+, 2 Direct2D WARP, 3 Direct2D.
  virtual int32_t backend(xview& v);
  // The window's icon; null without one.
  virtual gool::image* icon(xview& v);
  // Runs the window modally until it goes; false when the loop did not run.
  virtual bool run_modal(xview& v);

  // ---- The system clipboard (kinds are html::clipboard's item kinds); without a platform
  // window there is none: nothing listed, nothing read, nothing written.
  // Calls `take` with each kind listed, a kind again only after `take` answered false for it; 0
  // when the clipboard is empty or cannot be opened.
  virtual int enum_clipboard(const std::function<bool(uint32_t kind)>& take);
  virtual uint32_t clipboard_sequence();
  // An item of each wanted kind present; null when there is no clipboard.
  virtual tool::handle<html::clipboard::data> read_clipboard(uint32_t kinds);
  // Empties the clipboard, then writes; false when nothing could be written.
  virtual bool write_clipboard_text(tool::wchars text);
  virtual bool write_clipboard(const html::clipboard::data& d);
  virtual bool write_clipboard_image(gool::image& picture);

  // The operations of views without a platform window.
  static view_window& plain();
};

}  // namespace vks
