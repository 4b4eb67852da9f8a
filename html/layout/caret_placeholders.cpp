// The layout's caret placeholders: the recorder an editor installs while it records a step, and
// the list of the parents of those no recorder took.
#include "html/layout/caret_placeholders.h"

#include <vector>

#include "html/dom/element.h"
#include "html/dom/text.h"
#include "tool/weak.h"

namespace html {

namespace {

thread_local placeholder_recorder* recorder = nullptr;
// Parents that got an unrecorded placeholder (weakly: a page may go away with them).
thread_local std::vector<tool::weak_handle<html::element>> parents;

bool has_unrecorded_child(html::element* e) {
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* c = e->child(i);
    if (c && c->is_text() && static_cast<html::text*>(c)->placeholder == html::text::unrecorded_placeholder) return true;
  }
  return false;
}

// Drops the parents that died or hold no unrecorded placeholder any more.
void prune() {
  std::vector<tool::weak_handle<html::element>> kept;
  for (const tool::weak_handle<html::element>& w : parents)
    if (html::element* e = w.ptr(); e && has_unrecorded_child(e)) kept.push_back(w);
  parents.swap(kept);
}

void note_parent(html::element* parent) {
  if (parents.empty() || parents.back().ptr() != parent) parents.emplace_back(parent);
  static thread_local size_t prune_at = 64;
  if (parents.size() >= prune_at) {
    prune();
    prune_at = parents.size() * 2 + 64;
  }
}

}  // namespace

placeholder_recorder* set_placeholder_recorder(placeholder_recorder* r) {
  placeholder_recorder* was = recorder;
  recorder = r;
  return was;
}

html::node* add_caret_placeholder(html::element* parent, int index, tool::wchars chars) {
  tool::handle<html::text> t(new html::text(chars));
  t->placeholder = html::text::unrecorded_placeholder;
  t->placeholder_space = chars.length > 0;
  html::node_list add;
  add.push(tool::handle<html::node>(t.ptr()));
  // The tree change is made without the view: the caller is about to lay these children out.
  parent->insert_nodes(index, add, nullptr);
  if (recorder && recorder->placeholder_added(parent, t->node_index(), t.ptr())) {
    t->placeholder = html::text::recorded_placeholder;
    return t.ptr();
  }
  note_parent(parent);
  return t.ptr();
}

void return_placeholder(html::element* parent, html::node* t) {
  if (!parent || !t || !t->is_text()) return;
  static_cast<html::text*>(t)->placeholder = html::text::unrecorded_placeholder;
  note_parent(parent);
}

tool::array<placeholder_place> take_unrecorded_placeholders(html::element* root) {
  tool::array<placeholder_place> out;
  if (!root || parents.empty()) return out;
  std::vector<html::element*> seen;
  std::vector<tool::weak_handle<html::element>> kept;
  for (const tool::weak_handle<html::element>& w : parents) {
    html::element* e = w.ptr();
    if (!e) continue;
    if (e != root && !e->is_inside(root, false)) {
      kept.push_back(w);
      continue;
    }
    bool again = false;
    for (html::element* s : seen) again = again || s == e;
    if (again) continue;
    seen.push_back(e);
    for (int i = 0; i < e->child_count(); ++i) {
      html::node* c = e->child(i);
      if (!c || !c->is_text()) continue;
      auto* t = static_cast<html::text*>(c);
      if (t->placeholder != html::text::unrecorded_placeholder) continue;
      // Leaving the list for good: should an edit ever bring it back, that edit records it.
      t->placeholder = html::text::recorded_placeholder;
      out.push(placeholder_place{tool::handle<html::element>(e), tool::handle<html::node>(c)});
    }
  }
  parents.swap(kept);
  return out;
}

}  // namespace html
