// The element slots that read and change what the view shows of an element: boxes, scrolling,
// repainting, the mouse capture, the window that shows it, popups and intrinsic sizes.
#pragma once

#include "velkin.h"

namespace api {

int32_t get_element_location(HELEMENT he, RECT* location, uint32_t areas);
int32_t scroll_to_view(HELEMENT he, uint32_t flags);
int32_t update_element(HELEMENT he, uint32_t render_now);
int32_t refresh_element_area(HELEMENT he, const RECT* rc);
int32_t set_capture(HELEMENT he);
int32_t release_capture(HELEMENT he);
int32_t get_element_hwnd(HELEMENT he, HWINDOW* out, uint32_t root_window);
int32_t show_popup(HELEMENT popup, HELEMENT anchor, uint32_t placement);
int32_t show_popup_at(HELEMENT popup, POINT pos, uint32_t placement);
int32_t hide_popup(HELEMENT he);
int32_t get_scroll_info(HELEMENT he, POINT* scroll_pos, RECT* view_rect, SIZE* content_size);
int32_t set_scroll_pos(HELEMENT he, POINT scroll_pos, uint32_t smooth);
int32_t get_element_intrinsic_width(HELEMENT he, int32_t* min_width, int32_t* max_width);
int32_t get_element_intrinsic_height(HELEMENT he, int32_t width, int32_t* height);
int32_t is_element_visible(HELEMENT he, uint32_t* visible);
int32_t is_element_enabled(HELEMENT he, uint32_t* enabled);

}  // namespace api
