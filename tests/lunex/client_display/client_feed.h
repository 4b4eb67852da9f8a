// The feed the packaged client's display test and its start-up benchmark serve: three posts, each
// with a picture the loopback server answers; the second's text links to a route the client does
// not have. Both must show the same first page, so they share it.
#pragma once

#include <string>

#include "tests/lunex/client_display/loopback_server.h"

namespace client_feed {

// Writes each post's picture into `folder` (which must exist), routes it at GET /images/NAME of
// `server` and gives the feed's JSON text, the pictures named under `base` (the server's URL).
std::string serve_posts(loopback::server& server, const std::string& base, const std::string& folder);

}  // namespace client_feed
