// The frame behaviour: the pending document request and its answer, the replacement of the nested
// document in its fixed order of notices, unloading, link navigation into this or a named frame,
// the history swap and sizing.
#include "html/behaviors/frame_ctl.h"

#include <algorithm>
#include <vector>

#include "html/behaviors/element_param.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/document_links.h"
#include "html/dom/document_sheets.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/dom/svg_document.h"
#include "html/layout/layout_factory.h"
#include "html/paint/effect_animator.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/url.h"

namespace html::behavior {

namespace {

using namespace attribute_names;

constexpr uint32_t tag_html_document = 65;
// The root state bit of a document that finished loading.
constexpr uint64_t state_loaded = 0x40000000;
constexpr tool::chars parent_scheme("parent:");

// The documents being unloaded on this thread: the unload notice a leaving document sends itself
// comes back to its frame and must not unload it a second time.
std::vector<const html::element*>& unloading() {
  thread_local std::vector<const html::element*> docs;
  return docs;
}

bool inside(html::element* e, html::element* ancestor) {
  for (; e; e = e->parent())
    if (e == ancestor) return true;
  return false;
}

tool::string document_url(html::element* e) {
  html::document* d = e ? e->document() : nullptr;
  return d ? d->url().source : tool::string();
}

}  // namespace

frame_ctl::~frame_ctl() {
  pending_request = nullptr;
  loaded_request = nullptr;
  media_vars.clear();
}

tool::chars frame_ctl::name() const { return tool::chars("frame"); }

html::document* frame_ctl::get_document(html::element* frame) {
  if (!frame || frame->is_empty()) return nullptr;
  html::element* first = frame->first_element_child();
  return first && first->is_document() ? static_cast<html::document*>(first) : nullptr;
}

tool::string frame_ctl::resolve(html::element* frame, tool::chars url) {
  if (!url.length) return tool::string();
  tool::string base = document_url(frame);
  if (tool::url(url).is_absolute() || base.is_empty()) return tool::string(url);
  return combine_url(base.view(), url);
}

bool frame_ctl::attached(html::view* v, html::element* e) {
  element = e;
  if (!e || !e->document()) return false;
  if (e->attributes.has(a_src)) load_src(v, e);
  return true;
}

void frame_ctl::on_attribute_change(html::view* v, html::element* e, int attribute_id) {
  if (attribute_id == a_src) load_src(v, e);
}

bool frame_ctl::is_focusable(html::element* e) { return e && (e->state & html::state_disabled) == 0; }

bool frame_ctl::request_document(html::view* v, html::element* requester, tool::chars url,
                                 html::element* initiator) {
  if (!v || !requester || !url.length) return false;
  tool::handle<html::request> rq(new html::request(url, DATA_HTML));
  rq->destination = requester;
  if (initiator) rq->initiator = initiator;
  return v->issue_request(rq);
}

void frame_ctl::load_src(html::view* v, html::element* frame) {
  if (!v || !frame) return;
  tool::string url;
  frame->attributes.get_url(url, document_url(frame).view(), a_src);
  if (url.is_empty()) return;
  tool::handle<html::request> rq(new html::request(url.view(), DATA_HTML));
  pending_request = rq;
  rq->destination = frame;
  v->issue_request(rq);
}

bool frame_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (val.is_string()) {
    tool::string url = resolve(e, tool::string(val.get_string().view()).view());
    request_document(v, e, url.view());
  } else if (val.is_bytes()) {
    tool::bytes b = val.get_bytes();
    load_html(v, e, document_url(e).view(), b);
  }
  return true;
}

bool frame_ctl::get_value(html::view*, html::element* e, tool::value& out) {
  html::document* d = get_document(e);
  out = d ? tool::value(tool::wstring(d->url().source.view()), tool::value::string_url) : tool::value();
  return true;
}

tool::string frame_ctl::content_style_url(html::element* e) {
  tool::wstring text = html::get_element_param(e, tool::chars("-content-style"));
  if (text.is_empty()) return tool::string();
  tool::string narrow = tool::url::needs_escape(text.view()) ? tool::url::escape(text.view()) : tool::string(text.view());
  return resolve(e, narrow.view());
}

