// html::behavior::frame_set_ctl: the behaviour behind "frame-set". It sizes the visible children
// of its element (the panes) from a "cols" or "rows" list and lets the user resize neighbouring
// panes by dragging the gaps between them or the "hr"/"splitter" children placed between them.
// Sizes go into the panes' runtime styles ("width" or "height"), so ordinary layout places them.
#pragma once

#include <cstdint>

#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "tool/array.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html::behavior {

class frame_set_ctl : public html::ctl {
 public:
  // The control kind frame sets report.
  static constexpr int kind = 32;
  // The stock west-east and north-south resize cursors.
  static constexpr int cursor_columns = 7, cursor_rows = 8;

  frame_set_ctl() { subscriptions = 0xFFFFFFFFu; }
  tool::chars type_name() const override { return tool::chars("html::behavior::frame_set_ctl"); }
  vom_passport_t* asset_get_passport() override;

  // ---- html::ctl
  tool::chars name() const override;
  int control_kind() override { return kind; }
  bool is_control() const override { return false; }
  bool attached(html::view* v, html::element* e) override;
  bool is_focusable(html::element* e) override;
  bool on_size(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // The element children that are not "hr" or "splitter" and are visible, in order.
  static tool::array<html::element*> collect_panes(html::view* v, html::element* e);
  // Whether the split axis is horizontal (the element's flow is horizontal).
  static bool columns(html::view* v, html::element* e);
  // Applies a "cols"/"rows" text to the panes' widths (columns) or heights; tokens are trimmed,
  // percentages become flex weights, extra tokens are ignored.
  static void apply_list(html::view* v, html::element* e, tool::wchars text, bool widths);
  // The pane sizes along the split axis as script values; undefined without an element or view.
  tool::value state() const;
  // Sets the pane sizes from an array with one item per pane; false when the count differs.
  bool set_state(const tool::value& list);

  html::element* element = nullptr;
  int32_t drag_origin = 0;
  int32_t drag_boundary = -1;
  uint8_t drag_side = 0;  // 1: the resized pane lies before the boundary
  int32_t last_size = 0;

 private:
  // One drag step; true when it changed sizes.
  bool drag_columns(html::view* v, html::element* e, html::event_mouse& evt, const tool::array<html::element*>& panes,
                    int32_t x);
  bool move_boundary(html::view* v, html::element* e, html::event_mouse& evt, const tool::array<html::element*>& panes,
                     int32_t at, bool widths);
  bool drag_columns_rtl(html::view* v, html::element* e, html::event_mouse& evt,
                        const tool::array<html::element*>& panes, int32_t x);
  bool drag_rows(html::view* v, html::element* e, html::event_mouse& evt, const tool::array<html::element*>& panes,
                 int32_t y);
  // The new size of pane p after a delta, or -1 when it would be negative; the delta is limited
  // by the frame set's room and the pane's minimum.
  int32_t resized(html::view* v, html::element* e, html::element* p, int32_t& d, bool widths);
};

// Sets the maker of "frame-set".
void register_frame_set_maker();

}  // namespace html::behavior
