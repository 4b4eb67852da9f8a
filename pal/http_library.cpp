// The HTTP library's global set-up over libcurl.
#include "pal/http_library.h"

#include <curl/curl.h>

namespace pal {

bool http_library_open() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

void http_library_close() { curl_global_cleanup(); }

}  // namespace pal
