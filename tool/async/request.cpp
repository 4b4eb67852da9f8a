// Requests: completion from any thread, delivery through the pump, progress notices, callbacks,
// URLs and the content-type check.
#include "tool/async/request.h"

#include "tool/async/clock.h"
#include "tool/async/pump.h"
#include "tool/wildcard.h"

namespace html {

using tool::critical_section;
using tool::handle;

request::request(tool::chars u, int32_t type)
    : url(u), data_type(type), start_time(tool::async::ms_clock()) {}

request::~request() {
  // Leaves the pending list and makes weak handles read null before any part of the request is
  // gone, so that a pump walking its list under the lock never meets a dying request.
  critical_section::lock guard(request_pump_lock());
  if (owner) owner->remove_request(this);
  drop_proxy();
  tag = 0;
}

pump* request::get_pump() const {
  critical_section::lock guard(request_pump_lock());
  return owner;
}

bool request::pump_open() const {
  critical_section::lock guard(request_pump_lock());
  return owner && owner->is_open();
}

void request::detach_from_pump() {
  critical_section::lock guard(request_pump_lock());
  if (owner) owner->remove_request(this);
}

void request::add_callback(std::function<bool(request*)> fn) {
  handle<request_callback> cb = new request_callback();
  cb->fn = std::move(fn);
  cb->next = callbacks;
  callbacks = cb;
}

void request::add_progress_callback(std::function<bool(request*, size_t, size_t)> fn) {
  handle<request_progress_callback> cb = new request_progress_callback();
  cb->fn = std::move(fn);
  cb->next = progress_callbacks;
  progress_callbacks = cb;
  has_progress_callbacks.store(true, std::memory_order_release);
}

void request::finish(int32_t s, bool success) {
  critical_section::lock guard(request_pump_lock());
  // A request is finished once: a late completion (the transfer ending after an unload completed
  // the request) changes neither its status nor its data's verdict, and delivers nothing again.
  if (is_done()) return;
  status = s;
  succeeded = success ? 1 : 0;
  done_flag.exchange(1, std::memory_order_acq_rel);
  if (!owner) return;
  handle<request> self(this);
  owner->post(
      [self] {
        // The pump is read again on its own thread: a request detached meanwhile is not
        // delivered.
        if (pump* p = self->get_pump()) {
          handle<request> h = self;
          p->deliver(h);
        }
        return true;
      },
      false);
}

void request::done(int32_t s) { finish(s, status_succeeds(s)); }

void request::complete(int32_t s) { finish(s, false); }

bool request::complete_from_script(int32_t s, bool as_done, const tool::array<tool::byte>* body,
                                   tool::chars type) {
  // Raised before the lock is taken: a transfer waiting for the lock stops as soon as it has it.
  taken.store(true, std::memory_order_release);
  std::lock_guard<std::mutex> guard(transfer_mutex);
  if (is_done()) return false;
  if (body) {
    data = *body;
    received_bytes.store(data.size(), std::memory_order_seq_cst);
    charset.clear();
    accept_content_type(type);
  }
  finish(s, as_done && status_succeeds(s));
  return true;
}

void request::transfer_done(int32_t s) {
  std::lock_guard<std::mutex> guard(transfer_mutex);
  if (!taken_over()) done(s);
}

void request::transfer_failed(int32_t s) {
  std::lock_guard<std::mutex> guard(transfer_mutex);
  if (!taken_over()) complete(s);
}

void request::append_data(tool::bytes chunk) {
  if (chunk.length) {
    data.append(chunk);
    received_bytes.store(data.size(), std::memory_order_seq_cst);
  }
  post_progress(data.size());
}

void request::post_progress(size_t size) {
  critical_section::lock guard(request_pump_lock());
  // A notice is marked pending only when one is posted, so callbacks added late still get one.
  if (!owner || !has_progress_callbacks.load(std::memory_order_acquire)) return;
  if (progress_pending.exchange(1, std::memory_order_seq_cst)) return;
  size_t total = expected_length == LENGTH_UNSET || expected_length < 0 ? 0 : size_t(expected_length);
  handle<request> self(this);
  owner->post(
      [self, size, total] {
        self->run_progress(size, total);
        return true;
      },
      false);
}

void request::run_progress(size_t size, size_t total) {
  for (;;) {
    handle<request_progress_callback> cb = progress_callbacks;
    for (; cb; cb = handle<request_progress_callback>(cb->next))
      if (cb->fn) cb->fn(this, size, total);
    progress_pending.store(0, std::memory_order_seq_cst);
    // Bytes that arrived while this notice was pending had no notice of their own: one more
    // carries them, so the last notice always has the full size.
    size_t now = received();
    if (now == size || progress_pending.exchange(1, std::memory_order_seq_cst)) return;
    size = now;
  }
}

bool request::notify_callbacks() {
  handle<request_callback> cb = std::move(callbacks);
  callbacks = nullptr;
  for (; cb; cb = handle<request_callback>(cb->next)) {
    if (cb->fn && cb->fn(this)) {
      consumed = 1;
      return true;
    }
  }
  return false;
}

tool::string request::real_url() const {
  if (final_url.is_empty()) return url;
  if (final_url == url) return final_url;
  tool::url f(final_url.view());
  f.absolute(tool::url(url.view()));
  return f.to_string();
}

tool::url request::target_url() const {
  tool::url u(real_url().view());
  if (method != METHOD_POST && method != METHOD_PUT && method != METHOD_DELETE &&
      !parameters.is_empty()) {
    tool::string q = u.query;
    if (!q.is_empty()) q += '&';
    q += form_encode_params();
    u.query = q;
  }
  return u;
}

tool::string request::form_encode_params() const {
  tool::string out;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i) out += '&';
    out += tool::url::escape_param(parameters[i].first.view());
    out += '=';
    out += tool::url::escape_param(parameters[i].second.view());
  }
  return out;
}