bool frame_ctl::media_var(tool::chars name, tool::value& out) {
  const tool::value* found = media_vars.find(tool::string(name));
  if (!found) return false;
  out = *found;
  return true;
}

// ---- Requests

bool frame_ctl::on_data_request(html::view* v, html::element* e, html::request* rq) {
  if (!v || !rq) return false;
  html::element* requester = rq->destination.ptr();
  if (rq->data_type == DATA_HTML && requester == e) {
    pending_request = rq;
  } else if (html::document* nested = get_document(e)) {
    // "parent:" names a resource beside the hosting document. The request keeps its requester
    // and initiator, so the router judges it by the nested document's origin all the same.
    bool from_nested = requester == nested || rq->initiator.ptr() == nested;
    if (from_nested && rq->url.view().starts_with(parent_scheme)) {
      tool::string rest(rq->url.view().sub(parent_scheme.length));
      rq->url = resolve(e, rest.view());
    }
  }
  v->add_request_receiver(e, rq);
  return false;
}

bool frame_ctl::on_data_arrived(html::view* v, html::element* e, html::request* rq) {
  if (!v || !rq) return false;
  v->add_request_consumer(e, rq);
  if (rq->data_type != DATA_HTML || tri_is_set(rq->consumed)) return false;
  if (rq != pending_request.ptr()) {
    // A superseded answer for this frame is dropped; left unconsumed it would become the frame
    // element's markup content.
    if (rq->destination.ptr() == e) rq->consumed = 1;
    return false;
  }
  rq->consumed = 1;
  tool::handle<html::request> hold(rq);
  loaded_request = rq;
  tool::string url = rq->real_url();
  tool::array<tool::byte> data = rq->data;
  load_html(v, e, url.view(), tool::bytes(data.head(), data.size()));
  return false;
}

// ---- Loading

bool frame_ctl::load_html(html::view* v, html::element* frame, tool::chars url, tool::bytes markup) {
  if (!v || !frame) return false;
  if (v->animations_disabled || (frame->flags & flag_no_transition) != 0)
    return replace_document(v, frame, url, markup);
  tool::handle<frame_ctl> self(this);
  tool::string u(url);
  tool::array<tool::byte> bytes;
  bytes.append(markup.start, markup.length);
  auto result = std::make_shared<int>(0);
  html::create_effect_animator_worker(
      frame, v,
      [self, u, bytes, result](html::view* wv, html::element* we) {
        bool ok = self->replace_document(wv, we, u.view(), tool::bytes(bytes.head(), bytes.size()));
        *result = ok ? 1 : 2;
        return ok;
      },
      nullptr, 0);
  return *result == 1;
}

