// html::view: loading and unloading documents with their notices in order, the final handling
// of a completed request, the consumers of a request, parsing markup into or around an element,
// and the notices that follow a parse.
#include <algorithm>
#include <mutex>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/dom/svg_document.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "html/view/view_callback.h"
#include "html/view/window_params.h"
#include "tool/async/pump.h"
#include "tool/async/request.h"

namespace html {

namespace {

// The documents whose unload runs on this thread: a handler that loads or closes while one is
// being unloaded does not unload it a second time.
std::vector<const html::element*>& unloading_documents() {
  thread_local std::vector<const html::element*> docs;
  return docs;
}

bool is_unloading(const html::element* d) {
  auto& docs = unloading_documents();
  return std::find(docs.begin(), docs.end(), d) != docs.end();
}

class unloading_scope {
 public:
  explicit unloading_scope(const html::element* d) : doc(d) { unloading_documents().push_back(d); }
  ~unloading_scope() {
    auto& docs = unloading_documents();
    auto at = std::find(docs.begin(), docs.end(), doc);
    if (at != docs.end()) docs.erase(at);
  }
  unloading_scope(const unloading_scope&) = delete;
  unloading_scope& operator=(const unloading_scope&) = delete;

 private:
  const html::element* doc;
};

// The root's state bits of a loaded document: ready, and the two writing directions.
constexpr uint64_t state_ready = 0x40000000;
constexpr uint64_t state_dir_ltr = 0x10000000;
constexpr uint64_t state_dir_rtl = 0x20000000;
// The root flag bit a view's document root carries.
constexpr uint32_t flag_view_root = 0x4;

constexpr uint32_t tag_html_document = 65;
constexpr uint32_t tag_svg_document = 122;

// Closing from the first step of close on: the requests close stops may not load a document.
bool is_closing(const html::view* v) { return v->close_started || v->closed; }

// Restores a saved value when the scope ends.
template <typename T>
class saved_value {
 public:
  saved_value(T& field, T value) : field(field), old(field) { field = value; }
  ~saved_value() { field = old; }
  saved_value(const saved_value&) = delete;
  saved_value& operator=(const saved_value&) = delete;

