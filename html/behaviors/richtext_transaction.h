// html::behavior::richtext_transaction: a script's change of an editor's content as one undo
// step. Opening one on an element finds its rich-text (else plain-text) editor and gives the
// editor an open action that its commands record into; the operations below record into the same
// action. The owner commits (the action is pushed) or rolls back (its records are undone).
//
// A transaction opened while another is open on the same editor joins it: it records into the
// outer action, pushes nothing on commit, and its rollback takes back only its own records.
#pragma once

#include "html/behaviors/undo_action.h"
#include "html/dom/dom_types.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {
class element;
class morph_options;
class node;
class view;
}  // namespace html

namespace html::behavior {

class richtext_ctl;

// The editor behaviour a transaction works on: the first of kind 20 in the chain, else the first
// of kind 40; null when the element has neither.
richtext_ctl* transaction_editor_of(html::element* e);

class richtext_transaction {
 public:
  // Opens the transaction; without a view or an editor it stays closed (`is_open` false).
  richtext_transaction(html::element* e, tool::wchars name);
  // A transaction still open at its end is rolled back.
  ~richtext_transaction();
  richtext_transaction(const richtext_transaction&) = delete;
  richtext_transaction& operator=(const richtext_transaction&) = delete;

  bool is_open() const { return !action_.is_null(); }
  // True when this transaction joined one that was already open.
  bool is_nested() const { return nested_; }
  // Pushes the action (an outer transaction's is left to its owner), runs the view's pending
  // updates and releases the action.
  void commit();
  // Undoes what this transaction recorded and releases the action.
  void rollback();

  // ---- Operations, each recorded into the open action.
  // Deletes the editor's selection; the caret after it.
  html::bookmark delete_range();
  // Removes what lies between the two positions; both become (and the answer is) where it was.
  // Equal positions remove nothing.
  html::bookmark remove_range(html::bookmark& a, html::bookmark& b);
  bool remove_node(html::node* n);
  // False when the position is not a live position on an element.
  bool insert_node(const html::bookmark& pos, html::node* n);
  // Parses the UTF-8 markup into the child boundary nearest the position (an invalid position:
  // the selection is deleted and its caret used); the inserted top-level nodes, the position
  // ending after the last of them.
  html::node_list insert_html(html::bookmark& pos, tool::bytes html);
  // Replaces a text's characters or an element's content by the text; false for other nodes.
  bool set_text(html::node* n, tool::wchars text);
  // Merges the UTF-8 markup into the editor's content through its merge, recorded into the open
  // action; `options`, when given, see (and must record) every change first. The base URL is
  // that of the nested document, empty without one.
  bool merge(tool::bytes html, html::morph_options* options);

  html::view* view() const { return view_.ptr(); }
  html::element* element() const { return element_.ptr(); }
  richtext_ctl* editor() const { return editor_.ptr(); }
  action* current_action() const { return action_.ptr(); }

 private:
  void release();

  tool::handle<html::view> view_;
  tool::handle<html::element> element_;
  tool::handle<richtext_ctl> editor_;
  tool::handle<action> action_;
  // For a joined transaction: the outer action's newest record when this one began.
  tool::handle<atomic_action> mark_;
  bool nested_ = false;
};

// Parses the UTF-8 markup into the position's element (which it must be: an invariant failure
// otherwise) at the position's child index, and records the new children as one insertion; the
// position ends after the last of them.
html::node_list insert_fragment(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos, tool::bytes html);

}  // namespace html::behavior
