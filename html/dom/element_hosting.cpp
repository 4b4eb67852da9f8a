// The view an element is shown in as a root (a popup window's or the view's own), the element's
// position relative to that root, and popups loaded from a URL for the element.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "tool/async/request.h"
#include "tool/utf8.h"

namespace html {

html::view* element_class::hosting_view(html::element* self, html::view* v) const {
  if (!v) return nullptr;
  if (v->root_element.ptr() == self || v->popup_window_of(self)) return v;
  return nullptr;
}

bool element_class::window_position(html::element* self, html::view* v, gool::geom::point_t<int>& out) const {
  // The nearest element up the owners that a view shows as its root, else the topmost one.
  html::element* r = self;
  html::view* shown = nullptr;
  for (html::element* at = self; at; at = at->owner_or_parent()) {
    r = at;
    if ((shown = at->hosting_view(v))) break;
  }
  if (!shown) shown = r->hosting_view(v);
  if (!shown) return false;
  gool::geom::point_t<int> mine = self->view_position(shown), root = r->view_position(shown);
  out = {mine.x - root.x, mine.y - root.y};
  return true;
}

bool element_class::load_popup(html::element* self, html::view* v, tool::wchars url,
                               tool::handle<html::element>& out) const {
  html::document* d = self->document();
  if (!d || !v) return false;
  tool::handle<html::request> rq(new html::request(tool::to_utf8(url).view(), DATA_HTML));
  rq->destination = self;
  rq->initiator = self;
  if (!v->request_data(rq, true, self) || rq->data.is_empty()) return false;
  // Parsed in the element's document, with its URL as the base.
  tool::handle<html::element> popup(self);
  if (!element_from_html(v, rq->data.as_slice(), popup) || popup.ptr() == self) return false;
  popup->state |= state_synthetic;
  out = popup;
  d->add_popup(v, popup);
  return true;
}

}  // namespace html