bool request::is_text(tool::chars type, tool::bytes body) {
  ptrdiff_t semi = type.index_of(';');
  tool::chars mime = (semi >= 0 ? type.sub(0, size_t(semi)) : type).trim();
  if (mime.empty()) {
    for (tool::byte b : body)
      if (b == 0) return false;
    return true;
  }
  tool::string lower(mime);
  lower.to_lower();
  return tool::like(lower.view(), "text/*") || lower.view().ends_with(tool::chars("+xml"));
}

bool request::accept_content_type(tool::chars text) {
  content_type = tool::string(text);
  tool::chars mime = text, params;
  ptrdiff_t semi = text.index_of(';');
  if (semi >= 0) {
    mime = text.sub(0, size_t(semi));
    params = text.sub(size_t(semi) + 1);
  }
  mime = mime.trim();
  params = params.trim();
  if (tool::like(params, "charset=*")) charset = tool::string(params.sub(size_t(params.index_of('=')) + 1));
  if (mime.empty()) return true;
  auto is = [&](const char* exact) { return mime == tool::chars(exact); };
  switch (data_type) {
    case DATA_HTML:
    case DATA_STYLE:
      return tool::like(mime, "text/*") || is("application/xhtml+xml") || is("application/zip") ||
             is("application/x-zip-compressed");
    case DATA_IMAGE:
      return tool::like(mime, "image/*");
    case DATA_CURSOR:
      return tool::like(mime, "image/*") || tool::like(mime, "application/*");
    case DATA_SCRIPT:
      return tool::like(mime, "text/*") || tool::like(mime, "application/*script") ||
             is("application/json");
    default:
      return true;
  }
}

void request::build_send_data() {
  request_headers[tool::string("Accept-Encoding")] = tool::string("gzip, deflate");
  if (method != METHOD_POST && method != METHOD_PUT && method != METHOD_DELETE) return;
  request_headers[tool::string("Content-Type")] =
      content_type.is_empty() ? tool::string("application/x-www-form-urlencoded;charset=utf-8")
                              : content_type;
  content_type.clear();
  if (!data.is_empty()) {
    request_headers[tool::string("Content-Length")] =
        tool::string::format("%lld", (long long)data.size());
  } else {
    tool::string form = form_encode_params();
    data.clear();
    data.append(reinterpret_cast<const tool::byte*>(form.c_str()), form.length());
  }
}

}  // namespace html
