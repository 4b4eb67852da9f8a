// SVG pictures: html::svg_image renders a private SVG document into bitmaps of the sizes asked
// for, recoloured by the element it is drawn for (its fill, stroke and theme), keeping the last
// renderings in a small ring; html::svg_image_fragment renders one element of the document by
// id. The document lives in a view of its own that makes no requests but "data:" URLs and runs no
// script, so a picture from anywhere cannot read files or reach the page.
#pragma once

#include <cstdint>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "gool/svg_host.h"
#include "html/svg/svg_root.h"
#include "html/view/view.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace html {

class document;

// The view an SVG picture's document is shown in: requests other than "data:" URLs are refused.
class svg_image_view : public html::view {
 public:
  bool load_data(html::request* rq) override;
};

// Parses SVG bytes into a new SVG document shown by a private view that takes the context's
// resolution and graphics application. False without a view for the context, or when the bytes
// are no SVG markup. The document only links to its view weakly: whoever keeps the document keeps
// the view (view_out) too.
bool load_svg_document(html::element* context, tool::bytes data, tool::chars url, tool::handle<html::document>& out,
                       tool::handle<html::view>* view_out = nullptr);

class svg_image : public gool::image {
 public:
  struct cache_entry {
    tool::handle<gool::bitmap> bitmap;
    uint32_t fill = 0xFF000000u, stroke = 0xFF000000u;
    tool::wstring theme;
  };
  // A ring of renderings, the newest searched first.
  struct render_cache {
    tool::array<cache_entry> entries;
    size_t oldest = 0, next = 0, count = 0;
    bool full = false;
    explicit render_cache(size_t capacity) { reset(capacity); }
    void reset(size_t capacity);
    void push(const cache_entry& e);
    const cache_entry* find(gool::geom::point_t<int> size, uint32_t fill, uint32_t stroke, const tool::wstring* theme) const;
  };

  svg_image(tool::handle<html::document> doc, tool::handle<html::view> view, size_t capacity = 8);
  ~svg_image() override;

  bool is_valid() const override { return doc != nullptr; }
  bool has_alpha() const override { return true; }
  bool is_vector() const override { return true; }
  tool::handle<gool::image> fragment(tool::wchars id) override;
  tool::handle<gool::bitmap> to_bitmap(const void* viewer, gool::geom::point_t<int> size) override;
  void draw(gool::graphics& g, gool::geom::rect_t<float> destination, gool::geom::rect_t<int> source,
            uint8_t opacity) override;
  gool::geom::point_t<int> size() const override { return intrinsic_size(); }
  void drop_caches() override;

  // A bitmap of the size rendered for the host element of the surface (without one, for the
  // element being painted on this thread); none for a size below 1 × 1, without a document, or
  // while this picture is being rendered already (a picture that shows itself).
  virtual tool::handle<gool::bitmap> bitmap_for(gool::graphics* g, gool::geom::point_t<int> size);
  // The root's intrinsic size (0 for an undefined axis); 10 × 10 without a document.
  virtual gool::geom::point_t<int> intrinsic_size() const;

  tool::handle<html::document> doc;
  tool::handle<html::view> view;  // the document's private view
  render_cache cache;

 protected:
  html::view* doc_view() const;
  // Gives the document root the host's colours through its runtime style, when they changed.
  void set_host_colors(uint32_t fill, uint32_t stroke);
  // Copies the host style's variables onto the document root, replacing equal names.
  void merge_host_variables(html::element* host);
  // A new bitmap of the size with a surface from the view's graphics application; false (the
  // bitmap blank) when no surface can be made.
  bool render(gool::geom::point_t<int> size, svg_root_data& data, tool::handle<gool::bitmap>& out);

  uint32_t host_fill = 0xFF000000u, host_stroke = 0xFF000000u;
  bool colors_set = false;
  bool rendering = false;
};

class svg_image_fragment : public svg_image {
 public:
  svg_image_fragment(tool::handle<html::document> doc, tool::handle<html::view> view, tool::wchars id);

  tool::handle<gool::bitmap> bitmap_for(gool::graphics* g, gool::geom::point_t<int> size) override;
  gool::geom::point_t<int> intrinsic_size() const override;

  svg_root_data data;
  bool found = false;
};

// The SVG host of the image readers for a context element (a document or an element in one).
class svg_image_host : public gool::svg_host {
 public:
  explicit svg_image_host(html::element* context) : context(context) {}
  tool::handle<gool::image> load_svg(tool::bytes data, tool::chars url) override;
  html::element* context;
};

}  // namespace html
