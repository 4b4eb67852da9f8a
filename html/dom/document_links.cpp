// The document as the last stop of behaviour events: links followed into an anchor, a named frame,
// the document's own frame or the whole view; "command" attributes of clicked buttons and menu
// items turned into command events; and the view's unload questions answered with events of its own.
//
// Page text never becomes a query: the anchor and frame searches walk the tree and compare the
// "id" and "name" attributes with the text exactly.
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/document_links.h"
#include "html/dom/element_walker.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace html {

namespace {

using namespace attribute_names;
using element_handle = tool::handle<html::element>;

constexpr uint32_t own_unload_question = 199, own_unload_notice = 200;

bool attribute_is(html::element* e, int32_t id, tool::wchars text) {
  tool::wstring value;
  return e->attributes.get_to(id, value) && value.view() == text;
}

bool named(html::element* e, tool::wchars text) { return attribute_is(e, a_id, text) || attribute_is(e, a_name, text); }

// The document a frame's content document sits in, or null for a root document.
html::document* outer_document(html::document* d) {
  html::element* holder = d->parent();
  return holder ? holder->document() : nullptr;
}

// Hands an HTML request for the URL to the view's asynchronous loader; the page is delivered to
// the requesting element.
void load_into(html::view* v, tool::chars url, html::element* requester, html::document* initiator) {
  tool::handle<html::request> rq(new html::request(url, DATA_HTML));
  rq->destination = requester;
  if (initiator) rq->initiator = initiator;
  v->load_and_deliver(rq, false);
}

bool follow_link(html::view* v, html::document* d, html::element* link) {
  element_handle hold(link);
  tool::string href;
  link->attributes.get_url(href, d->url().source.view(), a_href);
  if (href.is_empty() || href == tool::string("#")) return false;
  tool::wstring target;
  link->attribute_or_style_value(tool::chars("-target"), target);

  // A fragment alone: the anchor text as written in the attribute (no narrowing on the way).
  tool::url parsed(href.view());
  bool fragment_only = !parsed.anchor.is_empty() && parsed.host.is_empty() && parsed.path.is_empty() && !parsed.port;
  if (fragment_only) {
    tool::wstring written = link->attributes.get(a_href);
    tool::wstring anchor = written.length() && written[0] == u'#' ? tool::wstring(written.view().sub(1))
                                                                   : tool::wstring(parsed.anchor.view());
    if (html::element* e = find_anchor(v, d, anchor.view())) {
      v->scroll_to_view(e, true, 0);
      return true;
    }
  }
  // What is loaded is the link resolved against the document, its fragment kept: a fragment alone
  // replaces the document URL's own.
  tool::string url = href;
  if (href[0] == '#') {
    tool::chars own = d->url().source.view();
    for (size_t i = 0; i < own.length; ++i)
      if (own[i] == '#') {
        own = own.sub(0, i);
        break;
      }
    url = tool::string(own);
    url += href.view();
  }

  if (!target.is_empty()) {
    if (target[0] == u'_') return false;
    for (html::document* at = d; at; at = outer_document(at))
      if (html::element* frame = find_frame(v, at, target.view())) {
        load_into(v, url.view(), frame, d);
        return true;
      }
  }
  if (!d->parent()) {
    tool::handle<html::view> own(d->view_.ptr());
    return own && own->load_url(url.view());
  }
  load_into(v, url.view(), d->parent(), d);
  return true;
}

// The document's own question or notice to its handlers, with the view's event as reason.
bool raise_own(html::view* v, html::document* d, uint32_t code, uint32_t reason) {
  html::event_behavior own(d, d, code, reason);
  v->send_event(own);
  return (own.code_word & EVENT_REFUSED) != 0;
}

}  // namespace

bool is_named(html::element* e, tool::wchars text) { return named(e, text); }

html::element* find_anchor(html::view* v, html::element* root, tool::wchars text) {
  html::element_walker walk(
      v, root, [text](html::view*, html::element* e) { return named(e, text); },
      [](html::view*, html::element* e) { return e->is_document(); });
  element_handle found;
  return walk.next(found) ? found.ptr() : nullptr;
}

html::element* find_frame(html::view* v, html::element* root, tool::wchars text, bool frame_tag_only) {
  html::element_walker walk(
      v, root,
      [text, frame_tag_only](html::view* wv, html::element* e) {
        uint32_t t = e->tag_id();
        if (frame_tag_only) return t == tag::t_frame && named(e, text);
        return (t == tag::t_frame || t == tag::t_iframe) && e->is_visible(wv) && named(e, text);
      },
      nullptr);
  element_handle found;
  return walk.next(found) ? found.ptr() : nullptr;
}

bool document_class::on_behavior_event(html::element* self, html::view* v, html::event_behavior& evt) const {
  if (block_vertical_class::on_behavior_event(self, v, evt)) return true;
  if (!v) return false;
  auto* d = static_cast<html::document*>(self);
  tool::handle<html::element> hold(self);
  tool::handle<html::view> hold_view(v);
  // Codes are compared whole: a sinking or handled event is none of these.
  uint32_t word = evt.type();
  html::element* source = evt.source();
  if (word == DOCUMENT_CLOSE_REQUEST && evt.target.ptr() == self) {
    if (!raise_own(v, d, own_unload_question, evt.reason())) return false;
    evt.code_word |= EVENT_REFUSED;
    return true;
  }
  if (word == DOCUMENT_CLOSING && evt.target.ptr() == self) {
    raise_own(v, d, own_unload_notice, evt.reason());
    return false;
  }
  if (word == HYPERLINK_CLICK && source) {
    // A document shown by a frame behaviour leaves its links to the frame, which goes on to the
    // outer document with what it does not take.
    if (html::element* host = d->parent(); host && host->find_behavior(tool::chars("frame"))) return false;
    return evt.target && follow_link(v, d, evt.target);
  }
  if ((word == BUTTON_CLICK || word == MENU_ITEM_CLICK) && source) {
    tool::wstring command = evt.target ? evt.target->attributes.get(a_command) : tool::wstring();
    if (command.is_empty()) return false;
    return v->exec_command(evt.target, source, command.view(), tool::value());
  }
  return false;
}

}  // namespace html
