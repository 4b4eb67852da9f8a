// The host-callback relay: load-data steps, data-loaded discarding, behaviours from the host and
// from libraries, posted and failure notices, and the last notice when it leaves its view.
#include "api/window_callback.h"

#include "api/behavior_libraries.h"
#include "api/ext_ctl.h"
#include "api/host_requests.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/utf8.h"

namespace api {

namespace {

// Load-data answers.
constexpr uint32_t answer_discard = 1;
constexpr uint32_t answer_delayed = 2;
constexpr uint32_t answer_myself = 3;

HELEMENT handle_of(html::element* e) { return reinterpret_cast<HELEMENT>(e); }

// The pending request of the view's relay, restored when the call ends.
struct pending_scope {
  html::request*& slot;
  bool& got_data;
  html::request* previous;
  bool previous_got;
  pending_scope(html::request*& s, bool& g, html::request* now)
      : slot(s), got_data(g), previous(s), previous_got(g) {
    slot = now;
    got_data = false;
  }
  ~pending_scope() {
    slot = previous;
    got_data = previous_got;
  }
};

}  // namespace

window_callback::window_callback(HWINDOW w, VelkinHostCallback cb, void* p) : window(w), callback(cb), param(p) {}

uint32_t window_callback::notify(VELKIN_CALLBACK_NOTIFICATION* record) {
  if (!callback || is_detached()) return 0;
  record->hwnd = window;
  return callback(record, param);
}

bool window_callback::on_load_data(html::view* v, html::request* rq) {
  if (!rq || !callback || is_detached()) return false;
  tool::handle<html::request> hold(rq);
  tool::wstring url = tool::from_utf8(rq->url.view());
  tool::handle<html::element> principal = rq->destination.ptr();
  tool::handle<html::element> initiator = rq->initiator.ptr();
  VELKIN_LOAD_DATA_NOTIFICATION r{};
  r.code = VELKIN_LOAD_DATA;
  r.uri = url.c_str();
  r.out_data = rq->data.size() ? rq->data.begin() : nullptr;
  r.out_data_size = uint32_t(rq->data.size());
  r.data_type = uint32_t(rq->data_type);
  r.request_id = reinterpret_cast<HREQUEST>(rq);
  r.principal = handle_of(principal);
  r.initiator = handle_of(initiator);

  uint32_t answer;
  bool got_data;
  {
    pending_scope scope(pending, pending_got_data, rq);
    answer = notify(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&r));
    got_data = pending_got_data;
  }
  if (answer == answer_myself) {
    rq->discarded = 1;  // the host completes it; the view does not fetch it
    hand_to_host(rq, v, true);
    return false;
  }
  if (got_data) return true;
  const tool::byte* own = rq->data.size() ? rq->data.begin() : nullptr;
  if (r.out_data && r.out_data_size && r.out_data != own) {
    rq->data.clear();
    rq->data.append(tool::bytes(r.out_data, r.out_data_size));
    return true;
  }
  switch (answer) {
    case 0:
      return false;
    case answer_discard:
      return true;
    case answer_delayed:
      rq->add_ref();  // the host's own reference, released through the request table
      rq->discarded = 1;
      hand_to_host(rq, v, false);
      return false;
    default:
      return r.out_data_size != 0;
  }
}

bool window_callback::append_pending(tool::bytes data) {
  if (!pending || !data.length) return false;
  pending->append_data(data);
  pending_got_data = true;
  return true;
}

bool window_callback::on_data_loaded(html::view*, html::request* rq) {
  if (!rq || !callback || is_detached()) return false;
  tool::handle<html::request> hold(rq);
  static const uint8_t empty_data = 0;  // the record's pointer is never null
  tool::wstring url = tool::from_utf8(rq->url.view());
  VELKIN_DATA_LOADED_NOTIFICATION r{};
  r.code = VELKIN_DATA_LOADED;
  r.uri = url.c_str();
  r.data = rq->data.size() ? rq->data.begin() : &empty_data;
  r.data_size = uint32_t(rq->data.size());
  r.data_type = uint32_t(rq->data_type);
  r.status = uint32_t(rq->status);
  notify(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&r));
  // Both cleared: the view discards the data.
  return r.data == nullptr && r.data_size == 0;
}

void window_callback::on_notification(html::view*, uint32_t code, int64_t) {
  if (code != VELKIN_GRAPHICS_CRITICAL_FAILURE) return;
  VELKIN_GRAPHICS_CRITICAL_FAILURE_NOTIFICATION r{};
  r.code = VELKIN_GRAPHICS_CRITICAL_FAILURE;
  notify(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&r));
}

tool::handle<html::ctl> window_callback::attach_behavior(html::view*, html::element* e, tool::chars name) {
  if (is_detached()) return nullptr;
  tool::handle<html::element> hold(e);
  if (callback) {
    tool::string text(name);
    VELKIN_ATTACH_BEHAVIOR_NOTIFICATION r{};
    r.code = VELKIN_ATTACH_BEHAVIOR;
    r.element = handle_of(e);
    r.behavior_name = text.c_str();
    notify(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&r));
    if (r.element_proc) return tool::handle<html::ctl>(new ext_ctl(name, r.element_proc, r.element_tag, 0xFFFF));
  }
  return library_behavior(e, name);
}

void window_callback::on_posted(html::view*, uint64_t wparam, uint64_t lparam) {
  VELKIN_POSTED_NOTIFICATION_RECORD r{};
  r.code = VELKIN_POSTED_NOTIFICATION;
  r.wparam = wparam;
  r.lparam = lparam;
  notify(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&r));
}

void window_callback::on_detached(html::view* v) {
  if (detached.exchange(true, std::memory_order_acq_rel)) return;
  // A closing view drops the requests its host was to complete; a replaced callback leaves them
  // to the host, which completes them through the table as before.
  if (v && v->closed) forget_host_requests(v);
  if (!callback) return;
  // The last call of the host.
  VELKIN_ENGINE_DESTROYED_NOTIFICATION r{};
  r.code = VELKIN_ENGINE_DESTROYED;
  r.hwnd = window;
  callback(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&r), param);
}

tool::handle<window_callback> relay_of(html::view* v) {
  if (!v) return nullptr;
  std::lock_guard<std::recursive_mutex> g(v->view_lock);
  return tool::handle<window_callback>(dynamic_cast<window_callback*>(v->host_callback.ptr()));
}

}  // namespace api
