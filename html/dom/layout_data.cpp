// html::layout_data: the shared default record and the base answers of the layout order.
#include "html/dom/layout_data.h"

#include "html/dom/element.h"

namespace html {

layout_data* layout_data::shared_default() {
  static layout_data* const shared = [] {
    auto* d = new layout_data();
    d->pin_for_process();  // every element not laid out points here: not counted
    return d;
  }();
  return shared;
}

void layout_data::let_go(html::element*) {}

html::element* layout_data::next_in_layout(html::element* child) { return child ? child->next_element_sibling() : nullptr; }

html::element* layout_data::previous_in_layout(html::element* child) {
  return child ? child->previous_element_sibling() : nullptr;
}

}  // namespace html
