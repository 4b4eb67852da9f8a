// The HTTP transfer of one request over the platform's HTTP layer.
#include "tool/async/http_task.h"

#include "pal/http.h"
#include "tool/async/http_globals.h"
#include "tool/async/http_settings.h"
#include "tool/async/internet.h"
#include "tool/async/response_headers.h"

namespace html {

namespace {

constexpr int max_redirects = 5;

// The effective port of a URL: the one written, else its scheme's default.
int port_of(const tool::url& u) { return u.port ? u.port : u.default_port; }

bool same_origin(const tool::url& a, const tool::url& b) {
  return a.scheme == b.scheme && a.host == b.host && port_of(a) == port_of(b);
}

void remove_header(header_map& h, tool::chars name) {
  while (const tool::string* v = find_header(h, name)) {
    for (const auto& p : h)
      if (&p.value == v) {
        h.remove(tool::string(p.key));
        break;
      }
  }
}

// What the sink saw of one attempt.
struct attempt : pal::http::transfer_sink {
  enum outcome { read_to_end, redirect, redirect_limit, refused, pump_gone, too_large, taken_over };

  attempt(task* t, request* r, int redirects, size_t max)
      : owner(t), req(r), redirects_so_far(redirects), max_size(max) {}

  bool on_response(int32_t code, tool::chars raw) override {
    std::lock_guard<std::mutex> guard(req->transfer_lock());
    if (req->taken_over()) {
      what = taken_over;
      return false;
    }
    responded = true;
    status = code;
    header_map h;
    split_response_headers(raw, h);
    if (code >= 301 && code <= 303) {
      if (redirects_so_far >= max_redirects) {
        what = redirect_limit;
        return false;
      }
      const tool::string* loc = find_header(h, "Location");
      if (loc && !loc->is_empty()) {
        location = *loc;
        what = redirect;
        return false;
      }
    }
    if (const tool::string* ct = find_header(h, "Content-Type")) {
      if (!req->accept_content_type(ct->view())) {
        what = refused;
        return false;
      }
    }
    if (const tool::string* cl = find_header(h, "Content-Length")) {
      tool::chars t = cl->view().trim();
      uint32_t n = 0;
      if (t.parse_uint(n) && n <= uint32_t(INT32_MAX)) req->expected_length = int32_t(n);
    }
    if (const tool::string* ce = find_header(h, "Content-Encoding")) encoding = *ce;
    req->response_headers = h;
    req->data.clear();
    return true;
  }

  bool on_body(tool::bytes chunk) override {
    std::lock_guard<std::mutex> guard(req->transfer_lock());
    if (req->taken_over()) {
      what = taken_over;
      return false;
    }
    if (!req->pump_open()) {
      what = pump_gone;
      return false;
    }
    size_t have = req->data.size();
    size_t room = max_size > have ? max_size - have : 0;
    if (chunk.length > room) {
      if (room) req->append_data(chunk.sub(0, room));
      what = too_large;
      return false;
    }
    req->append_data(chunk);
    return true;
  }

  bool should_abort() override {
    if (owner->aborted()) return true;
    if (req->taken_over()) {
      what = taken_over;
      return true;
    }
    if (!req->pump_open()) {
      what = pump_gone;
      return true;
    }
    return false;
  }

