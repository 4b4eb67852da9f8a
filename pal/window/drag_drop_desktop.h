// The desktop side of drag and drop (internal to pal/window): drop targets of windows as XDND
// destinations and drags this process starts as XDND sources, through GTK.
#pragma once

#include <cstdint>

#include "pal/window/drag_drop.h"

namespace pal::drag_detail {

class desktop_drag {
 public:
  virtual ~desktop_drag() = default;
  // The window's widget becomes a drop destination, or stops being one.
  virtual void target_registered(window_handle window, bool on) = 0;
  // Runs a drag from the window inside a nested loop until it ends.
  virtual hresult run(window_handle source_window, data_object* data, drop_source* source, uint32_t allowed,
                      uint32_t& effect) = 0;
  // The running drag's icon follows the cursor the drop source set.
  virtual void cursor_changed(const cursor_value& cursor) = 0;
};

// The GTK driver's drag and drop, made on first use; null with the headless driver.
desktop_drag* desktop();
desktop_drag* make_gtk_drag();

}  // namespace pal::drag_detail
