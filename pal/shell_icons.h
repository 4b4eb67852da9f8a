// pal::shell_icon_list: stands in for the shell's system image list of one size kind: file names
// resolve to icons (the content type of the name, or a real file's own icon; "." and ".." are
// folders), which load as pictures from the Adwaita icon theme at the kind's size. Needs no display.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "pal/image_decoder.h"

typedef struct _GtkIconTheme GtkIconTheme;
typedef struct _GIcon GIcon;

namespace pal {

class shell_icon_list {
 public:
  // Kinds: 0 large (32), 1 small (16), 2 extra large (48), 3 system small (16), 4 jumbo (256).
  explicit shell_icon_list(int kind);
  ~shell_icon_list();
  shell_icon_list(const shell_icon_list&) = delete;
  shell_icon_list& operator=(const shell_icon_list&) = delete;

  static int size_of_kind(int kind);
  bool valid() const { return theme != nullptr; }
  int icon_size() const { return size; }
  // The index of the name's icon in this list (added on first sight); -1 when there is none.
  // With real_file the file's own icon is asked first; a missing file falls back to the name.
  int icon_index(const std::string& utf8_name, bool real_file);
  // The icon at the list's size, premultiplied; false when the theme has no picture for it.
  bool picture(int index, decoded_picture& out);

 private:
  int size = 16;
  GtkIconTheme* theme = nullptr;
  std::vector<GIcon*> icons;
  std::mutex guard;
};

}  // namespace pal
