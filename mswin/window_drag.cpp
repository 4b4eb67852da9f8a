// The window's drags: do_drag runs the drop state's drag with the view's drag-in-progress flag
// set, so the view's mouse handling stands aside; the flag is restored however the drag ends.
#include "mswin/clipboard_access.h"
#include "mswin/drop_target.h"
#include "mswin/window.h"

namespace mswin {

html::drop_target<window>& window::drop_state() {
  if (!drop) {
    // The desktop's HTML and picture targets need the engine's codecs, both ways.
    html::clipboard::install_clipboard_codecs();
    drop = std::make_unique<html::drop_target<window>>(*this);
  }
  return *drop;
}

bool window::do_drag(html::clipboard::data* data, uint32_t& modes, html::element* source, gool::image* img,
                     gool::geom::point_t<int> hot_spot) {
  struct in_progress {
    html::view& v;
    bool was;
    explicit in_progress(html::view& view) : v(view), was(view.drag_in_progress) { view.drag_in_progress = true; }
    ~in_progress() { v.drag_in_progress = was; }
  } flag(*this);
  tool::handle<html::view> hold(this);
  return drop_state().do_drag_drop(data, modes, source, img, hot_spot);
}

}  // namespace mswin
