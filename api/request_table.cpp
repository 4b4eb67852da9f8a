// The request table: reads the fields of an html::request for a host that serves it and completes
// it through the request's own completion, which delivers on the UI thread. Getters read without a
// lock (the host's own thread, while the request is pending); appending, completing and header
// changes from host threads are serialised by one lock, so a chunk never lands in a request whose
// data the UI thread already reads: a completed request takes no more bytes.
#include "api/request_table.h"

#include <mutex>

#include "api/host_requests.h"
#include "api/slot_guard.h"
#include "tool/async/request.h"

namespace api {

namespace {

enum : uint32_t { rq_ok = 0, rq_null = 1, rq_range = 2 };

html::request* as_request(HREQUEST rq) { return reinterpret_cast<html::request*>(rq); }

std::mutex& host_write_lock() {
  static std::mutex m;
  return m;
}

template <typename Body>
uint32_t rq_guard(Body&& body) noexcept {
  return guarded_or(uint32_t(rq_null), body);
}

uint32_t give_narrow(const tool::string& text, LPCSTR_RECEIVER receiver, void* param) {
  receiver(text.c_str(), uint32_t(text.length()), param);
  return rq_ok;
}

uint32_t give_wide(tool::wchars text, LPCWSTR_RECEIVER receiver, void* param) {
  tool::wstring copy(text);  // NUL-terminated for hosts that read to the end
  receiver(copy.c_str(), uint32_t(copy.length()), param);
  return rq_ok;
}

// ---- Reference counting

uint32_t add_ref(HREQUEST rq) {
  if (!rq) return rq_null;
  as_request(rq)->add_ref();
  return rq_ok;
}

uint32_t release(HREQUEST rq) {
  if (!rq) return rq_null;
  as_request(rq)->release();
  return rq_ok;
}

// ---- Narrow fields

uint32_t url(HREQUEST rq, LPCSTR_RECEIVER receiver, void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return give_narrow(as_request(rq)->url, receiver, param);
  });
}

uint32_t content_url(HREQUEST rq, LPCSTR_RECEIVER receiver, void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return give_narrow(as_request(rq)->final_url, receiver, param);
  });
}

uint32_t received_data_type(HREQUEST rq, LPCSTR_RECEIVER receiver, void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return give_narrow(as_request(rq)->content_type, receiver, param);
  });
}

uint32_t proxy_host(HREQUEST rq, LPCSTR_RECEIVER receiver, void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return give_narrow(as_request(rq)->proxy_host, receiver, param);
  });
}

// ---- Numbers

uint32_t request_type(HREQUEST rq, uint32_t* method) {
  if (!rq || !method) return rq_null;
  *method = uint32_t(as_request(rq)->method);
  return rq_ok;
}

uint32_t requested_data_type(HREQUEST rq, uint32_t* data_type) {
  if (!rq || !data_type) return rq_null;
  *data_type = uint32_t(as_request(rq)->data_type);
  return rq_ok;
}

uint32_t times(HREQUEST rq, uint32_t* started, uint32_t* ended) {
  if (!rq || !started || !ended) return rq_null;
  *started = as_request(rq)->start_time;
  *ended = as_request(rq)->second_time;
  return rq_ok;
}

uint32_t completion_status(HREQUEST rq, uint32_t* state, uint32_t* status) {
  if (!rq || !state || !status) return rq_null;
  html::request* r = as_request(rq);
  bool done = r->is_done();  // acquire: the status and verdict written before it are seen
  *state = !done ? VELKIN_REQUEST_PENDING : r->succeeded ? VELKIN_REQUEST_SUCCEEDED : VELKIN_REQUEST_FAILED;
  *status = uint32_t(r->status);
  return rq_ok;
}

uint32_t proxy_port(HREQUEST rq, uint32_t* port) {
  if (!rq || !port) return rq_null;
  int32_t p = as_request(rq)->proxy_port;
  *port = p == html::LENGTH_UNSET ? 0 : uint32_t(p);
  return rq_ok;
}

// ---- Parameters and headers

uint32_t param_count(HREQUEST rq, uint32_t* count) {
  if (!rq || !count) return rq_null;
  *count = uint32_t(as_request(rq)->parameters.size());
  return rq_ok;
}

uint32_t param_part(HREQUEST rq, uint32_t index, bool name, LPCWSTR_RECEIVER receiver,
                    void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    const auto& list = as_request(rq)->parameters;
    if (index >= list.size()) return rq_range;
    const auto& pair = list[index];
    return give_wide(name ? pair.first : pair.second, receiver, param);
  });
}

uint32_t param_name(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver, void* param) {
  return param_part(rq, index, true, receiver, param);
}
uint32_t param_value(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver, void* param) {
  return param_part(rq, index, false, receiver, param);
}

uint32_t count_of(const html::header_map& headers, uint32_t* count) {
  *count = uint32_t(headers.size());
  return rq_ok;
}

uint32_t header_part(const html::header_map& headers, uint32_t index, bool name,
                     LPCWSTR_RECEIVER receiver, void* param) {
  if (index >= headers.size()) return rq_range;
  const auto& pair = headers.pair_at(int(index));
  tool::wstring text(name ? pair.key.view() : pair.value.view());  // UTF-8 to UTF-16
  return give_wide(text, receiver, param);
}

