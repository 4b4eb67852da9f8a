// pal::http: HTTP and HTTPS transfers over libcurl, standing in for the system's internet library
// (one blocking request per call, on the caller's thread), and the error numbers that a failed
// transfer leaves as a request's status.
#pragma once

#include <cstdint>
#include <utility>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace pal::http {

// Status numbers of failed transfers, as scripts see them.
enum error : int32_t {
  error_out_of_memory = 8,
  error_invalid_parameter = 87,  // a request header that cannot be sent
  error_timeout = 12002,
  error_internal = 12004,
  error_invalid_url = 12005,
  error_unrecognized_scheme = 12006,
  error_name_not_resolved = 12007,
  error_cancelled = 12017,  // the transfer was closed
  error_cannot_connect = 12029,
  error_connection_aborted = 12030,
  error_connection_reset = 12031,
  error_cert_date_invalid = 12037,
  error_cert_name_invalid = 12038,
  error_invalid_ca = 12045,  // the server's certificate authority is not trusted
  error_invalid_server_response = 12152,
  error_security_channel = 12157,
};

struct transfer_options {
  const char* verb = "GET";  // "GET", "POST", "PUT" or "DELETE"
  tool::string url;          // absolute http or https URL without credentials
  // Header names and values, in the order to send, already checked with header_is_sendable.
  tool::array<std::pair<tool::string, tool::string>> headers;
  tool::bytes body;                        // sent for every verb but GET
  tool::string user_name, password;
  tool::string proxy;  // "host:port", or empty for a direct connection
  int32_t connect_timeout_ms = 10000;
  bool no_cache = false;
  tool::string user_agent;
};

// Receives the response. Each operation answers false to stop the transfer.
class transfer_sink {
 public:
  // The status and raw header block ("HTTP/1.0 200 OK\r\nName: value\r\n…") of the final
  // response; informational responses are skipped.
  virtual bool on_response(int32_t status, tool::chars raw_headers) = 0;
  virtual bool on_body(tool::bytes chunk) = 0;
  // Polled throughout the transfer, at least once a second: true aborts it.
  virtual bool should_abort() = 0;

 protected:
  ~transfer_sink() = default;
};

// The sink stopped the transfer.
constexpr int32_t stopped = -1;

// Runs one request on the calling thread; the HTTP root must be open. Answers 0 when the
// response was read to its end, `stopped` when the sink stopped it, or an error number.
int32_t perform(const transfer_options& options, transfer_sink& sink);

// True for a header name that is an HTTP token and a value without CR, LF or NUL.
bool header_is_sendable(tool::chars name, tool::chars value);

}  // namespace pal::http
