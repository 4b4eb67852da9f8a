// html::layout_data: the shared default record, reset and size invalidation, the state key, the
// positioned-children list and the release order of the record's parts.
#include "html/dom/layout_data.h"

#include "html/dom/element.h"
#include "html/layout/scrollbar.h"

namespace html {

layout_data* layout_data::shared_default() {
  static layout_data* const shared = [] {
    auto* d = new layout_data();
    d->pin_for_process();  // every element not laid out points here: not counted
    return d;
  }();
  return shared;
}

layout_data::~layout_data() {
  // Marker, bars, transform, positioned list (back links cleared last to first), float context.
  list_marker.clear();
  hbar.clear();
  vbar.clear();
  transform.clear();
  clear_positioned();
  float_context.clear();
}

void layout_data::reset(html::view*) {
  if (is_shared_default()) return;
  valid = false;
  invalidate_sizes();
  list_marker.clear();
}

void layout_data::invalidate_sizes() {
  if (is_shared_default()) return;
  min_content_width = min_content_height = max_content_width = max_content_height = not_set;
}

int32_t layout_data::state_key() const {
  if (min_content_width == not_set || min_content_height == not_set || max_content_width == not_set ||
      max_content_height == not_set)
    return not_set;
  uint32_t v = uint32_t(compared_width);
  uint32_t low = 0;
  if (compared_width == client_width) {
    v = uint32_t(compared_height);
    if (compared_height == client_height) low = 1;
  }
  return int32_t((v & ~0xFFu) | low);
}

void layout_data::append_child(html::view*, html::element*, html::element*) {}

html::element* layout_data::next_layout_sibling(html::element* child) {
  return child ? child->next_element_sibling() : nullptr;
}

html::element* layout_data::previous_layout_sibling(html::element* child) {
  return child ? child->previous_element_sibling() : nullptr;
}

void layout_data::let_go(html::element*) {}

void layout_data::clear_positioned() {
  if (!positioned) return;
  positioned->clear();
  positioned.clear();
}

}  // namespace html
