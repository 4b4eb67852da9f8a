// html::request: one resource load (document, style sheet, image, script, font, a script's
// request …). Whoever serves it fills in data, headers and status and completes it on any thread;
// the result reaches the requester on the UI thread of the view that routed it, through that
// view's pump.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "tool/array.h"
#include "tool/dictionary.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/url.h"
#include "tool/weak.h"

namespace html {

class element;
class pump;
class request;
class view;

enum data_type : int32_t {
  DATA_HTML = 0,
  DATA_IMAGE = 1,
  DATA_STYLE = 2,
  DATA_CURSOR = 3,
  DATA_SCRIPT = 4,
  DATA_RAW = 5,
  DATA_FONT = 6,
  DATA_AUDIO = 7,
};

enum request_method : int32_t {
  METHOD_GET = 1,
  METHOD_POST = 2,
  METHOD_PUT = 3,
  METHOD_DELETE = 4,
};

// Byte tri-states: 255 is "not set"; a value counts as set only when it is neither 0 nor 255.
constexpr uint8_t TRI_UNSET = 255;
constexpr bool tri_is_set(uint8_t v) { return v != 0 && v != TRI_UNSET; }

constexpr uint32_t REQUEST_TAG = 0xAFEDAFED;
constexpr int32_t LENGTH_UNSET = INT32_MIN;

using header_map = tool::dictionary<tool::string, tool::string, 11>;

// A node of the completion list; answering true consumes the request.
class request_callback : public tool::resource {
 public:
  std::function<bool(request*)> fn;
  tool::handle<request_callback> next;
};

// A node of the progress list: (request, bytes received so far, expected total or 0).
class request_progress_callback : public tool::resource {
 public:
  std::function<bool(request*, size_t, size_t)> fn;
  tool::handle<request_progress_callback> next;
};

class request : public tool::resource, public tool::weakable {
 public:
  request(tool::chars url, int32_t data_type);
  ~request() override;
  request(const request&) = delete;
  request& operator=(const request&) = delete;

  uint32_t tag = REQUEST_TAG;
  tool::string url;
  tool::string final_url;
  int32_t expected_length = LENGTH_UNSET;
  int32_t data_type;
  int32_t method = METHOD_GET;
  tool::array<std::pair<tool::wstring, tool::wstring>> parameters;
  uint32_t start_time;
  uint32_t second_time = 0;
  header_map request_headers;
  header_map response_headers;
  // The body to send before the transfer, the received body after it. Written by the worker
  // until the request is done; read on the UI thread afterwards.
  tool::array<tool::byte> data;
  tool::string content_type;
  tool::string charset;
  std::atomic<uint32_t> done_flag{0};
  uint8_t succeeded = 0;
  int32_t status = 0;
  tool::string proxy_host;
  int32_t proxy_port = LENGTH_UNSET;
  tool::string user_name;
  tool::string password;
  // The view that asked for the resource (a delivery reaching another view's pump goes on to
  // it) and the element that asked; both set by the maker, read on the UI thread.
  tool::weak_handle<html::view> target_view;
  tool::weak_handle<html::element> destination;
  // The document (or element) whose content caused the request: a sheet importing another, a
  // document loading a font or an image.
  tool::weak_handle<html::element> initiator;
  uint8_t consumed = TRI_UNSET;
  int32_t synchronous = 0;
  // The elements that used the result, each once; a null entry stands for the view itself. They
  // identify consumers only: the request never reaches an element through them.
  tool::array<html::element*> consumers;
  // The elements that asked to hear of the request before it is loaded (a frame for the
  // requests of its nested document), each once; identities only, as the consumers are.
  tool::array<html::element*> receivers;
  uint8_t no_cache = TRI_UNSET;
  uint8_t discarded = TRI_UNSET;
  // The script value word of the script Request object bound to the request, 0 until the script
  // bindings make one on first use.
  uint64_t script_object = 0;
  uint8_t output_kind = 0;
  // Style sheets: the order-key prefix the sheet's rules take, its media text, how many imports
  // deep it is and the URLs of the sheets that import it (outermost first).
  tool::string sheet_prefix;
  tool::wstring media_text;
  int32_t import_depth = 0;
  tool::array<tool::string> import_chain;

  bool is_done() const { return done_flag.load(std::memory_order_acquire) != 0; }

  // The pump the request is registered with, or null. The pump answers for the pointer: it is
  // cleared whenever the request leaves the pump's pending list.
  pump* get_pump() const;
  // True while the request has a pump that accepts deliveries.
  bool pump_open() const;

  // Callbacks run on the UI thread; the one added last runs first.
  void add_callback(std::function<bool(request*)> fn);
  void add_progress_callback(std::function<bool(request*, size_t, size_t)> fn);

  // Appends received bytes and notifies progress; an empty append sends the final notice.
  void append_data(tool::bytes chunk);
  // Completes from any thread; succeeded follows the status (200-299).
  void done(int32_t status);
  // Completes from any thread as failed.
  void complete(int32_t status);
  // On the UI thread: runs the completion callbacks once; answers whether one consumed the
  // request.
  bool notify_callbacks();

  // The absolute URL the data came from.
  tool::string real_url() const;
  // The URL the transfer goes to: the real URL, with the form parameters for GET.
  tool::url target_url() const;
  tool::string form_encode_params() const;
  // Stores the received Content-Type and its charset; answers whether the data type takes it.
  bool accept_content_type(tool::chars text);
  // Prepares the request headers and body before the first transfer attempt.
  void build_send_data();
  // Leaves the pump's pending list.
  void detach_from_pump();

  // Bytes appended so far, readable from any thread.
  size_t received() const { return received_bytes.load(std::memory_order_acquire); }

  // ---- A transfer and a completion from script. The transfer writes the response fields (data,
  // content type and charset, headers, final URL, expected length) and completes the request only
  // while it holds the transfer lock and the request was not taken over. Script completes a
  // request by taking it over under the same lock, so the transfer's writes have ended by then
  // and none follows.
  std::mutex& transfer_lock() { return transfer_mutex; }
  // Set by a completion from script: the transfer stops at its next step and writes nothing.
  bool taken_over() const { return taken.load(std::memory_order_acquire); }
  // On the UI thread: completes the request in place of its transfer, with the body and content
  // type when `body` is given, as done (succeeded by the status) or as failed. False, nothing
  // changed, when the request is done already.
  bool complete_from_script(int32_t status, bool as_done, const tool::array<tool::byte>* body,
                            tool::chars content_type);
  // The transfer's completions: dropped once the request was taken over. Call them without
  // holding the transfer lock.
  void transfer_done(int32_t status);
  void transfer_failed(int32_t status);

  // Whether the response is text: a "text/" type, or a media type ending in "+xml" before any
  // ';'; without a content type, data that holds no NUL byte.
  bool is_text() const { return is_text(content_type.view(), data.as_slice()); }
  static bool is_text(tool::chars content_type, tool::bytes data);

 private:
  friend class pump;
  void finish(int32_t status, bool success);
  void post_progress(size_t size);
  void run_progress(size_t size, size_t total);

  pump* owner = nullptr;  // guarded by the request-pump lock
  tool::handle<request_callback> callbacks;
  tool::handle<request_progress_callback> progress_callbacks;
  std::atomic<bool> has_progress_callbacks{false};
  std::atomic<uint32_t> progress_pending{0};
  std::atomic<size_t> received_bytes{0};
  std::mutex transfer_mutex;
  std::atomic<bool> taken{false};
};

// True for a status within 200-299.
constexpr bool status_succeeds(int32_t status) { return uint32_t(status) - 200u < 100u; }

}  // namespace html
