// The editing context's shared answers: block containers inside the content root, moves by the
// root's caret movement, and the emptiness of the content.
#include "html/behaviors/editing_ctx.h"

#include "html/dom/element.h"
#include "html/dom/text.h"

namespace html::behavior {

namespace {
// A block container in the editing sense: a table cell or an element whose content forms its own
// formatting root. Paragraphs and other plain blocks are not: a deletion or a wrap may cross them.
bool is_edit_block(html::view* v, html::element* e) { return e->is_table_cell() || e->is_bfc_root(v); }
}  // namespace

html::element* editing_ctx::block_of(html::view* v, html::element* e) {
  html::element* top = root();
  if (!top || !e || !e->is_inside(top, true)) return top;
  for (; e && e != top; e = e->parent())
    if (is_edit_block(v, e)) return e;
  return top;
}

html::element* editing_ctx::block_at(html::view* v, const html::bookmark& pos) {
  if (!pos.is_live() || !pos.node->is_connected()) return root();
  html::node* n = pos.node.ptr();
  html::element* e = n->is_element() ? static_cast<html::element*>(n) : n->parent();
  return block_of(v, e);
}

bool editing_ctx::navigate(html::view* v, html::bookmark& pos, int code, int hint_x, int hint_y) {
  html::element* top = root();
  if (!top || !pos.is_live()) return false;
  gool::geom::point_t<int> hint{hint_x, hint_y};
  html::bookmark moved = pos;
  if (!top->move_caret(v, moved, code, hint)) return false;
  if (!moved.is_live() || !moved.is_within_node(top)) return false;
  pos = moved;
  return true;
}

bool editing_ctx::content_is_empty() {
  html::element* top = root();
  if (!top) return true;
  const int n = top->child_count();
  if (n == 0) return true;
  if (n > 1) return false;
  html::node* only = top->child(0);
  if (only->is_text()) return html::is_space_text(only->chars());
  if (only->is_element()) return static_cast<html::element*>(only)->is_empty();
  return false;
}

}  // namespace html::behavior
