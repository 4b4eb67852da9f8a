// The texts the layout puts into empty editable blocks so that a caret has a place to stand. They
// change the child lists an editor's history indexes, so an editor either records each one into
// the step it is making (a recorder listens while the step runs) or, for those made between its
// steps, records them at the start of its next step and takes them out before it replays one.
#pragma once

#include "html/dom/dom_types.h"
#include "tool/string.h"

namespace html {

class element;
class node;

// Listens for the placeholders the layout makes while an editor records a step.
class placeholder_recorder {
 public:
  virtual ~placeholder_recorder() = default;
  // `t` has just been put at `index` of `parent`; true when the step recorded it.
  virtual bool placeholder_added(html::element* parent, int index, html::node* t) = 0;
};

// Installs the recorder (null: none) and answers the one it replaces.
placeholder_recorder* set_placeholder_recorder(placeholder_recorder* r);

// Inserts a placeholder text (the characters given: none or one space) at `index` of `parent`
// and offers it to the recorder; one no recorder took is kept in the list of unrecorded ones.
html::node* add_caret_placeholder(html::element* parent, int index, tool::wchars chars);

// A recorded placeholder an undo leaves in the tree becomes unrecorded again.
void return_placeholder(html::element* parent, html::node* t);

// The unrecorded placeholders now inside `root` (itself excluded), each with its parent and index,
// in document order within each parent; they leave the list (a caller records or removes them).
struct placeholder_place {
  tool::handle<html::element> parent;
  tool::handle<html::node> text;
};
tool::array<placeholder_place> take_unrecorded_placeholders(html::element* root);

}  // namespace html
