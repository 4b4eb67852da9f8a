// The process's HTTP globals, built at start-up: the user-agent text and the HTTP root, which the
// first network request opens and which is closed once at exit, only when it was opened.
#pragma once

#include "tool/string.h"

namespace html {

// "velkin <version>; <system name>; <publisher host>)", composed on the first call.
tool::string user_agent();

// Opens the HTTP root when it is not open yet; true when it is open. Thread-safe.
bool open_http_root();

}  // namespace html
