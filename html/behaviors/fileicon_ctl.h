// The file picture behaviours, each showing a picture as its element's foreground image:
// - "file-icon" (fileicon_ctl): the desktop's icon of an existing file or folder;
// - "shell-icon" (shellicon_ctl): the icon of a name alone, the file need not exist (".pdf");
// - "file-thumbnail" (filethumbnail_ctl): the file's thumbnail, made on a pool worker by the task
//   the platform layer starts, and applied on the view's thread in order of arrival.
// The name comes from "-filename" (attribute or custom property; empty: a TEXT element's parent's,
// then the element's text; one space: no picture) and the size from "-icon-size".
#pragma once

#include <climits>
#include <cstdint>
#include <mutex>

#include "gool/bitmap.h"
#include "html/view/ctl.h"
#include "html/view/file_thumbnail_callback.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace html::behavior {

// Size classes of "-icon-size": 0 "sys-default" (and anything else), 1 "small", 2 "large",
// 3 "x-large", 4 "xx-large".
int icon_size_class(tool::wchars setting);
// The shared icon list kind of a size class: 3, 1, 0, 2, 4.
uint32_t icon_list_kind(int size_class);

// Starts the making of a file's thumbnail of the edge (0: the small icon alone); the task calls
// the callback once, on its worker. False when it could not be started (the callback is not
// called then). Set by the platform layer; without one no thumbnail is ever made.
using thumbnail_starter = bool (*)(tool::wchars path, int edge, html::load_file_thumbnail_callback* callback);
void set_thumbnail_starter(thumbnail_starter start);
thumbnail_starter current_thumbnail_starter();

class fileicon_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::fileicon_ctl"); }
  tool::chars name() const override { return tool::chars("file-icon"); }
  // Whether the list looks at the real file (its attributes) or at the name alone.
  virtual bool reads_file() const { return true; }
  // Makes the picture of file_name at icon_size.
  virtual void load_icon(html::view* v, html::element* e);

  gool::image* foreground_image(html::view* v, html::element* e) override;
  // Writes the value as the attribute "filename" and repaints the element.
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  // The current "-filename".
  bool get_value(html::view* v, html::element* e, tool::value& out) override;

  int32_t icon_size = INT32_MIN;  // size class last used
  tool::handle<gool::bitmap> icon;
  tool::wstring file_name;  // name last used
  int32_t load_state = 255;  // 1 once a picture was asked for file_name and icon_size

 protected:
  // The element's invalid state follows whether there is a picture (set or cleared only when it
  // changes).
  void mark_validity(html::view* v, html::element* e);
};

class shellicon_ctl : public fileicon_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::shellicon_ctl"); }
  tool::chars name() const override { return tool::chars("shell-icon"); }
  bool reads_file() const override { return false; }
};

class filethumbnail_ctl : public fileicon_ctl, public html::load_file_thumbnail_callback {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::filethumbnail_ctl"); }
  tool::chars name() const override { return tool::chars("file-thumbnail"); }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  // Queues the thumbnail task and marks the element busy; the picture shown stays until it arrives.
  void load_icon(html::view* v, html::element* e) override;
  // On the task's worker: posts the picture to the view while the element is attached, else drops it.
  void on_image(tool::handle<gool::bitmap> image) override;
  // On the view's thread: shows the picture; busy goes, and invalid too when a picture came.
  bool on_thumbnail(tool::handle<gool::bitmap> image);

 private:
  std::mutex lock;  // the worker reads what attach and detach write
  tool::handle<html::view> view_;
  tool::handle<html::element> element_;
};

// Sets the makers of "file-icon", "shell-icon" and "file-thumbnail", in that order.
void register_file_icon_factories();

}  // namespace html::behavior
