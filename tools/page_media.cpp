// The dump tools' window media variables, written as a platform window writes its own.
#include "tools/page_media.h"

#include "gool/application.h"
#include "html/view/view.h"
#include "mswin/window_media.h"
#include "tool/async/os_version.h"

namespace page_media {

void set_window_media(html::view* v, int width, int height, int ppi, media_type type) {
  if (!v) return;
  v->media_type = tool::wstring(type == media_type::print ? u"print" : u"screen");
  v->update_media_variables();
  mswin::window_media_inputs in;
  in.window = {width, height};
  in.full_screen = in.window;
  in.work_area = in.window;
  in.ppi = {ppi, ppi};
  in.ppcm = {mswin::pixels_per_cm(width, 0, ppi), mswin::pixels_per_cm(height, 0, ppi)};
  in.os = tool::os_name();
  // The layer the process variables already name: a window answers its own backend's code.
  tool::value layer;
  if (v->variable(tool::chars("graphics-layer"), layer) && layer.is_int()) in.graphics_layer = layer.get_int();
  gool::application* app = v->graphics_application();
  in.supports_filters = app && app->supports_filters();
  in.supports_printing = app && app->supports_printing();
  mswin::write_window_media_vars(v->media_vars_of(), in);
}

}  // namespace page_media
