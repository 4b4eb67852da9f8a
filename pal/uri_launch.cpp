// URIs opened through GIO's default-application lookup, and file URIs made with GLib.
#include "pal/uri_launch.h"

#include <gio/gio.h>

#include <atomic>

namespace pal {

namespace {

bool open_with_desktop(const tool::string& uri) {
  GError* error = nullptr;
  gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return ok != FALSE;
}

std::atomic<uri_opener> installed_opener{nullptr};

}  // namespace

tool::string file_uri(const tool::string& absolute_path) {
  if (absolute_path.is_empty() || absolute_path.c_str()[0] != '/') return {};
  gchar* uri = g_filename_to_uri(absolute_path.c_str(), nullptr, nullptr);
  if (!uri) return {};
  tool::string out(uri);
  g_free(uri);
  return out;
}

bool open_uri(const tool::string& uri) {
  if (uri_opener opener = installed_opener.load()) return opener(uri);
  return open_with_desktop(uri);
}

uri_opener set_uri_opener(uri_opener opener) { return installed_opener.exchange(opener); }

}  // namespace pal
