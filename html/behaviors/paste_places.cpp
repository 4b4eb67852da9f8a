// The ancestor finders of pasting and the rows of a pasted table; every climb is a loop.
#include "html/behaviors/paste_places.h"

#include "html/behaviors/position_tests.h"
#include "html/behaviors/text_actions.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"

namespace html::behavior {

using namespace html::tag;

bool is_list_item_tag(int tag) { return tag == t_li || tag == t_dd || tag == t_dt; }

html::element* split_container_of(html::element* e, html::element* until) {
  for (; e; e = e->parent()) {
    if (e == until) return until;
    if (e->is_document()) return nullptr;
    if (content_model_of(e->tag_id()) != model_block_inside) continue;
    if (!is_list_item_tag(e->tag_id())) return e;
    html::element* list = e->parent();
    check(list && list != until && !list->is_document(), "pel->parent && pel->parent != until");
    return list;
  }
  return nullptr;
}

html::element* block_or_cell_of(html::element* e, html::element* until) {
  for (; e; e = e->parent()) {
    if (e == until) return until;
    if (e->is_document()) return nullptr;
    const int kind = type_of(e->tag_id());
    if (kind == type_block || kind == type_cell) return e;
  }
  return nullptr;
}

// The same climb as the split block of typing: a list ends it, the first block with flowing
// content answers.
html::element* paragraph_of(html::element* e, html::element* until) { return enclosing_split_block(e, until); }

html::element_list first_table_rows(html::element* doc) {
  html::element_list rows;
  if (!doc) return rows;
  html::element* first = html::search_below(doc, nullptr, false, [](html::element* e) { return e->tag_id() == t_tr; });
  for (html::element* r = first; r; r = r->next_element_sibling()) rows.push(tool::handle<html::element>(r));
  return rows;
}

}  // namespace html::behavior
