// The process-wide HTTP settings that the embedding API's engine options change: the connect
// timeout (option 2), the certificate policy (option 3) and the maximum body size (option 15).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace html {

enum http_option : int {
  HTTP_OPTION_CONNECT_TIMEOUT = 2,
  HTTP_OPTION_CERTIFICATE_POLICY = 3,
  HTTP_OPTION_MAX_BODY_MIB = 15,
};

struct http_settings {
  // 1 asked the user about an untrusted certificate authority on the original platform; with
  // no such dialog here every policy fails the request.
  std::atomic<int32_t> certificate_policy{1};
  std::atomic<int32_t> connect_timeout_ms{10000};
  std::atomic<int32_t> max_body_mib{128};

  size_t max_body_bytes() const { return size_t(uint32_t(max_body_mib.load())) << 20; }

  // Applies an engine option; false for another option or a value out of range (timeouts and
  // sizes must be positive).
  bool set(int option, int64_t value);
};

http_settings& get_http_settings();

}  // namespace html