 private:
  T& field;
  T old;
};

}  // namespace

html::document* view::current_document() const {
  html::element* r = root_element.ptr();
  return r && r->is_document() ? static_cast<html::document*>(r) : nullptr;
}

html::element* view::root() const { return current_document(); }

bool view::load_url(tool::chars url) {
  tool::handle<html::request> rq(new html::request(url, DATA_HTML));
  bool served;
  {
    saved_value<html::request*> own(own_document_request, rq.ptr());
    served = request_data(rq, false);
  }
  // The host took the data (its data-loaded answer discarded it): nothing loads.
  if (!served || rq->data.is_empty() || rq->consumed == 1) return false;
  tool::handle<html::request> handed = rq;
  return load_document(handed);
}

bool view::load_document(tool::handle<html::request>& handed) {
  tool::handle<html::request> rq = std::move(handed);
  handed = nullptr;
  if (!rq) return false;
  rq->target_view = this;
  if (rq->data.is_empty()) return true;
  // A transfer stopped by an unload (done with status 0) may hold part of a page: it loads
  // nothing.
  if (rq->is_done() && rq->status == 0 && rq->succeeded == 0) return true;
  doc_request = rq;
  tool::string url = rq->real_url();
  return load_html(tool::bytes(rq->data.head(), rq->data.size()), url.view());
}

bool view::load_html(tool::bytes data, tool::chars url) {
  html::istream in(data, url, debug_mode != 0);
  return load_html_stream(in);
}

bool view::load_html_stream(html::istream& in) {
  saved_value<uint32_t> layout_flag(in_layout, 1);
  current_view_scope scope(this);
  tool::handle<html::view> self(this);
  tool::handle<html::element> old_document = root_element;

  if (is_closing(this)) return false;  // nothing of the old document is asked or unloaded
  if (!unload_document(false)) return false;
  // A handler that loaded another document or closed the view while the old one was leaving
  // wins: this load stops. A load made by a handler of that leaving document goes on.
  if (is_closing(this)) return false;
  if (root_element && !is_unloading(root_element.ptr())) return false;
  viewport_units_used = false;

  tool::handle<html::document> d;
  if (is_svg(in))
    d = new html::svg_document(in.url.view());
  else
    d = new html::document(in.url.view(), tag_html_document);
  (void)tag_svg_document;
  root_element = d.ptr();

  d->debug = debug_mode != 0 ? 1 : 0;
  std::swap(d->load_request, doc_request);
  doc_request = nullptr;
  d->attach_view(this);

  if (rtl) {
    d->state |= state_dir_rtl;
    d->state &= ~state_dir_ltr;
  } else {
    d->state &= ~state_dir_rtl;
  }
  d->flags |= flag_view_root;
  stop_scripts = 0;
  on_document_attached(d);
  if (root_element.ptr() != d.ptr()) return false;

  tool::string url(in.url);
  {
    html::event_behavior created(d, d, DOCUMENT_CREATED, 0);
    created.set_data(tool::value(tool::wstring(url.view())));
    send_event(created);
  }
  // A view that closed meanwhile keeps no half-made document.
  auto abandon = [&] {
    if (root_element.ptr() == d.ptr()) unload_document(true);
    return false;
  };
  if (root_element.ptr() != d.ptr()) return false;
  if (is_closing(this)) return abandon();

  bool parse_batch = begin_deferred_changes(d);
  parse_html(this, in, d, nullptr, nullptr);
  if (parse_batch) end_deferred_changes();
  if (root_element.ptr() != d.ptr()) return false;
  if (is_closing(this)) return abandon();
  apply_window_attributes(d);  // the window's frame, size, icon and caption
  if (root_element.ptr() != d.ptr()) return false;
  if (is_closing(this)) return abandon();
  bool ready_batch = begin_deferred_changes(d);
  d->layout_at_size(this, client_size);

  bool had_document = old_document != nullptr;
  d->state |= state_ready;
  {
    html::event_behavior ready(d, d, DOCUMENT_READY, had_document ? 1 : 0);
    ready.set_data(tool::value(tool::wstring(url.view())));
    queue_event(ready, false);
  }
  {
    html::event_behavior changed(nullptr, nullptr, CONTENT_CHANGED, had_document ? 3 : 1);
    queue_event(changed, false);
  }
  if (d->pending_requests == INT32_MIN || d->pending_requests == INT32_MIN + 1 || d->pending_requests == 0) {
    html::event_behavior complete(d, d, DOCUMENT_COMPLETE, 1);
    complete.set_data(tool::value(tool::wstring(url.view())));
    queue_event(complete, false);
  }
  d->loaded = true;
  d->load_state = 1;  // from now on style changes may start transitions
  if (client_size.x > 0 && client_size.y > 0) invalidate_rect({0, 0, client_size.x - 1, client_size.y - 1});
  if (ready_batch) end_deferred_changes();
  if (root_element.ptr() == d.ptr() && !is_closing(this)) on_document_loaded(d, false);
  return true;
}

bool view::unload_document(bool forced) {
  tool::handle<html::element> d = root_element;
  if (!d) return true;
  // A document already leaving (a handler of its unload loads again) is not unloaded twice.
  if (is_unloading(d.ptr())) return true;
  tool::handle<html::view> self(this);
  unloading_scope guard(d.ptr());
  // The document leaves the view; the view's document is cleared only while it is still this one
  // (a handler may have loaded another meanwhile).
  auto leave = [&] {
    stop_scripts = 1;
    d->unbind(this);
    if (d->is_document()) static_cast<html::document*>(d.ptr())->attach_view(nullptr);
    if (root_element.ptr() == d.ptr()) root_element = nullptr;
    for (size_t i = counted_requests.size(); i-- > 0;)
      if (counted_requests[i].document.ptr() == d.ptr() || counted_requests[i].document.is_null())
        counted_requests.remove(i);
    return true;
  };
  auto gone = [&] { return root_element.ptr() != d.ptr(); };

  deliver_queues(false);
  if (gone()) return leave();
  if (!forced && !ask_close(d, 2)) return false;
  if (gone()) return leave();
  notify_before_unload(d);
  if (gone()) return leave();

  stop_requests(!forced);
  process_pending_updates();  // the leaving document's deferred actions run while it is here
  if (gone()) return leave();
  stop_all_animations();  // the leaving document's animations end; their end events go below
  kill_all_timers();
  deliver_queues(false);
  if (gone()) return leave();
  tool::array<tool::handle<view_closure>> dropped;
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    posted_events.clear();
    dropped.swap(posted_closures);
  }
  // Callers waiting for a closure that will not run learn it now, not at their time limit.
  for (tool::handle<view_closure>& c : dropped) c->drop();
  dropped.clear();
  hover_element = nullptr;
  focus_element = nullptr;
  capture_element = nullptr;
  input_root = nullptr;

  bool unload_batch = begin_deferred_changes(d);
  d->state &= ~state_ready;
  notify_unload(d);
  if (unload_batch) end_deferred_changes();
  return leave();
}

bool view::setup_document(const html::window_params& p) {
  if (p.url.is_empty() && p.html.length == 0) return false;
  tool::handle<html::request> rq(new html::request(p.url.view(), DATA_HTML));
  if (p.html.length) {
    rq->method = 5;
    rq->data.append(p.html);
  } else {
    saved_value<html::request*> own(own_document_request, rq.ptr());
    if (!request_data(rq, true)) return false;
  }
  // A request that brought nothing (a missing file, say) leaves the view without a document.
  bool has_data = !rq->data.is_empty();
  tool::handle<html::request> handed = rq;
  bool loaded = load_document(handed);
  on_request_done(rq);
  flush_updates_now();
  return loaded && has_data;
}

