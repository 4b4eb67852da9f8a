// Opening a URI with the desktop's default application for it (in place of the shell's "open"
// verb). Nothing here runs a command line: the URI goes to GIO's handler lookup as it is.
#pragma once

#include "tool/string.h"

namespace pal {

// The "file://" URI of an absolute path, its bytes percent-escaped; empty for a relative path.
tool::string file_uri(const tool::string& absolute_path);

// Opens the URI with its default handler (g_app_info_launch_default_for_uri); false when no
// handler takes it or the launch fails.
bool open_uri(const tool::string& uri);

// Tests replace what opens URIs with a recorder; null restores the desktop's handler. Answers
// the opener it replaces.
using uri_opener = bool (*)(const tool::string& uri);
uri_opener set_uri_opener(uri_opener opener);

}  // namespace pal
