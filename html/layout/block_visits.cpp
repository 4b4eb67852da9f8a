// The layout order of blocks: the generated ::before, the block's layout list (elements and the
// anonymous TEXT wrappers of inline runs), the generated ::after, ::marker and ::shade. The visit
// holds a reference on the list, so a predicate that lays the block out again cannot free the
// entries still to be offered.
#include "html/css/css_content.h"
#include "html/dom/block.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"

namespace html {

namespace {

using layout_list = tool::array<tool::handle<html::element>>;

html::element* part(html::element* e, int kind) {
  html::css_content* c = e->generated_content();
  return c ? c->part(kind) : nullptr;
}

// The block's built layout list; null while the factory has not built it (the record is not valid).
const layout_list* built_list(html::element* self) {
  html::layout_data* d = self->ldata.ptr();
  if (!d || d->is_shared_default() || !d->is_valid()) return nullptr;
  return d->layout_children();
}

// A block-level ::before or ::after is itself an entry of the list: offered once, in its place.
bool is_part(html::element* e, html::element* before, html::element* after) { return e == before || e == after; }

}  // namespace

bool block_class::visit_layout_children(html::element* self, const element_predicate& pred) const {
  const layout_list* list = built_list(self);
  if (!list) return element_class::visit_layout_children(self, pred);
  html::element* before = part(self, tag::t_before);
  html::element* after = part(self, tag::t_after);
  if (before && pred(before)) return true;
  const layout_list held = *list;
  for (const tool::handle<html::element>& c : held)
    if (c && !is_part(c, before, after) && pred(c)) return true;
  for (html::element* p : {after, part(self, tag::t_marker), part(self, tag::t_shade)})
    if (p && pred(p)) return true;
  return false;
}

bool block_class::visit_layout_children_reverse(html::element* self, const element_predicate& pred) const {
  const layout_list* list = built_list(self);
  if (!list) return element_class::visit_layout_children_reverse(self, pred);
  html::element* before = part(self, tag::t_before);
  html::element* after = part(self, tag::t_after);
  for (html::element* p : {part(self, tag::t_marker), part(self, tag::t_shade), after})
    if (p && pred(p)) return true;
  const layout_list held = *list;
  for (size_t i = held.size(); i-- > 0;)
    if (html::element* c = held[i].ptr(); c && !is_part(c, before, after) && pred(c)) return true;
  return before && pred(before);
}

}  // namespace html
