// Content that reaches the rich-text editor as a document: the "src" request and the later
// requests of the element for HTML (the newest is the pending one; a superseded answer is
// ignored), the arrival of the pending one, and the load that replaces the content by a nested
// document parsed from bytes. Loaded content is data: its style sheets are not applied (the
// editor's "-content-style" sheet is), and none of its scripts run.
#include "html/behaviors/frame_ctl.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/document_sheets.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/layout/layout_factory.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/view.h"
#include "html/behaviors/element_param.h"
#include "tool/async/request.h"
#include "tool/url.h"

namespace html::behavior {

namespace {

// The element state of a loaded document.
constexpr uint64_t state_loaded = 0x40000000;

html::element* first_body(html::element* top) {
  for (html::node* n = top->first_child(); n;) {
    if (n->is_element() && static_cast<html::element*>(n)->tag_id() == html::tag::t_body)
      return static_cast<html::element*>(n);
    // Depth first: the first child, else the next sibling of the nearest ancestor that has one.
    if (html::node* c = n->first_child()) {
      n = c;
      continue;
    }
    while (n != top && !n->next_sibling()) n = n->parent();
    n = n == top ? nullptr : n->next_sibling();
  }
  return nullptr;
}

bool positive(gool::geom::point_t<int> s) { return s.x > 0 && s.y > 0; }

}  // namespace

bool richtext_ctl::request_content(html::view* v, html::element* e, tool::chars url) {
  if (!v || !e || !url.length) return false;
  tool::handle<html::request> rq(new html::request(url, DATA_HTML));
  content_request = rq;
  rq->destination = e;
  return v->issue_request(rq);
}

bool richtext_ctl::on_data_request(html::view* v, html::element* e, html::request* rq) {
  if (!v || !rq) return false;
  if (rq->data_type == DATA_HTML && rq->destination.ptr() == e && e == element_) content_request = rq;
  v->add_request_receiver(e, rq);
  return false;
}

bool richtext_ctl::on_data_arrived(html::view* v, html::element* e, html::request* rq) {
  if (!v || !rq) return false;
  v->add_request_consumer(e, rq);
  if (rq->data_type != DATA_HTML || rq != content_request.ptr()) return false;
  if (tri_is_set(rq->consumed)) return false;
  tool::handle<html::request> hold(rq);
  tool::string url = rq->real_url();
  load_content(v, e, url.view(), tool::bytes(rq->data.head(), rq->data.size()), rq->charset.view());
  rq->consumed = 1;
  content_request.clear();
  return false;
}

bool richtext_ctl::load_content(html::view* v, html::element* e, tool::chars url, tool::bytes data,
                                tool::chars charset) {
  if (!e || e != element_) return false;
  tool::handle<html::element> hold(e);
  html::element* focus = v ? v->focus_element.ptr() : nullptr;
  const bool had_focus = focus && (focus == e || focus->is_inside(e, false));

  // 2: the pending request, the selection, the old content and its history go.
  content_request.clear();
  replaced_modified_ = is_modified();
  clear_composition(v);
  selection_ctx::caret() = html::bookmark();
  selection_ctx::anchor() = html::bookmark();
  kind_cache = not_computed;
  content_body.clear();
  e->clear_children(v);
  // The stack's actions hold the discarded document's nodes.
  undo_position_ = 0;
  drop_redo_tail();
  clean_mark_ = 0;

  // 3-5: the new document, its own sheets off, the editor's variables first.
  tool::handle<html::document> d(new html::document(url, uint32_t(html::tag::t_html)));
  d->own_sheets = false;
  d->own_sheets_extra = false;
  d->standalone = true;
  d->set_media_vars_provider(this, e);
  tool::wstring dir = e->attributes.get(html::attribute_names::a_dir);
  if (!dir.is_empty()) d->set_attribute(html::attribute_names::a_dir, dir);
  e->append(d, v);

  // 6: the editor's content style, fetched while the load waits; a failed fetch is skipped.
  if (v) {
    tool::wstring style = html::get_element_param(e, tool::chars("-content-style"));
    if (!style.is_empty()) {
      tool::string narrow = tool::url::needs_escape(style.view()) ? tool::url::escape(style.view())
                                                                  : tool::string(style.view());
      tool::string sheet_url = frame_ctl::resolve(e, narrow.view());
      if (!sheet_url.is_empty()) html::load_style_sheet_now(d, v, sheet_url.view(), tool::chars("Z"));
    }
    v->on_document_attached(d);
  }

  // 8-10: parsed from the bytes (UTF-8 unless a charset is named), then put into shape.
  html::bookmark p1, p2;
  {
    html::istream in(data, url);
    if (charset.length)
      in.set_code_page(charset);
    else
      in.set_utf8();
    html::parse_html(v, in, d, &p1, &p2);
  }
  normalize_document(v, e);

  // 11-15: laid out at the element's size. The loaded mark is set and the notices posted, but
  // the view's loaded pass is not run: it would run the content's scripts.
  content_body = first_body(d);
  if (v) {
    d->create_layout(v);
    d->loaded = true;
    d->loaded_into_host = true;
    d->state |= state_loaded;
    tool::value url_value{tool::wstring(url)};
    html::event_behavior ready(d, d, html::DOCUMENT_READY, 0);
    ready.set_data(url_value);
    v->queue_event(ready, false);
    html::ensure_styled(e, v);
    if (positive(e->size()) && d->parent() == e) {
      d->layout_at_size(v, e->size());
      v->refresh_area(e, {0, 0, -1, -1});
    }
    const int32_t pending = d->pending_requests;
    if (pending == 0 || pending == INT32_MIN || pending == INT32_MIN + 1) {
      html::event_behavior complete(d, d, html::DOCUMENT_COMPLETE, 1);
      complete.set_data(url_value);
      v->queue_event(complete, false);
    }
  } else {
    d->loaded = true;
    d->loaded_into_host = true;
  }
  content_body = first_body(d);

  // 16: the parsed marks, else the content's start.
  if (replaced_modified_) notify_modified(v, false);
  replaced_modified_ = false;
  html::bookmark start;
  initial_caret(v, start);
  auto live = [](const html::bookmark& p) { return p.valid() && p.node->parent() != nullptr; };
  if (live(p1) && live(p2))
    set_selection(v, p1, p2);
  else if (live(p1))
    set_selection(v, p1, html::bookmark());
  else if (live(p2))
    set_selection(v, p2, html::bookmark());
  else
    set_selection(v, start, html::bookmark());
  if (had_focus && v) v->set_focus_element(d, 0);
  schedule_spell_check(v);
  return true;
}

bool richtext_ctl::media_var(tool::chars name, tool::value& out) {
  const tool::value* found = media_vars.find(tool::string(name));
  if (!found) return false;
  out = *found;
  return true;
}

}  // namespace html::behavior
