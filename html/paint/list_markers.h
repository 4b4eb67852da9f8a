// List item markers: the text of a numbered or character marker, the detached marker element kept
// per list item and rebuilt only when its number or type changes, and the rectangles of the tree
// lines that connect the items of a tree.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/dom_types.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html {

class document;

// The marker of one list item, kept in its layout data: the number and type the text element was
// made for, and the element itself.
class list_marker : public tool::resource {
 public:
  ~list_marker() override;
  uint32_t number = 0;
  int32_t type = 0;
  tool::handle<html::element> text;
};

// A detached element of the marker tag, flagged as a rendering part, laid out as a text block over
// one text node holding the text (none for an empty text), its parent the owner. Null without an
// owner.
tool::handle<html::element> create_marker(html::element* owner, html::document* doc, tool::wchars text);

namespace markers {

// The text of a marker: "%d." for decimal, roman numerals or letters followed by ".", the bare
// number for "index", the single character of types from 10 up (none for an item without a
// parent). Empty for the shapes, tree lines and "none".
tool::wstring marker_text(int32_t type, int32_t n, bool has_parent);

// The item's marker element, made again when it has none or when the number or the type differ
// from those it was made for. Null when the item has no layout data or the text is empty.
html::element* marker_element(html::view* v, html::element* item, int32_t type, int32_t n);

// What the tree lines of one item are made from, in the parent's content coordinates.
struct tree_line_input {
  int32_t v = 1;                       // line width, at least 1
  bool rtl = false;
  gool::geom::rect_t<int> item;        // the item's border box
  gool::geom::point_t<int> anchor;     // the point the horizontal line leads to
  gool::geom::rect_t<int> parent_box;  // the parent's marker box; empty when it has none
  int32_t parent_padding = 0;          // the parent's start-side padding
  bool later_sibling_shown = false;
  bool starts_at_parent_box = false;   // the item is shown and no earlier sibling is an OPTION
};

struct tree_lines {
  gool::geom::rect_t<int> vertical{0, 0, -1, -1};
  gool::geom::rect_t<int> horizontal{0, 0, -1, -1};
};

// The two rectangles; one whose end lies before its start is left empty.
tree_lines tree_line_rects(const tree_line_input& in);

// Draws one line rectangle in the given style: 2 dotted (dash v, period 2v), 3 dashed (3v, 5v),
// anything else solid.
void draw_tree_line(gool::graphics* g, gool::geom::rect_t<int> r, bool vertical, int32_t style, int32_t v,
                    uint32_t color);

}  // namespace markers
}  // namespace html