  task* owner;
  request* req;
  int redirects_so_far;
  size_t max_size;
  outcome what = read_to_end;
  bool responded = false;
  int32_t status = 0;
  tool::string location;
  tool::string encoding;
};

const char* verb_of(int32_t method) {
  switch (method) {
    case METHOD_POST:
      return "POST";
    case METHOD_PUT:
      return "PUT";
    case METHOD_DELETE:
      return "DELETE";
    default:
      return "GET";
  }
}

}  // namespace

task::task(request* r) : req(r) {}

void task::close() {
  abort_flag.store(true, std::memory_order_release);
  tool::async::task::close();
}

void task::on_done() {
  if (!ran.load(std::memory_order_acquire) && !req->is_done())
    req->transfer_failed(pal::http::error_cancelled);
}

void task::run() {
  ran.store(true, std::memory_order_release);
  request* r = req;
  const http_settings& settings = get_http_settings();
  const size_t max_size = settings.max_body_bytes();

  // Per-attempt state: redirects may change the method, the body, the headers and the
  // credentials, never the request's own fields.
  const char* verb = verb_of(r->method);
  tool::array<tool::byte> body;
  header_map headers;
  tool::url target;
  {
    std::lock_guard<std::mutex> guard(r->transfer_lock());
    if (r->taken_over()) return;  // completed from script before it started
    r->build_send_data();
    if (r->method == METHOD_POST || r->method == METHOD_PUT || r->method == METHOD_DELETE)
      body.append(r->data.head(), r->data.size());
    headers = r->request_headers;
    target = r->target_url();
  }
  // Header names and values come from script: anything that could split the header block
  // fails the request before a connection is made.
  for (const auto& p : headers) {
    if (!pal::http::header_is_sendable(p.key.view(), p.value.view())) {
      r->transfer_failed(pal::http::error_invalid_parameter);
      return;
    }
  }
  bool credentials_dropped = false;

  for (int redirects = 0;; ++redirects) {
    if (target.host.is_empty()) {
      r->transfer_failed(0);
      return;
    }
    pal::http::transfer_options o;
    o.verb = verb;
    bool secure = target.scheme == "https";
    tool::string host = target.host;
    if (host.view().index_of(':') >= 0) host = tool::string("[") + host + "]";
    tool::string path = target.path_and_query();
    if (path.is_empty() || path[0] != '/') path = "/" + path;
    int port = port_of(target);
    o.url = tool::string(secure ? "https://" : "http://") + host +
            (port > 0 ? tool::string::format(":%d", port) : tool::string()) + path;
    for (const auto& p : headers) o.headers.push({p.key, p.value});
    o.body = body;
    if (!credentials_dropped) {
      // The URL's own credentials first; otherwise those the request was given.
      bool from_url = !target.user_name.is_empty();
      o.user_name = from_url ? target.user_name : r->user_name;
      o.password = from_url ? target.password : r->password;
    }
    if (!r->proxy_host.is_empty() && r->proxy_port != LENGTH_UNSET)
      o.proxy = r->proxy_host + tool::string::format(":%d", r->proxy_port);
    o.connect_timeout_ms = settings.connect_timeout_ms.load();
    o.no_cache = tri_is_set(r->no_cache);
    o.user_agent = user_agent();

    attempt a(this, r, redirects, max_size);
    int32_t rc = pal::http::perform(o, a);

    switch (a.what) {
      case attempt::redirect: {
        tool::string from = target.to_string(true);
        tool::string next = combine_url(from.view(), a.location.view());
        {
          std::lock_guard<std::mutex> guard(r->transfer_lock());
          if (r->taken_over()) return;
          r->final_url = next;
        }
        tool::url to(next.view());
        if (!same_origin(target, to)) {
          // Credentials and cookies never follow a redirect to another origin.
          remove_header(headers, "Authorization");
          remove_header(headers, "Proxy-Authorization");
          remove_header(headers, "Cookie");
          credentials_dropped = true;
        }
        if (a.status == 303) {
          verb = "GET";
          body.clear();
          remove_header(headers, "Content-Type");
          remove_header(headers, "Content-Length");
        }
        target = to;
        continue;
      }
      case attempt::redirect_limit:
        r->transfer_done(a.status);
        return;
      case attempt::refused:
      case attempt::pump_gone:
        r->transfer_failed(a.status);
        return;
      case attempt::taken_over:
        return;  // script completed the request; the transfer leaves it alone
      case attempt::read_to_end:
      case attempt::too_large:
        break;
    }
    if (!a.responded) {
      r->transfer_failed(rc == pal::http::stopped || rc == 0 ? pal::http::error_internal : rc);
      return;
    }
    int32_t status = a.status;
    if (rc != 0 && rc != pal::http::stopped) status = rc;  // a read error ends the body
    bool too_large = a.what == attempt::too_large;
    {
      std::lock_guard<std::mutex> guard(r->transfer_lock());
      if (r->taken_over()) return;
      r->append_data(tool::bytes());  // the final progress notice carries the full size
      if (decode_content(a.encoding.view(), r->data, max_size) == decode_result::over_limit)
        too_large = true;
    }
    // A body cut at the maximum size is incomplete: the request fails, keeping status and bytes.
    if (too_large)
      r->transfer_failed(status);
    else
      r->transfer_done(status);
    return;
  }
}

}  // namespace html
