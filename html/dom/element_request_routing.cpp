// An element's turn in routing a request before it is loaded: the view's data-request hook offers
// it to the element's behaviours. The view walks the requesting element's ancestors root first and
// gives each its turn, so the element does not rise to its parent itself.
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

bool element_class::route_request(html::element* self, html::view* v, html::request* rq) const {
  return v && rq && v->offer_data_request_to_behaviors(self, rq);
}

}  // namespace html
