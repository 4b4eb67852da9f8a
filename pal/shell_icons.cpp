// Shell file icons over GIO (content types, file information) and a GtkIconTheme of our own.
#include "pal/shell_icons.h"

#include <gtk/gtk.h>

#include "pal/pixbuf_pixels.h"

namespace pal {

int shell_icon_list::size_of_kind(int kind) {
  static const int sizes[5] = {32, 16, 48, 16, 256};
  return kind >= 0 && kind < 5 ? sizes[kind] : 16;
}

shell_icon_list::shell_icon_list(int kind) : size(size_of_kind(kind)) {
  theme = gtk_icon_theme_new();
  if (theme) gtk_icon_theme_set_custom_theme(theme, "Adwaita");
}

shell_icon_list::~shell_icon_list() {
  for (GIcon* i : icons) g_object_unref(i);
  if (theme) g_object_unref(theme);
}

namespace {
// The icon GIO gives the name's content type; "." and ".." are folders.
GIcon* icon_of_name(const std::string& name) {
  if (name == "." || name == "..") return g_content_type_get_icon("inode/directory");
  gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, nullptr);
  GIcon* icon = type ? g_content_type_get_icon(type) : nullptr;
  g_free(type);
  return icon;
}

GIcon* icon_of_file(const std::string& name) {
  GFile* file = g_file_new_for_path(name.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE,
                                      nullptr, nullptr);
  GIcon* icon = nullptr;
  if (info) {
    icon = g_file_info_get_icon(info);
    if (icon) g_object_ref(icon);
    g_object_unref(info);
  }
  g_object_unref(file);
  return icon;
}
}  // namespace

int shell_icon_list::icon_index(const std::string& utf8_name, bool real_file) {
  if (!theme) return -1;
  GIcon* icon = real_file ? icon_of_file(utf8_name) : nullptr;
  if (!icon) icon = icon_of_name(utf8_name);
  if (!icon) return -1;
  std::lock_guard<std::mutex> lock(guard);
  for (size_t i = 0; i < icons.size(); ++i)
    if (g_icon_equal(icons[i], icon)) {
      g_object_unref(icon);
      return int(i);
    }
  icons.push_back(icon);
  return int(icons.size() - 1);
}

bool shell_icon_list::picture(int index, decoded_picture& out) {
  std::lock_guard<std::mutex> lock(guard);
  if (!theme || index < 0 || size_t(index) >= icons.size()) return false;
  GtkIconInfo* info =
      gtk_icon_theme_lookup_by_gicon(theme, icons[size_t(index)], size, GTK_ICON_LOOKUP_FORCE_SIZE);
  if (!info) return false;
  GdkPixbuf* pb = gtk_icon_info_load_icon(info, nullptr);
  g_object_unref(info);
  if (!pb) return false;
  bool ok = premultiplied_pixels(pb, out);
  g_object_unref(pb);
  return ok;
}

}  // namespace pal
