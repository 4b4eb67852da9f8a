// The document's layout children. A document is always a vertical block and keeps its class; its
// children are split into runs as any block's are. When the whole child list is one run (or there
// are none) the document gets a single synthetic TEXT child made a text block over that run, so
// inline content directly in a document is laid out like a paragraph.
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tree_walk.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/layout_factory.h"
#include "html/layout/text_block.h"
#include "html/view/view.h"
#include "tool/scoped_push.h"

namespace html {

namespace {

// Marks the document as inside its factory run, so a nested ensure_styled leaves it alone.
struct creating_mark {
  html::element* e;
  explicit creating_mark(html::element* d) : e(d) { e->flags |= flag_layout_creating; }
  ~creating_mark() { e->flags &= ~flag_layout_creating; }
  creating_mark(const creating_mark&) = delete;
  creating_mark& operator=(const creating_mark&) = delete;
};

// The document's block record: the one it has, else a fresh one installed in place.
html::block_layout_data* block_record(html::view* v, html::element* self) {
  if (auto* d = dynamic_cast<html::block_layout_data*>(self->ldata.ptr())) return d;
  return static_cast<html::block_layout_data*>(morph_layout(v, self, kind_vertical));
}

// The one layout child of a document whose children form a single run: a synthetic TEXT element
// over the run, laid out as a text block.
void append_single_run(html::view* v, html::element* self, html::block_layout_data* d, const html::node_list& run) {
  tool::handle<html::element> text = create_anonymous(self);
  wrap_in_anonymous(text, run);
  make_text_block(v, text, run);
  text->ldata->set_valid(true);
  text->flags |= flag_layout_in_place | flag_layout_styled;
  d->append_child(v, self, text);
}

}  // namespace

void document_class::create_layout(html::element* self, html::view* v) const {
  if (self->flags & flag_layout_creating) return;
  tool::handle<html::element> keep(self);
  creating_mark mark(self);
  tool::handle<html::element> no_slot;
  tool::scoped_push<html::element> laying_out(v ? v->element_in_layout : no_slot, self);

  html::block_layout_data* d = block_record(v, self);
  for (int i = 0; i < self->child_count(); ++i)
    if (html::element* c = as_element(self->child(i)))
      if (enum_value(c->style(v, nullptr, 1)->display) == display_inline) c->style_descendants(v);

  html::node_list list;
  self->layout_nodes(v, list);
  html::node_list run;
  size_t at = layout_children_list(v, list, 0, false, run);
  drop_leading_space(v, self, run);
  d->drop_layout_children();
  if (at < list.size())
    append_layout_runs(v, self, d, list, at, run, false);
  else
    append_single_run(v, self, d, run);
  d->set_valid(true);
  self->flags |= flag_layout_in_place;
}

}  // namespace html