uint32_t header_count(HREQUEST rq, uint32_t* count) {
  if (!rq || !count) return rq_null;
  return count_of(as_request(rq)->request_headers, count);
}
uint32_t response_header_count(HREQUEST rq, uint32_t* count) {
  if (!rq || !count) return rq_null;
  return count_of(as_request(rq)->response_headers, count);
}

uint32_t header_name(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver, void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return header_part(as_request(rq)->request_headers, index, true, receiver, param);
  });
}
uint32_t header_value(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver, void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return header_part(as_request(rq)->request_headers, index, false, receiver, param);
  });
}
uint32_t response_header_name(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver,
                              void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return header_part(as_request(rq)->response_headers, index, true, receiver, param);
  });
}
uint32_t response_header_value(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver,
                               void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    return header_part(as_request(rq)->response_headers, index, false, receiver, param);
  });
}

// A header set by name: the value of an existing name is replaced, else the pair is appended.
uint32_t set_header(HREQUEST rq, html::header_map html::request::*which, const char16_t* name,
                    const char16_t* value) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !name || !value) return rq_null;
    tool::string narrow_name(tool::wchars{name});
    tool::string narrow_value(tool::wchars{value});
    std::lock_guard<std::mutex> guard(host_write_lock());
    (as_request(rq)->*which)[narrow_name] = narrow_value;
    return rq_ok;
  });
}

uint32_t set_request_header(HREQUEST rq, const char16_t* name, const char16_t* value) {
  return set_header(rq, &html::request::request_headers, name, value);
}
uint32_t set_response_header(HREQUEST rq, const char16_t* name, const char16_t* value) {
  return set_header(rq, &html::request::response_headers, name, value);
}

uint32_t set_received_data_type(HREQUEST rq, const char* mime_type) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !mime_type) return rq_null;
    std::lock_guard<std::mutex> guard(host_write_lock());
    as_request(rq)->content_type = tool::string(tool::chars(mime_type));
    return rq_ok;
  });
}

uint32_t set_received_data_encoding(HREQUEST rq, const char* encoding) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !encoding) return rq_null;
    std::lock_guard<std::mutex> guard(host_write_lock());
    as_request(rq)->charset = tool::string(tool::chars(encoding));
    return rq_ok;
  });
}

// ---- Data and completion

// Appends unless the request is complete (its data then belongs to the UI thread's delivery).
void append_locked(html::request* r, const uint8_t* bytes, uint32_t length) {
  if (r->is_done()) return;
  r->append_data(tool::bytes(bytes, bytes ? length : 0));
}

uint32_t append_data_chunk(HREQUEST rq, const uint8_t* bytes, uint32_t length) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || (!bytes && length)) return rq_null;
    std::lock_guard<std::mutex> guard(host_write_lock());
    append_locked(as_request(rq), bytes, length);
    return rq_ok;
  });
}

uint32_t finish(HREQUEST rq, uint32_t status, const uint8_t* bytes, uint32_t length, bool as_done) {
  return rq_guard([&]() -> uint32_t {
    if (!rq) return rq_null;
    html::request* r = as_request(rq);
    {
      std::lock_guard<std::mutex> guard(host_write_lock());
      if (bytes && length) append_locked(r, bytes, length);
      if (as_done)
        r->done(int32_t(status));  // succeeds for 200-299
      else
        r->complete(int32_t(status));
    }
    // No longer the host's to complete: the engine's hold on it (answer 3) ends here.
    take_host_request(r, nullptr);
    return rq_ok;
  });
}

uint32_t set_succeeded(HREQUEST rq, uint32_t status, const uint8_t* bytes, uint32_t length) {
  return finish(rq, status, bytes, length, true);
}
uint32_t set_failed(HREQUEST rq, uint32_t status, const uint8_t* bytes, uint32_t length) {
  return finish(rq, status, bytes, length, false);
}

uint32_t get_data(HREQUEST rq, LPCBYTE_RECEIVER receiver, void* param) {
  return rq_guard([&]() -> uint32_t {
    if (!rq || !receiver) return rq_null;
    tool::array<tool::byte> data;
    {
      // A copy sharing the block: a later append copies it first, so the bytes stay for the call.
      std::lock_guard<std::mutex> guard(host_write_lock());
      data = as_request(rq)->data;
    }
    receiver(data.size() ? data.head() : nullptr, uint32_t(data.size()), param);
    return rq_ok;
  });
}

const VelkinRequestApi table = {
    add_ref,
    release,
    url,
    content_url,
    request_type,
    requested_data_type,
    received_data_type,
    param_count,
    param_name,
    param_value,
    times,
    header_count,
    header_name,
    header_value,
    response_header_count,
    response_header_name,
    response_header_value,
    completion_status,
    proxy_host,
    proxy_port,
    set_succeeded,
    set_failed,
    append_data_chunk,
    set_request_header,
    set_response_header,
    set_received_data_type,
    set_received_data_encoding,
    get_data,
};

}  // namespace

const VelkinRequestApi* request_api() { return &table; }

}  // namespace api
