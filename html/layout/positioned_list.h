// html::positioned_list: the out-of-flow and relative children a container positions, kept in
// ascending z-index order (registration order among equal values) with their placed positions.
// The container lays them out after its height pass, paints them in two layers around its
// normal children and hit-tests them first. The list repairs itself on every layout, paint and hit
// test: an element that left the container's subtree is dropped, one that changed containers is
// handed to the new container's list.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/dom_types.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace gool {
class graphics;
}

namespace html {

class positioned_list : public tool::resource {
 public:
  using point = gool::geom::point_t<int>;

  struct entry {
    tool::handle<html::element> element;
    int32_t x = 0, y = 0;  // placed position relative to the owner's content origin
  };
  enum : int32_t { state_changed = 0, state_laid_out = 1, state_new = 255 };

  explicit positioned_list(html::element* owner) : owner(owner) {}
  tool::chars type_name() const override { return tool::chars("positioned_list"); }

  // Registers the element with the owner (making the owner's list on first use). An element
  // listed by another container leaves that list first.
  static void add(html::view* v, html::element* owner, html::element* e);
  // Unregisters the element: its link back is cleared and its entry (if any) removed.
  void remove(html::element* e);
  // Places every registered element that is displayed, dropping or handing over those that left.
  static void layout(html::view* v, html::element* owner);
  // Paints the lower layer (negative z-index) or the upper one (the rest) at origin + position.
  static void paint(html::view* v, gool::graphics* g, point origin, html::element* owner, bool upper);
  // The topmost registered element under the point, asked for its deepest element there. The
  // content point is in the owner's scrolled content coordinates, the box point in its box ones.
  static html::element* element_at(html::view* v, point content_pt, point box_pt, html::element* owner);

  // The owner's list, or null when it has none.
  static positioned_list* of(html::element* owner);
  // The entry's index, -1 when the element is not listed.
  int index_of(const html::element* e) const;
  // As index_of, looking at `hint` first: walks that find an entry where they left it stay linear.
  int index_of(const html::element* e, int hint) const;
  // Clears every listed element's link back, last to first, and empties the list.
  void clear();

  html::element* owner;  // the container; not counted (it holds this list)
  tool::array<entry> entries;
  int32_t state = state_new;

 private:
  void remove_at(int index);
  void insert_by_z(html::view* v, html::element* e);
};

// The z-index the list orders by: not set and "inherit" count as 0.
int32_t positioned_z_index(html::element* e, html::view* v);

}  // namespace html
