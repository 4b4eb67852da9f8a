// html::drop_target: a window's part in drag and drop. As the window's drop target it reads what a
// drag offers into clipboard data (the probe order below, within each block's size and the limits
// on other programs' data) and hands it to the view's drag operations; as the drop source of a drag
// the window starts it ends the drag on ESC or a released button and shows the drag's cursors.
// Main thread only; the reference count is plain.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "gool/image.h"
#include "html/dom/element.h"
#include "html/view/clipboard_data.h"
#include "pal/cursor.h"
#include "pal/window/drag_drop.h"
#include "tool/handle.h"

namespace html {

// Clipboard data from a drag's data object: "HTML Format", CF_TEXT, CF_UNICODETEXT (a Unicode text
// replaces an ANSI one), "UniformResourceLocatorW" (caption from the descriptor less ".url", else
// the URL; escaped for XML), CF_HDROP (paths as URLs), "application/json". Empty when none reads.
tool::handle<html::clipboard::data> data_of_drag(pal::data_object* offered);

template <class Window>
class drop_target final : public pal::drop_target_sink, public pal::drop_source {
 public:
  explicit drop_target(Window& w) : window(w) {}
  ~drop_target() override;

  uint32_t add_ref() { return ++references; }
  // At 0 the held data goes; the window is not freed.
  uint32_t release();

  pal::hresult drag_enter(pal::data_object* data, uint32_t key_state, int x, int y, uint32_t& effect) override;
  pal::hresult drag_over(uint32_t key_state, int x, int y, uint32_t& effect) override;
  pal::hresult drag_leave() override;
  pal::hresult drop(pal::data_object* data, uint32_t key_state, int x, int y, uint32_t& effect) override;
  pal::hresult query_continue_drag(bool escape, uint32_t key_state) override;
  pal::hresult give_feedback(uint32_t effect) override;

  // Runs the drag of the data with the allowed effects (the chosen one written back; 0 when
  // cancelled): true when it dropped or was cancelled, false with the effects unchanged otherwise.
  bool do_drag_drop(html::clipboard::data* data, uint32_t& effects, html::element* source, gool::image* img,
                    gool::geom::point_t<int> hot_spot);

  uint32_t references = 0;
  uint32_t current_effect = 0;
  // Whether the element under the pointer answered a motion since the drag entered.
  bool answered_motion = false;
  gool::geom::point_t<int> last_point{0, 0};
  tool::handle<html::clipboard::data> held;
  tool::handle<html::element> source_element;
  pal::cursor_value no_drop_cursor, move_cursor, copy_cursor;

 private:
  gool::geom::point_t<int> client_point(int x, int y);
  Window& window;
};

}  // namespace html
