// Script transactions over an editor's undo model (see richtext_transaction.h).
#include "html/behaviors/richtext_transaction.h"

#include "html/behaviors/range_delete.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/structural_actions.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

bool is_attached(const html::bookmark& pos) { return pos.is_live() && pos.node->is_connected(); }

// Elements a position in content can only stand before or after.
bool is_atomic_element(html::view* v, html::element* e) {
  switch (e->tag_id()) {
    case tag::t_br: case tag::t_input: case tag::t_button: case tag::t_select: case tag::t_hr:
    case tag::t_img: case tag::t_widget: case tag::t_iframe: case tag::t_frame: case tag::t_picture:
      return true;
    default: return v && e->is_atomic(v);
  }
}

// The position as a child boundary of an element: before or after an atomic element or a text
// at either end, a text split in two anywhere else.
html::bookmark child_boundary(html::view* v, editing_ctx& ctx, action& act, html::bookmark pos) {
  html::node* n = pos.node.ptr();
  html::element* parent = n->parent();
  if (n->is_element() && parent && is_atomic_element(v, static_cast<html::element*>(n))) {
    const int at = n->node_index();
    return pos.index() == 0 && !pos.after ? html::bookmark(parent, at, false) : html::bookmark(parent, at + 1, false);
  }
  if (n->is_text() && parent) {
    const int at = n->node_index();
    const int offset = pos.index() + (pos.after ? 1 : 0);
    if (offset <= 0) return html::bookmark(parent, at, false);
    if (offset >= node_length(n)) return html::bookmark(parent, at + 1, false);
    split_node::exec(v, ctx, act, n, offset, false);
    return html::bookmark(parent, at + 1, false);
  }
  return pos;
}

}  // namespace

richtext_ctl* transaction_editor_of(html::element* e) {
  if (!e) return nullptr;
  for (int kind : {richtext_control_kind, 40})
    for (html::ctl* b = e->first_behavior(); b; b = b->next.ptr())
      if (b->control_kind() == kind)
        if (auto* r = dynamic_cast<richtext_ctl*>(b)) return r;
  return nullptr;
}

richtext_transaction::richtext_transaction(html::element* e, tool::wchars name) : element_(e) {
  html::view* v = e ? e->view() : nullptr;
  if (!v) return;
  view_ = v;
  richtext_ctl* ed = transaction_editor_of(e);
  if (!ed) return;
  editor_ = ed;
  if (ed->open_transaction) {
    nested_ = true;
    action_ = ed->open_transaction;
    mark_ = action_->atomics;
    return;
  }
  action_ = new range_action(*ed, name);
  ed->open_transaction = action_;
}

richtext_transaction::~richtext_transaction() {
  if (is_open()) rollback();
}

void richtext_transaction::release() {
  if (!nested_ && editor_ && editor_->open_transaction.ptr() == action_.ptr()) editor_->open_transaction = nullptr;
  action_ = nullptr;
  mark_ = nullptr;
}

void richtext_transaction::commit() {
  if (!is_open()) return;
  tool::handle<action> a = action_;
  // The outer transaction pushes what a joined one recorded.
  if (!nested_) {
    editor_->open_transaction = nullptr;
    editor_->push_action(view_, a);
  }
  view_->flush_updates_now();
  release();
}

void richtext_transaction::rollback() {
  if (!is_open()) return;
  tool::handle<action> a = action_;
  if (!nested_) {
    editor_->open_transaction = nullptr;
    a->undo(view_, *editor_);
  } else if (a->atomics.ptr() != mark_.ptr()) {
    // Only the records made since this transaction joined: cut them off the outer list.
    atomic_action* last = a->atomics.ptr();
    while (last->next && last->next.ptr() != mark_.ptr()) last = last->next.ptr();
    tool::handle<atomic_action> own = a->atomics;
    last->next = nullptr;
    a->atomics = mark_;
    undo_atomic_list(view_, *editor_, own.ptr());
  }
  release();
}

html::bookmark richtext_transaction::delete_range() {
  if (!is_open()) return html::bookmark();
  return editor_->delete_range_in(view_, *action_, editor_->anchor(), editor_->caret(), true);
}