bool view::ask_close(html::element* e, uint32_t reason) {
  if (!e) return true;
  html::event_behavior evt(e, e, DOCUMENT_CLOSE_REQUEST, reason);
  send_event(evt);
  return (evt.code_word & EVENT_REFUSED) == 0;
}

namespace {

// Sends the event to the element and, without bubbling, once more to its parent.
void notify_element_and_parent(html::view* v, html::element* e, uint32_t code) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  tool::handle<html::element> parent(e->parent());
  if (parent) {
    html::event_behavior own(e, e, code, 0);
    own.set_bubbling(0);
    v->send_event(own);
    html::event_behavior up(e, parent, code, 0);
    up.set_bubbling(0);
    v->send_event(up);
  } else {
    html::event_behavior own(e, e, code, 0);
    v->send_event(own);
  }
}

}  // namespace

bool view::notify_before_unload(html::element* e) {
  notify_element_and_parent(this, e, DOCUMENT_CLOSING);
  return true;
}

bool view::notify_unload(html::element* e) {
  notify_element_and_parent(this, e, DOCUMENT_CLOSE);
  return true;
}

bool view::on_request_done(html::request* rq) {
  if (!rq) return false;
  tool::handle<html::request> hold(rq);
  rq->detach_from_pump();
  rq->done_flag.exchange(1, std::memory_order_acq_rel);
  add_request_consumer(nullptr, rq);

  // A request counted as pending on a document arrived: its element is no longer busy. The count
  // goes down when the document takes the request, else when its delivery ends.
  for (size_t i = 0; i < counted_requests.size(); ++i) {
    if (counted_requests[i].request.ptr() != rq) continue;
    if (html::element* e = rq->destination.ptr()) clear_state(e, this, state_busy | state_incomplete);
    break;
  }

  if (host_callback) {
    tool::handle<html::view_callback> host = host_callback;
    if (host->on_data_loaded(this, rq)) {
      rq->consumed = 1;
      return true;
    }
  }
  return rq->notify_callbacks();
}

int view::add_request_consumer(html::element* e, html::request* rq) {
  if (!rq) return -1;
  for (size_t i = 0; i < rq->consumers.size(); ++i)
    if (rq->consumers[i] == e) return int(i);
  rq->consumers.push(e);
  request_consumer_added(e, rq);
  return int(rq->consumers.size() - 1);
}

void view::request_consumer_added(html::element*, html::request*) {}

int view::add_request_receiver(html::element* e, html::request* rq) {
  if (!rq) return -1;
  for (size_t i = 0; i < rq->receivers.size(); ++i)
    if (rq->receivers[i] == e) return int(i);
  rq->receivers.push(e);
  return request_receiver_added(e, rq, int(rq->receivers.size() - 1));
}

int view::request_receiver_added(html::element*, html::request*, int index) { return index; }

bool view::issue_request(html::request* rq) {
  if (!rq) return false;
  tool::handle<html::request> hold(rq);
  if (request_data(rq, false)) {
    deliver(hold);
    return true;
  }
  return !rq->is_done();
}

void view::content_changed(html::element* e, uint32_t kind) {
  if (e) notify_content_changed(e, kind);
}

void view::notify_parsed(html::document* d) {
  if (!d) return;
  tool::handle<html::document> hold(d);
  html::event_behavior parsed(d, d, DOCUMENT_PARSED, 0);
  parsed.set_data(tool::value(tool::wstring(d->url().source.view())));
  send_event(parsed);
}

bool view::parse_html_into(html::istream& in, html::document* d, tool::handle<html::element>& target, int mode,
                           int index) {
  html::element* e = target.ptr();
  if (!e || mode < 0 || mode > 5) return false;
  if (!d) d = e->document();  // the element's own document gives the entities and the sheets
  if (!d) return false;
  tool::handle<html::element> hold(e);
  html::element* parent = e->parent();
  if (mode >= 3 && !parent) return false;

  html::element* root = mode >= 3 ? parent : e;
  parser p(this, in, d, root);
  uint32_t kind = update_repaint;
  switch (mode) {
    case 0:
      e->clear_children(nullptr);
      kind = update_remeasure;
      break;
    case 1: p.insert_index = index == parser::append_mode || index < 0 ? 0 : index; break;
    case 2: p.insert_index = e->child_count(); break;
    case 3:
      p.insert_index = e->node_index();
      kind = update_remeasure;
      break;
    case 4: p.insert_index = e->node_index(); break;
    case 5: p.insert_index = e->node_index() + 1; break;
  }
  p.run();

  tool::handle<html::element> result;
  switch (mode) {
    case 0: result = e; break;
    case 1: result = e->first_element_child(); break;
    case 2: result = e->last_element_child(); break;
    case 3:
    case 4: result = e->previous_element_sibling(); break;
    case 5: result = e->next_element_sibling(); break;
  }
  if (mode == 3) e->detach(false, nullptr);
  target = result;
  content_changed(root, kind);
  request_update(root, update_relayout);
  return true;
}

}  // namespace html
