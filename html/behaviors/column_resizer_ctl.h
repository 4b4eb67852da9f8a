// html::behavior::column_resizer_ctl ("column-resizer"): drags the edges of a table's header cells
// ("thead>tr>th,thead>tr>td" inside the element) to set their widths. Hovering an edge shows the
// horizontal-resize cursor; a press there runs a nested message loop that writes the cell's width
// into its runtime style on each move until the release; double and triple clicks on an edge are
// sent to the document as "doubleclick-gap" and "tripleclick-gap".
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/view/ctl.h"
#include "tool/handle.h"

namespace html::behavior {

class column_resizer_ctl : public html::ctl {
 public:
  // The grab zone reaches at least this far on either side of an edge.
  static constexpr int32_t min_half_width = 3;
  // The stock horizontal-resize cursor.
  static constexpr int resize_cursor = 7;

  tool::chars type_name() const override { return tool::chars("html::behavior::column_resizer_ctl"); }
  tool::chars name() const override { return tool::chars("column-resizer"); }
  bool attached(html::view*, html::element*) override { return true; }
  void detached(html::view*, html::element*) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  // The mouse while a drag is in progress.
  virtual bool on_drag_mouse(html::view* v, html::element* e, html::event_mouse& evt);

  // The header cell whose edge lies under the view point, or null; a hit remembers the cell and
  // the pointer's distance to the edge.
  html::element* gap_at(html::view* v, html::element* e, html::element* target, gool::geom::point_t<int> at);
  // The drag loop: true when the drag ended by the release (or for want of messages), false when
  // it could not start or the capture went elsewhere.
  bool track(html::view* v, html::element* e);

  // The border-box width the cell gets when its edge is at the view x; the content width that
  // makes, kept within the cell's min-width and max-width.
  int32_t content_width_at(html::view* v, html::element* e, int32_t x);

  bool dragging = false;
  tool::handle<html::element> cell;
  int32_t grab = 0;  // the pointer's distance to the edge when it was hit, towards the cell's inside

 private:
  // Writes the width and lays the table out again; false when no table holds the element.
  bool resize_to(html::view* v, html::element* e, int32_t width);
};

// Sets the maker of "column-resizer".
void register_column_resizer_maker();

}  // namespace html::behavior