html::bookmark richtext_transaction::remove_range(html::bookmark& a, html::bookmark& b) {
  if (!is_open()) return html::bookmark();
  placeholder_capture capture(*editor_, *action_);
  editor_->show_caret(view_, false);
  if (a.same_as(b)) return a;
  if (b < a) html::bookmark::swap(a, b);
  html::bookmark r = delete_content_range(view_, *editor_, *action_, a, b, true);
  a = r;
  b = r;
  return r;
}

bool richtext_transaction::remove_node(html::node* n) {
  if (!is_open() || !n) return false;
  placeholder_capture capture(*editor_, *action_);
  editor_->show_caret(view_, false);
  delete_content_range(view_, *editor_, *action_, n->start_position(), n->end_position(), true);
  return true;
}

bool richtext_transaction::insert_node(const html::bookmark& pos, html::node* n) {
  if (!is_open() || !n || !pos.is_live() || !pos.node->is_element() || !pos.node->is_connected()) return false;
  placeholder_capture capture(*editor_, *action_);
  auto* parent = static_cast<html::element*>(pos.node.ptr());
  const int index = pos.index() + (pos.after ? 1 : 0);
  if (index < 0 || index > parent->child_count()) return false;
  return insert_node::exec(view_, *editor_, *action_, parent, index, n);
}

html::node_list richtext_transaction::insert_html(html::bookmark& pos, tool::bytes markup) {
  if (!is_open()) return html::node_list();
  placeholder_capture capture(*editor_, *action_);
  if (is_attached(pos)) {
    editor_->show_caret(view_, false);
  } else {
    pos = delete_range();
    if (!is_attached(pos)) return html::node_list();
  }
  pos = child_boundary(view_, *editor_, *action_, pos);
  return insert_fragment(view_, *editor_, *action_, pos, markup);
}

bool richtext_transaction::set_text(html::node* n, tool::wchars text) {
  if (!is_open() || !n) return false;
  placeholder_capture capture(*editor_, *action_);
  editor_->clear_composition(view_);
  if (n->is_element()) {
    auto* e = static_cast<html::element*>(n);
    if (e->child_count() > 0) delete_nodes_range::exec(view_, *editor_, *action_, e, 0, e->child_count());
    if (!text.empty()) {
      tool::handle<html::node> t(new html::text(text));
      insert_node::exec(view_, *editor_, *action_, e, 0, t);
    }
    return true;
  }
  if (n->is_text()) return replace_text::exec(view_, *editor_, *action_, n, text) || true;
  return false;
}

bool richtext_transaction::merge(tool::bytes markup, html::morph_options* options) {
  if (!is_open()) return false;
  html::document* d = nullptr;
  for (int i = 0; i < element_->child_count() && !d; ++i) {
    html::node* c = element_->child(i);
    if (c->is_document()) d = static_cast<html::document*>(c);
    else if (c->is_element()) d = c->document();
  }
  tool::string base = d ? tool::string(d->url().source.view()) : tool::string();
  return editor_->merge_html(view_, element_, base.view(), markup, tool::chars("utf-8"), options);
}

html::node_list insert_fragment(html::view* v, editing_ctx&ctx, action& act, html::bookmark& pos, tool::bytes markup) {
  check(pos.valid() && pos.node->is_element(), "at.node->is_element()");
  tool::handle<html::element> target(static_cast<html::element*>(pos.node.ptr()));
  const int index = pos.index() + (pos.after ? 1 : 0);
  const int before = target->child_count();
  html::document* d = target->document();
  tool::string base = d ? tool::string(d->url().source.view()) : tool::string();
  html::istream in(markup, base.view());
  in.set_utf8();
  tool::handle<html::element> into = target;
  if (v) v->parse_html_into(in, nullptr, into, 1, index);
  const int added = target->child_count() - before;
  html::node_list nodes;
  if (added <= 0) return nodes;
  for (int i = 0; i < added; ++i) nodes.push(tool::handle<html::node>(target->child(index + i)));
  insert_nodes::record(ctx, act, target, index, nodes);
  html::node* last = nodes.last().ptr();
  pos = last->end_position();
  return nodes;
}

}  // namespace html::behavior
