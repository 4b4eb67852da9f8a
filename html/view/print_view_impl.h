// The member definitions of html::print_view_t, included where the template is instantiated.
#pragma once

#include "html/dom/element.h"
#include "html/view/print_view.h"

namespace html {

template <class Base>
void print_view_t<Base>::on_size(gool::geom::point_t<int> size) {
  this->client_size = size;
  Base::on_size(size);
}

template <class Base>
bool print_view_t<Base>::skip_element_paint(gool::graphics* g, html::element* e, gool::geom::point_t<int> at) {
  return Base::skip_element_paint(g, e, at) || skips_element(e);
}

template <class Base>
void print_view_t<Base>::draw_text_background(gool::graphics* g, html::tflow::text_flow* flow,
                                              const html::tflow::glyph_run& run, gool::geom::rect_t<int> r,
                                              uint32_t pixel) {
  if (rect_shows(r)) Base::draw_text_background(g, flow, run, r, pixel);
}

template <class Base>
void print_view_t<Base>::schedule_idle() {
  html::view* owner = this->parent_view();
  if (!owner) return;
  tool::handle<html::view> self(this);
  owner->post([self]() {
    self->do_idle_now();
    return true;
  }, false);
}

template <class Base>
void print_view_t<Base>::invalidate_rect(const gool::geom::rect_t<int>&) {
  if (html::view* owner = this->parent_view()) owner->refresh();
}

template <class Base>
void* print_view_t<Base>::window_handle() {
  html::view* owner = this->parent_view();
  return owner ? owner->window_handle() : nullptr;
}

template <class Base>
bool print_view_t<Base>::post_closure(html::view_closure* c, bool unique) {
  // Closures run on the owner's pass; without an owner the view's own queue keeps them.
  if (html::view* owner = this->parent_view()) return owner->post_closure(c, unique);
  return Base::post_closure(c, unique);
}

template <class Base>
void print_view_t<Base>::measure_document(gool::geom::point_t<int> size) {
  if (html::element* root = this->root_element.ptr()) root->layout_at_size(this, size);
}

}  // namespace html