bool frame_ctl::replace_document(html::view* v, html::element* frame, tool::chars url, tool::bytes markup) {
  if (!v || !frame) return false;
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold_frame(frame);
  tool::handle<frame_ctl> self(this);

  // 1-2: the old document and whether the focus is in it; the page may refuse to let it go.
  tool::handle<html::document> old(get_document(frame));
  bool focus_was_inside = old && inside(v->focus_element.ptr(), old);
  if (!v->ask_close(old, 2)) return false;
  pending_request = nullptr;

  // 4: a history ancestor that answers the push keeps the old document; it is only detached.
  if (old) {
    html::event_behavior push(old, frame, HISTORY_PUSH, 0);
    if (v->send_event(push)) {
      frame->clear_children(nullptr);
      v->request_update(frame, update_relayout);
      v->children_changed(frame, 2);
    } else {
      unload_document(v, frame);
    }
  }
  if (markup.length == 0) return true;
  // The frame's own markup content gives way too: with it in front, the next load would not see
  // this document and would append another beside it.
  if (frame->child_count() > 0) {
    frame->remove_range(0, frame->child_count(), v);
    v->children_changed(frame, 2);
  }

  // 7-13: the new document, appended before it is parsed so that it sees its frame.
  html::istream in(markup, url, false);
  tool::handle<html::document> d;
  if (html::is_svg(in))
    d = new html::svg_document(url);
  else
    d = new html::document(url, tag_html_document);
  d->set_media_vars_provider(this, frame);
  if (debug || frame->attributes.get_bool(attribute_name_to_id(tool::chars("debug-mode")), false)) d->debug = 1;
  tool::wstring dir = frame->attributes.get(a_dir);
  if (!dir.is_empty()) d->set_attribute(a_dir, dir);
  frame->append(d, v);
  std::swap(d->load_request, loaded_request);
  loaded_request = nullptr;
  v->on_document_attached(d);

  bool batch = v->begin_deferred_changes(d);
  html::parse_html(v, in, d, nullptr, nullptr);
  if (batch) v->end_deferred_changes();
  if (d->is_empty()) return false;

  // 16: the frame's content style, fetched while the load waits; a failed fetch is skipped.
  tool::string style_url = content_style_url(frame);
  if (!style_url.is_empty()) {
    char tag_char = char(d->sheet_counter & 0xFF);
    ++d->sheet_counter;
    html::load_style_sheet_now(d, v, style_url.view(), tool::chars(&tag_char, 1));
  }

  // 18-21: loaded, then the notices; laid out at the frame's size.
  d->loaded = true;
  d->state |= state_loaded;
  v->on_document_loaded(d, false);
  tool::value url_value{tool::wstring(tool::chars(url))};
  {
    html::event_behavior ready(d, d, DOCUMENT_READY, 0);
    ready.set_data(url_value);
    v->queue_event(ready, false);
  }
  {
    html::event_behavior changed(d, d, CONTENT_CHANGED, 1);
    v->queue_event(changed, true);
  }
  html::ensure_styled(frame, v);
  gool::geom::point_t<int> size = frame->size();
  if (size.x > 0 && size.y > 0 && d->parent() == frame) {
    d->layout_at_size(v, size);
    v->refresh_area(frame, {0, 0, -1, -1});
  }
  int32_t pending = d->pending_requests;
  if (pending == 0 || pending == INT32_MIN || pending == INT32_MIN + 1) {
    html::event_behavior complete(d, d, DOCUMENT_COMPLETE, 1);
    complete.set_data(url_value);
    v->queue_event(complete, false);
  }
  if (focus_was_inside && d->parent() == frame) v->set_focus_element(d, 0);
  d->load_state = 1;
  return true;
}

void frame_ctl::unload_document(html::view* v, html::element* frame) {
  tool::handle<html::document> d(get_document(frame));
  if (!v || !d) return;
  auto& docs = unloading();
  if (std::find(docs.begin(), docs.end(), d.ptr()) != docs.end()) return;
  docs.push_back(d.ptr());
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold_frame(frame);
  v->notify_before_unload(d);
  bool batch = v->begin_deferred_changes(d);
  d->state &= ~state_loaded;
  v->notify_unload(d);
  if (d->parent() == frame) {
    int at = d->node_index();
    frame->remove_range(at, at + 1, v);
  }
  d->attach_view(nullptr);
  if (batch) v->end_deferred_changes();
  docs.erase(std::find(docs.begin(), docs.end(), d.ptr()));
}

// ---- Links

html::element* frame_ctl::link_target_root(html::view* v, html::element* frame) {
  for (html::element* e = frame; e; e = e->parent())
    if (e->find_behavior(tool::chars("history"))) return e;
  for (html::element* e = frame; e; e = e->parent())
    if (e->find_behavior(tool::chars("frame"))) return e;
  return v ? v->current_document() : nullptr;
}

