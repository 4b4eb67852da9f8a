// The shell query of a file's picture over the window layer's shell images, and its pool task.
#include "mswin/shell_image.h"

#include <cstring>
#include <string>

#include "mswin/system_metrics.h"
#include "pal/display.h"
#include "pal/shell_image.h"
#include "tool/utf8.h"

namespace mswin {

bool shell_image(tool::wchars path, int size, tool::handle<gool::bitmap>& image) {
  if (size < 0 || size > pal::shell_image_max_edge) return false;
  // The small icon follows the screen's resolution, as the small-icon metric does.
  const bool icon_only = size == 0;
  const int edge = icon_only ? scaled_metric(SM_CXSMICON, pal::display().resolution().x) : size;
  tool::string utf8 = tool::to_utf8(path);
  pal::decoded_picture picture;
  switch (pal::shell_image(std::string(utf8.c_str(), utf8.size()), edge, icon_only, picture)) {
    case pal::shell_image_result::no_item: image = nullptr; return true;
    case pal::shell_image_result::failed: return false;
    case pal::shell_image_result::made: break;
  }
  tool::handle<gool::bitmap> b(new gool::bitmap({picture.width, picture.height}, true, false));
  if (!b->pixel_array().try_size(ptrdiff_t(picture.pixels.size()))) return false;
  std::memcpy(b->pixel_array().head(), picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
  image = b;
  return true;
}

shell_image_task::shell_image_task(tool::wchars path, int size, html::load_file_thumbnail_callback* requester)
    : requester(requester), path(path), size(size) {}

void shell_image_task::run() {
  tool::handle<gool::bitmap> image;
  try {
    if (!shell_image(path.view(), size, image)) image = nullptr;
  } catch (...) {
    image = nullptr;  // every failure delivers null
  }
  deliver(image);
}

void shell_image_task::on_done() {
  if (cancelled()) deliver(nullptr);
}

void shell_image_task::deliver(tool::handle<gool::bitmap> image) {
  if (delivered.exchange(true) || !requester) return;
  // Nothing may leave a pool thread: what the requester throws ends here.
  try {
    requester->on_image(image);
  } catch (...) {
  }
}

bool start_shell_image_task(tool::wchars path, int size, html::load_file_thumbnail_callback* requester) {
  tool::handle<shell_image_task> t(new shell_image_task(path, size, requester));
  return t->start();
}

}  // namespace mswin
