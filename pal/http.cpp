// HTTP transfers over blocking libcurl easy handles.
#include "pal/http.h"

#include <curl/curl.h>

#include <string>

namespace pal::http {

namespace {

// Larger header blocks are refused rather than collected without bound.
constexpr size_t max_header_block = 1 << 20;

struct context {
  transfer_sink* sink;
  std::string headers;
  bool response_seen = false;
  bool sink_stopped = false;
  bool headers_too_large = false;
  CURL* easy;
};

size_t on_header(char* p, size_t size, size_t n, void* user) {
  auto* c = static_cast<context*>(user);
  size_t len = size * n;
  if (c->response_seen) return len;  // trailers
  if (c->headers.size() + len > max_header_block) {
    c->headers_too_large = true;
    return 0;
  }
  c->headers.append(p, len);
  bool blank = (len == 2 && p[0] == '\r' && p[1] == '\n') || (len == 1 && p[0] == '\n');
  if (!blank) return len;
  long code = 0;
  curl_easy_getinfo(c->easy, CURLINFO_RESPONSE_CODE, &code);
  if (code >= 100 && code < 200) {  // an interim response: the real one follows
    c->headers.clear();
    return len;
  }
  c->response_seen = true;
  int32_t status = code > 0 && code < 1000 ? int32_t(code) : 404;
  if (!c->sink->on_response(status, tool::chars(c->headers.data(), c->headers.size()))) {
    c->sink_stopped = true;
    return 0;
  }
  return len;
}

size_t on_write(char* p, size_t size, size_t n, void* user) {
  auto* c = static_cast<context*>(user);
  size_t len = size * n;
  if (!c->sink->on_body(tool::bytes(reinterpret_cast<const tool::byte*>(p), len))) {
    c->sink_stopped = true;
    return 0;
  }
  return len;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* c = static_cast<context*>(user);
  return c->sink->should_abort() ? 1 : 0;
}

int32_t map_error(CURLcode rc, CURL* easy) {
  switch (rc) {
    case CURLE_OK:
      return 0;
    case CURLE_OUT_OF_MEMORY:
      return error_out_of_memory;
    case CURLE_OPERATION_TIMEDOUT:
      return error_timeout;
    case CURLE_URL_MALFORMAT:
      return error_invalid_url;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return error_unrecognized_scheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return error_name_not_resolved;
    case CURLE_COULDNT_CONNECT:
      return error_cannot_connect;
    case CURLE_ABORTED_BY_CALLBACK:
      return error_cancelled;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return error_connection_aborted;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return error_connection_reset;
    case CURLE_WEIRD_SERVER_REPLY:
      return error_invalid_server_response;
    case CURLE_SSL_CONNECT_ERROR:
      return error_security_channel;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: {
      long verify = 0;
      curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
      if (verify == 9 || verify == 10) return error_cert_date_invalid;  // not yet / no longer valid
      if (verify == 0 && rc == CURLE_PEER_FAILED_VERIFICATION) return error_cert_name_invalid;
      return error_invalid_ca;
    }
    default:
      return error_internal;
  }
}

bool is_token_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  for (const char* p = "!#$%&'*+-.^_`|~"; *p; ++p)
    if (*p == c) return true;
  return false;
}

}  // namespace

bool header_is_sendable(tool::chars name, tool::chars value) {
  if (name.empty()) return false;
  for (char c : name)
    if (!is_token_char(c)) return false;
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

int32_t perform(const transfer_options& o, transfer_sink& sink) {
  CURL* easy = curl_easy_init();
  if (!easy) return error_out_of_memory;
  context c{&sink, {}, false, false, false, easy};

  curl_slist* headers = nullptr;
  bool header_failed = false;
  auto add_header = [&](const std::string& line) {
    curl_slist* next = curl_slist_append(headers, line.c_str());
    if (!next) header_failed = true;
    else headers = next;
  };
  for (const auto& [name, value] : o.headers) {
    // curl drops a header written "Name:" with nothing after it; "Name;" sends it empty.
    std::string line(name.c_str(), name.length());
    if (value.is_empty())
      line += ';';
    else
      line += ": " + std::string(value.c_str(), value.length());
    add_header(line);
  }
  if (o.no_cache) add_header("Pragma: no-cache");

  std::string url(o.url.c_str(), o.url.length());
  std::string proxy = o.proxy.is_empty() ? std::string() : "http://" + std::string(o.proxy.c_str());
  std::string agent(o.user_agent.c_str(), o.user_agent.length());
  std::string user(o.user_name.c_str(), o.user_name.length());
  std::string pass(o.password.c_str(), o.password.length());
  bool is_get = std::string(o.verb) == "GET";

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(o.connect_timeout_ms > 0 ? o.connect_timeout_ms : 0));
  // An empty proxy means a direct connection; the environment's proxy settings are not read.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
  if (!user.empty() || !pass.empty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, pass.c_str());
  }
  if (is_get) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(o.body.length));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, o.body.length ? reinterpret_cast<const char*>(o.body.start) : "");
    if (std::string(o.verb) != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, o.verb);
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &c);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &c);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &c);

  int32_t result = error_out_of_memory;
  if (!header_failed) {
    CURLcode rc = curl_easy_perform(easy);
    if (c.sink_stopped)
      result = stopped;
    else if (c.headers_too_large)
      result = error_invalid_server_response;
    else
      result = map_error(rc, easy);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return result;
}

}  // namespace pal::http