bool frame_ctl::follow_link(html::view* v, html::element* frame, html::element* link) {
  tool::handle<html::document> d(get_document(frame));
  if (!v || !d || !link) return false;
  tool::handle<html::element> hold(link);
  tool::string own = d->url().source;
  tool::string href;
  link->attributes.get_url(href, own.view(), a_href);
  if (href.is_empty() || href == tool::string("#")) return false;
  tool::wstring target = html::get_element_param(link, tool::chars("-target"));

  tool::url parsed(href.view());
  bool fragment_only = !parsed.anchor.is_empty() && parsed.host.is_empty() && parsed.path.is_empty() && !parsed.port;
  if (fragment_only) {
    tool::wstring anchor(parsed.anchor.view());
    if (html::element* found = html::find_anchor(v, d, anchor.view())) {
      tool::handle<html::element> keep(found);
      html::event_behavior push(d, frame, HISTORY_PUSH, 1);
      v->send_event(push);
      // Scrolled at once; an anchor that is not displayed cannot be shown, so its record goes.
      // (The scroll's own answer says whether an outer container was found, not this.)
      v->scroll_to_view(found, true, 1);
      if (!found->is_displayed(v)) {
        html::event_behavior drop(found, frame, HISTORY_DROP, 1);
        v->send_event(drop);
      }
      return true;
    }
  }
  // A fragment alone loads the document's own URL with that fragment.
  tool::string url = href;
  if (href[0] == '#') {
    tool::chars base = own.view();
    ptrdiff_t hash = base.index_of('#');
    url = tool::string(hash < 0 ? base : base.sub(0, size_t(hash)));
    url += href.view();
  }
  if (!target.is_empty()) {
    if (target[0] == u'_') return false;
    if (html::element* root = link_target_root(v, frame))
      if (html::element* named = html::find_frame(v, root, target.view())) return request_document(v, named, url.view(), link);
  }
  if (!frame->parent()) return false;
  request_document(v, frame, url.view(), d);
  return true;
}

// ---- Events and methods

bool frame_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  uint32_t word = evt.type();
  if (word == own_unload_notice) {
    unload_document(v, e);
    return true;
  }
  if (word == HYPERLINK_CLICK && evt.source()) return follow_link(v, e, evt.target);
  return false;
}

bool frame_ctl::swap_state(html::view* v, html::element* frame, frame_state_params& s) {
  tool::handle<html::element> hold_frame(frame);
  tool::handle<html::document> q(get_document(frame));
  gool::geom::point_t<int> q_scroll = q ? q->scroll_position() : gool::geom::point_t<int>{0, 0};
  tool::handle<html::element> q_focus;
  if (q && inside(v->focus_element.ptr(), q)) q_focus = v->focus_element;
  gool::geom::point_t<int> q_size = frame->size();

  tool::handle<html::element> shown = s.document;
  if (shown && shown.ptr() == q.ptr()) {
    q->set_scroll_position(v, s.scroll, false);
  } else {
    frame->clear_children(nullptr);
    v->children_changed(frame, 2);
    if (shown) {
      shown->set_parent(nullptr);
      shown->set_owner(nullptr);
      frame->append(shown, v);
      if (q_size != s.size) shown->layout_at_size(v, q_size);
      shown->set_scroll_position(v, s.scroll, false);
    }
    s.document = q.ptr();
    v->request_update(frame, update_relayout);
    v->refresh_area(frame, {0, 0, -1, -1});
  }
  if (s.focus && s.focus->view() == v)
    v->set_focus_element(s.focus, 0);
  else if (shown)
    v->set_focus_element(shown, 0);
  else
    v->set_focus_element(frame, 0);
  s.focus = q_focus;
  s.scroll = q_scroll;
  s.size = q_size;
  return true;
}

bool frame_ctl::on_method(html::view* v, html::element* e, html::method_params& p) {
  if (p.method_id != METHOD_FRAME_STATE || !v) return false;
  auto* s = dynamic_cast<frame_state_params*>(&p);
  return s && swap_state(v, e, *s);
}

bool frame_ctl::on_size(html::view* v, html::element* e) {
  html::document* d = get_document(e);
  if (!d) return false;
  if (d->large_content())
    d->flags |= flag_large_content;
  else
    d->flags &= ~flag_large_content;
  d->layout_at_size(v, e->size());
  return false;
}

void register_frame_maker() {
  html::set_behavior_maker(tool::chars("frame"), [](html::element*) -> tool::handle<html::ctl> { return new frame_ctl(); });
  html::ensure_maker_factory(tool::chars("frame"));
}

}  // namespace html::behavior
