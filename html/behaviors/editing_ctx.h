// html::behavior::editing_ctx: what the undo model and the editing operations know of an editor:
// its content root, block containers, caret and anchor, the selection setter, position moves and
// two hooks told where characters or children came or went.
#pragma once

#include "html/dom/bookmark.h"

namespace html {
class element;
class view;
}  // namespace html

namespace html::behavior {

class editing_ctx {
 public:
  virtual ~editing_ctx() = default;

  // The content root; position paths of the undo model are relative to it.
  virtual html::element* root() = 0;
  // The nearest block container in the editing sense (a table cell or an element forming its own
  // formatting root, itself first) that lies inside the root, else the root.
  virtual html::element* block_of(html::view* v, html::element* e);
  // The same for a position; the root for an invalid or detached position.
  virtual html::element* block_at(html::view* v, const html::bookmark& pos);
  // Places the anchor, then the caret; an anchor of none collapses the selection at the caret.
  // Positions outside the root are dropped.
  virtual bool set_selection(html::view* v, const html::bookmark& caret, const html::bookmark& anchor) = 0;
  // Moves the position by a caret-movement code of the root; true when it moved to a valid
  // position inside the root.
  virtual bool navigate(html::view* v, html::bookmark& pos, int code, int hint_x = 0, int hint_y = 0);
  virtual html::bookmark caret() = 0;
  virtual html::bookmark anchor() = 0;
  // Hooks: characters or children were inserted into (removed from) the node at the index.
  virtual void on_inserted(html::node*, int /*index*/, int /*count*/) {}
  virtual void on_removed(html::node*, int /*index*/, int /*count*/) {}
  // Whether the editor's content counts as empty (a deletion re-seeds an empty editor).
  virtual bool content_is_empty();
};

}  // namespace html::behavior
