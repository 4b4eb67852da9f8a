// File thumbnails and icons over GIO: the file's information names its cached thumbnail (with
// whether it still matches the file) and its content type, whose icon comes from the thread's own
// GtkIconTheme. GTK objects of the UI thread are never used: the query runs on pool threads.
#include "pal/shell_image.h"

#include <gtk/gtk.h>

#include "pal/pixbuf_pixels.h"

namespace pal {

namespace {

// The icon theme of the calling thread, made at its first query and released when the thread ends.
struct thread_theme {
  GtkIconTheme* theme = nullptr;
  ~thread_theme() {
    if (theme) g_object_unref(theme);
  }
};

GtkIconTheme* own_theme() {
  thread_local thread_theme t;
  if (!t.theme) {
    t.theme = gtk_icon_theme_new();
    if (t.theme) gtk_icon_theme_set_custom_theme(t.theme, "Adwaita");
  }
  return t.theme;
}

// The cached thumbnail scaled to fit edge x edge; false when there is none, it was made of an older
// version of the file, or it is too large to be a thumbnail.
bool thumbnail(GFileInfo* info, int edge, decoded_picture& out) {
  const char* path = g_file_info_get_attribute_byte_string(info, G_FILE_ATTRIBUTE_THUMBNAIL_PATH);
  if (!path) return false;
  if (g_file_info_has_attribute(info, G_FILE_ATTRIBUTE_THUMBNAIL_IS_VALID) &&
      !g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_THUMBNAIL_IS_VALID))
    return false;
  int width = 0, height = 0;
  if (!gdk_pixbuf_get_file_info(path, &width, &height) || width <= 0 || height <= 0 ||
      width > shell_thumbnail_max_side || height > shell_thumbnail_max_side)
    return false;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file_at_scale(path, edge, edge, TRUE, nullptr);
  bool ok = premultiplied_pixels(pb, out);
  if (pb) g_object_unref(pb);
  return ok;
}

// The icon of the file's content type (the file's own icon when the type has none) at edge x edge.
bool icon(GFileInfo* info, int edge, decoded_picture& out) {
  GIcon* gicon = nullptr;
  if (const char* type = g_file_info_get_attribute_string(info, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE))
    gicon = g_content_type_get_icon(type);
  if (!gicon) {
    GObject* own = g_file_info_get_attribute_object(info, G_FILE_ATTRIBUTE_STANDARD_ICON);
    if (own && G_IS_ICON(own)) gicon = G_ICON(g_object_ref(own));
  }
  GtkIconTheme* theme = own_theme();
  if (!gicon || !theme) {
    if (gicon) g_object_unref(gicon);
    return false;
  }
  GtkIconInfo* found = gtk_icon_theme_lookup_by_gicon(theme, gicon, edge, GTK_ICON_LOOKUP_FORCE_SIZE);
  g_object_unref(gicon);
  if (!found) return false;
  GdkPixbuf* pb = gtk_icon_info_load_icon(found, nullptr);
  g_object_unref(found);
  bool ok = premultiplied_pixels(pb, out);
  if (pb) g_object_unref(pb);
  return ok;
}

}  // namespace

shell_image_result shell_image(const std::string& utf8_path, int edge, shell_image_kind kind, decoded_picture& out) {
  out = {};
  // A NUL would cut the path short and name another file.
  if (utf8_path.empty() || utf8_path.find('\0') != std::string::npos) return shell_image_result::no_item;
  if (edge < 1 || edge > shell_image_max_edge) return shell_image_result::failed;
  GFile* file = g_file_new_for_path(utf8_path.c_str());
  GFileInfo* info = g_file_query_info(
      file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE "," G_FILE_ATTRIBUTE_STANDARD_ICON "," G_FILE_ATTRIBUTE_THUMBNAIL_PATH
            "," G_FILE_ATTRIBUTE_THUMBNAIL_IS_VALID,
      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  g_object_unref(file);
  if (!info) return shell_image_result::no_item;
  bool ok = (kind != shell_image_kind::icon && thumbnail(info, edge, out)) ||
            (kind != shell_image_kind::cached_thumbnail && icon(info, edge, out));
  g_object_unref(info);
  if (!ok) out = {};
  return ok ? shell_image_result::made : shell_image_result::failed;
}

}  // namespace pal
