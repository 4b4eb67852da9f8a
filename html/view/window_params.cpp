// Window creation parameters: the type's style pair.
#include "html/view/window_params.h"

#include "html/view/view.h"

namespace html {

window_params::window_params(int32_t window_type) : type(window_type) { apply_type_styles(); }

void window_params::apply_type_styles() {
  struct row {
    int32_t type;
    uint32_t style, ex_style;
  };
  static const row rows[] = {
      {window_popup, 0x80000000u, 0x8u},       // WS_POPUP; WS_EX_TOPMOST
      {window_tool, 0xCF0000u, 0x180u},        // WS_OVERLAPPEDWINDOW; TOOLWINDOW, WINDOWEDGE
      {window_child, 0x40000000u, 0x200u},     // WS_CHILD; WS_EX_CLIENTEDGE
      {window_frame, 0xCF0000u, 0x40100u},     // WS_OVERLAPPEDWINDOW; APPWINDOW, WINDOWEDGE
      {window_dialog, 0x80CC0000u, 0x101u},    // POPUP, CAPTION, SYSMENU, THICKFRAME; DLGMODALFRAME,
                                               // WINDOWEDGE
  };
  style = ex_style = 0;
  for (const row& r : rows)
    if (r.type == type) {
      style = r.style;
      ex_style = r.ex_style;
    }
}

}  // namespace html
