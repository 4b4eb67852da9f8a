// A page for the box decoration scenes: markup parsed into a document on an offscreen view of the
// default backend, laid out at the picture size, and every element with an id painted through
// the decoration painters (background, shadows, borders, foreground, outline) at its place.
#pragma once

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/graphics.h"
#include "html/dom/attribute_names.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/layout/layout_factory.h"
#include "html/paint/background_layers.h"
#include "html/paint/borders.h"
#include "html/paint/box_shadows.h"
#include "html/view/offscreen_view.h"
#include "tools/png_io.h"

namespace scenes {

class decor_page {
 public:
  static d2d::application* app() {
    static tool::handle<d2d::application> a = d2d::create_application();
    return a.ptr();
  }

  decor_page(const std::string& markup, int w, int h)
      : view(new html::offscreen_view(app(), {w, h}, {96, 96})),
        doc(new html::document(tool::chars("file:///scene/decor.htm"), html::tag::t_html)),
        width(w),
        height(h) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///scene/decor.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    html::ensure_styled(doc, view);
    doc->layout_at_size(view, {w, h});
  }

  html::element* find(const char16_t* id) { return doc->element_by_id(tool::wchars(id)); }
  html::style& own_style(html::element* e) {
    e->used_style(view, nullptr, 1);
    if (!e->used_->is_private) e->used_ = html::style::make_private(e->computed_);
    return *e->used_;
  }

  // Every element with an id painted in document order on white.
  png_io::picture render() {
    html::current_view_scope scope(view);
    tool::handle<gool::bitmap> b(new gool::bitmap({width, height}, true));
    {
      tool::handle<gool::graphics> g = app()->create_bitmap_bits_graphics(b, 0xFFFFFFFF, true);
      if (g) paint_tree(doc, *g);
    }
    return {width, height, std::vector<uint32_t>(b->pixels(), b->pixels() + size_t(width) * size_t(height))};
  }

  tool::handle<html::offscreen_view> view;
  tool::handle<html::document> doc;

 private:
  void paint_tree(html::element* root, gool::graphics& g) {
    tool::array<html::element*> stack;
    stack.push(root);
    while (!stack.is_empty()) {
      html::element* e = stack.pop();
      if (e->attributes.get(html::attribute_names::a_id).length()) paint_one(e, g);
      for (int i = e->child_count(); i-- > 0;)
        if (e->child(i)->is_element()) stack.push(static_cast<html::element*>(e->child(i)));
    }
  }

  void paint_one(html::element* e, gool::graphics& g) {
    const html::style* sp = e->used_style(view, nullptr, 1);
    html::layout_data* d = e->ldata.ptr();
    if (!sp || !d) return;
    const html::style& s = *sp;
    gool::rect box = e->border_box(view, 4);
    gool::rect widths{d->outer_border[0], d->outer_border[1], d->outer_border[2], d->outer_border[3]};
    gool::rect area = box;
    int32_t clip = html::is_set(s.background.clip) ? s.background.clip : 0;
    if (clip == 1) area = e->padding_box(view, 4);
    if (clip == 3) area = e->content_box(view, 4);
    if (clip == 2) area = e->margin_box(view, 4);
    html::draw_background_clipped(s, view, &g, area, e);
    // The border pass: shadows, then borders.
    if (s.box_shadow) html::draw_box_shadows(s, view, &g, box, widths, e);
    html::draw_borders(s, view, &g, box, widths, e);
    html::draw_fore_image(s, view, &g, box, e);
    if (html::is_set(s.outline_style) && s.outline_style != 0) html::draw_outline(s, view, &g, box, e);
  }

  int width, height;
};

}  // namespace scenes
