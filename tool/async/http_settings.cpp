// The HTTP settings record.
#include "tool/async/http_settings.h"

namespace html {

bool http_settings::set(int option, int64_t value) {
  switch (option) {
    case HTTP_OPTION_CONNECT_TIMEOUT:
      if (value <= 0 || value > INT32_MAX) return false;
      connect_timeout_ms = int32_t(value);
      return true;
    case HTTP_OPTION_CERTIFICATE_POLICY:
      if (value < INT32_MIN || value > INT32_MAX) return false;
      certificate_policy = int32_t(value);
      return true;
    case HTTP_OPTION_MAX_BODY_MIB:
      if (value <= 0 || value > INT32_MAX) return false;
      max_body_mib = int32_t(value);
      return true;
    default:
      return false;
  }
}

http_settings& get_http_settings() {
  static http_settings settings;
  return settings;
}

}  // namespace html
