// The element's turns with a resource request: before it is loaded the requesting element and its
// ancestors offer it to their behaviours, root first, the answer the requester's; once it has
// completed it rises from the requesting element to the document, each element's behaviours
// offered it first, and HTML data nobody consumed becomes the requesting element's content. Both
// walk the ancestors in a loop, so a deep tree does not deepen the stack.
#include "html/dom/element.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "tool/async/request.h"

namespace html {

bool element_class::route_request(html::element* self, html::view* v, html::request* rq) const {
  if (!v || !rq) return false;
  tool::array<tool::handle<html::element>> chain;
  for (html::element* e = self; e; e = e->parent()) chain.push(tool::handle<html::element>(e));
  bool answer = false;
  for (size_t i = chain.size(); i-- > 0;) answer = v->offer_data_request_to_behaviors(chain[i], rq);
  return answer;
}

void element_class::request_done(html::element* self, html::view* v, html::request* rq) const {
  if (!rq) return;
  tool::handle<html::request> hold(rq);
  for (tool::handle<html::element> at = self; at;) {
    if (v) v->offer_data_to_behaviors(at, rq);
    if (rq->data_type == DATA_HTML && !tri_is_set(rq->consumed)) {
      rq->consumed = 1;
      tool::bytes markup = rq->data.is_empty() ? tool::bytes() : tool::bytes(rq->data.head(), rq->data.size());
      tool::handle<html::element> target = at;
      html::set_element_html(v, target, markup, 0, rq->url.view());
    }
    tool::handle<html::element> p = at->parent();
    // A document takes the request with its own completion step, which rises on from there.
    if (p && p->is_document()) {
      p->request_done(v, rq);
      return;
    }
    at = p;
  }
}

}  // namespace html
