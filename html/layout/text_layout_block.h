// html::text_layout_block: gool::text_layout over a detached text block — formatted text outside
// any document tree, one text node in a "TEXT" block whose parent and layout-parent links point at
// the element or document it is attached to (weak links: the block is never one of its children),
// measured and painted by the text block's own passes.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "gool/text_layout.h"
#include "html/dom/dom_types.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace html {

class text_layout_block : public gool::text_layout {
 public:
  // Line record of line_info: y, baseline and height as floats, the line's length and start.
  struct line_record {
    float y = 0, baseline = 0, height = 0;
    int32_t length = 0, start = 0;
  };

  // A layout of the text attached to nothing (no view: measures 0, draws nothing).
  explicit text_layout_block(tool::wchars text);
  // A layout of the text attached to the view's document.
  static tool::handle<text_layout_block> create(html::view* v, tool::wchars text);
  static tool::handle<text_layout_block> create_detached(tool::wchars text);

  // ---- Content and style
  void set_text(tool::wchars text);
  // Sets the class attribute when `classes` is not empty, then attaches the block to `parent`.
  void set_class(html::element* parent, tool::wchars classes);
  void set_class_names(tool::wchars classes);
  void set_style_attr(tool::wchars text);
  tool::wstring class_string() const;
  tool::wstring style_string() const;
  // The style attribute after "font:" when it begins so; else empty.
  tool::wstring font_string() const;
  // The characters of the block's text node; empty without one.
  tool::wstring chars() const;
  // Alignment codes: 1 start (top), 2 end (bottom), 3 centre (middle). Written into the block's
  // runtime style as text-align and vertical-align when the block has a view.
  void set_alignment(int horizontal, int vertical);
  // {horizontal, vertical} from the used style: centre 3, right 2, else 1; middle 3, bottom 2, else 1.
  gool::geom::point_t<int> alignment();

  // ---- Measuring (0 without a view)
  gool::geom::point_t<float> box_size();
  float content_height();
  float first_line_baseline();
  int32_t line_count();
  // Zeros for an index outside [0, line count).
  line_record line_info(int32_t n);
  // The cached width and height passes at a value.
  void set_width(int32_t width);
  void set_height(int32_t height);

  // ---- gool::text_layout
  bool has_view() const override;
  bool ensure_layout() override;
  void set_text_color(uint64_t color_word) override;
  void draw_content(gool::graphics& g, gool::point at) override;

  html::element* block() const { return block_.ptr(); }
  html::view* view() const;

 private:
  tool::handle<html::element> block_;
};

}  // namespace html
