// The wallpaper over GSettings: the schema is looked up first, so that a system without it
// answers "no setting" instead of GLib aborting on an unknown schema.
#include "pal/wallpaper.h"

#include <gio/gio.h>

namespace pal {

namespace {

constexpr const char* background_schema = "org.gnome.desktop.background";
constexpr const char* picture_key = "picture-uri";

// The background settings, or null when the schema or its key is missing.
GSettings* background_settings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, background_schema, TRUE);
  if (!schema) return nullptr;
  GSettings* settings = nullptr;
  if (g_settings_schema_has_key(schema, picture_key)) settings = g_settings_new_full(schema, nullptr, nullptr);
  g_settings_schema_unref(schema);
  return settings;
}

}  // namespace

bool desktop_wallpaper(tool::string& path) {
  GSettings* settings = background_settings();
  if (!settings) return false;
  gchar* uri = g_settings_get_string(settings, picture_key);
  gchar* file = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
  path = tool::string(tool::chars(file ? file : uri ? uri : ""));
  g_free(file);
  g_free(uri);
  g_object_unref(settings);
  return true;
}

bool set_desktop_wallpaper(const tool::string& path) {
  GSettings* settings = background_settings();
  if (!settings) return false;
  GFile* file = g_file_new_for_path(path.c_str());
  gchar* uri = g_file_get_uri(file);
  bool written = uri && g_settings_set_string(settings, picture_key, uri);
  if (written) g_settings_sync();
  g_free(uri);
  g_object_unref(file);
  g_object_unref(settings);
  return written;
}

}  // namespace pal
