// Shell icons and thumbnails of files: the query, and the pool task that runs it for the
// file-thumbnail behaviour and delivers its picture once.
#pragma once

#include <atomic>

#include "gool/bitmap.h"
#include "html/view/file_thumbnail_callback.h"
#include "tool/async/task.h"
#include "tool/string.h"

namespace mswin {

// The picture of the file at the path ('/' kept, read whole) into `image`: size x size, a thumbnail
// fitted or the icon, or for size 0 the small icon alone (16 pixels at 96 per inch, scaled with the
// screen). Nothing at the path clears the image and answers true; a picture that cannot be made
// (or a size outside 0..1,024) answers false and leaves the image.
bool shell_image(tool::wchars path, int size, tool::handle<gool::bitmap>& image);

// One request of a file's picture: run on a worker of the pool of the thread that starts it, it
// delivers the picture (null on any failure) to the requester on that worker, once. A task closed
// before its body ran delivers null on the starting thread instead. The requester is held until
// the task goes, on the starting thread.
class shell_image_task : public tool::async::task {
 public:
  shell_image_task(tool::wchars path, int size, html::load_file_thumbnail_callback* requester);

  void run() override;
  void on_done() override;

  const tool::handle<html::load_file_thumbnail_callback> requester;
  const tool::wstring path;
  const int size;

 private:
  void deliver(tool::handle<gool::bitmap> image);
  std::atomic<bool> delivered{false};
};

// Makes the file-thumbnail behaviour's thumbnails with shell_image_task (set at the registration
// of the built-in behaviours).
bool start_shell_image_task(tool::wchars path, int size, html::load_file_thumbnail_callback* requester);

}  // namespace mswin
