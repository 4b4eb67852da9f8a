// html::update_queue: the updates a view owes its document. Changes record an update level per
// element (one entry each, at the highest level asked for), elements to relayout upward and
// scroll requests that must wait for the new layout; the flush carries them out in that order,
// once per outermost update scope or idle pass, and never re-enters itself.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/weak.h"

namespace html {

class element;
class view;

// Update levels of a request; the style change classes use the same numbers. Any level above 5
// counts as a repaint.
enum update_kind : uint32_t {
  update_none = 0,
  update_repaint = 1,
  update_relayout_from_root = 2,  // relayout upward from the element's layout root
  update_remeasure = 3,           // as 4 inside a text block, else relayout upward
  update_relayout = 4,            // drop the subtree's styles, relayout the parents and upward
  update_resolve_style = 5,
};

class update_queue {
 public:
  struct entry {
    tool::handle<html::element> element;
    uint32_t level = 0;
  };
  // Kind 255 scrolls the element's content to (x, y) with the options a and b; any other kind
  // scrolls the element into view with that alignment, smoothly when a is set.
  struct scroll_request {
    tool::weak_handle<html::element> element;
    uint32_t kind = 255;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t a = 0;
    uint8_t b = 0;
  };
  static constexpr uint32_t scroll_to_position = 255;
  static constexpr int max_relayout_passes = 10;

  uint32_t depth = 0;      // open update scopes
  uint32_t processed = 0;  // entries processed since the last hover check
  bool flushing = false;
  bool behaviors_attached = false;
  tool::array<tool::handle<html::element>> relayout_list;
  tool::array<tool::handle<html::element>> relayout_swap;
  tool::array<entry> entries;
  tool::array<scroll_request> scrolls;

  // No entries and no element to relayout.
  bool is_empty() const { return entries.is_empty() && relayout_list.is_empty(); }
  // The level queued for the element, 0 when it has no entry.
  uint32_t level_of(const html::element* e) const;
  // Adds an entry, or raises the element's entry to the level. During a flush, an element whose
  // entry was already processed gets a new entry for the next flush.
  void add(html::element* e, uint32_t level);
  // Runs the entries present now, at most ten relayout passes, the scroll requests, the hover
  // re-check and the view's after-update hook; asks for another idle pass when work remains.
  void flush(html::view* v);
  void process_entry(html::view* v, html::element* e, uint32_t level);
  // Marks the element and its relayout parents for relayout up to the first one that bounds the
  // change (a listed ancestor, a popup, a box that does not follow its content, the top), which
  // goes on the relayout list.
  void relayout_from(html::view* v, html::element* e);
  // Drops the subtree's styles, marks the parents (and the containing block of an out-of-flow
  // element), then relayout_from.
  void relayout(html::view* v, html::element* e);
  // Scroll requests, one per element (a new one replaces the element's older one), carried out
  // after the relayout passes of the next flush.
  void defer_scroll_to(html::element* e, gool::geom::point_t<int> pt, uint8_t a, uint8_t b);
  void defer_scroll_into_view(html::element* e, uint32_t alignment, int how);
  void clear();

 private:
  void add_to_relayout_list(html::element* e);
  void relayout_pass(html::view* v);
  // Entries [0, processing_end) are being processed by the running flush.
  size_t processing_end = 0;
  size_t processing_at = 0;
};

}  // namespace html
