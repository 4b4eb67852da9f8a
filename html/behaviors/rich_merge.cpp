// Merging markup into the rich-text editor's nested document: the markup is parsed into a fresh
// document and the live one is morphed into its shape, every change recorded as an atomic action
// of one "merge html" step, so kept nodes stay the same objects and one undo restores the old
// content. Then the document is put into its head + body shape, recorded as well. Also the
// direct form of that shape used by loads, and the plain morph behind the morph seam.
#include "html/behaviors/rich_merge.h"

#include <vector>

#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/text_actions.h"
#include "html/behaviors/structural_actions.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/morph_options.h"
#include "html/dom/parser.h"
#include "html/layout/layout_factory.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/event.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

tree_morpher installed_morpher = nullptr;

constexpr int nav_accepted_forward = 14;
constexpr int nav_accepted_back = 15;
constexpr uint32_t update_relayout = 4;

bool is_head_only(html::node* n) {
  if (!n->is_element()) return false;
  int t = static_cast<html::element*>(n)->tag_id();
  return t == html::tag::t_style || t == html::tag::t_link || t == html::tag::t_meta || t == html::tag::t_title ||
         t == html::tag::t_base;
}

bool is_blank_text(html::node* n) { return n && n->is_text() && html::is_space_text(n->chars()); }

// The nodes under the root in document order, the root excluded.
void walk_below(html::node* root, std::vector<html::node*>& out) {
  if (!root->is_element()) return;
  auto* e = static_cast<html::element*>(root);
  for (int i = 0; i < e->child_count(); ++i) {
    out.push_back(e->child(i));
    walk_below(e->child(i), out);
  }
}

// A position in the parsed tree carried to the node at the same walk place of the live one.
void carry_over(html::bookmark& pos, html::element* from, html::element* to) {
  if (!pos.valid()) return;
  html::node* n = pos.node.ptr();
  if (n == from) {
    pos.node = to;
    return;
  }
  if (!n->is_inside(from, false)) return;
  std::vector<html::node*> a, b;
  walk_below(from, a);
  walk_below(to, b);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] == n) {
      if (i < b.size()) pos.node = b[i];
      return;
    }
}

// The first element of the tag below the top, in document order.
html::element* first_of_tag(html::element* top, int tag) {
  for (int i = 0; i < top->child_count(); ++i) {
    html::node* n = top->child(i);
    if (!n->is_element()) continue;
    auto* e = static_cast<html::element*>(n);
    if (e->tag_id() == tag) return e;
    if (html::element* below = first_of_tag(e, tag)) return below;
  }
  return nullptr;
}

bool usable(const html::bookmark& p) { return p.valid() && p.node->parent() != nullptr; }

// A removal recorded without joining the texts it leaves side by side: the morph goes on with the
// child list as it asked for it.
void record_removal(html::view* v, editing_ctx& ctx, action& act, html::node* n) {
  html::element* p = live_parent(n);
  check(p != nullptr, "n->parent");
  tool::handle<delete_node> r(new delete_node());
  r->node = n;
  r->parent = p;
  const int at = n->node_index();
  r->index = uint32_t(at);
  n->detach(false, v);
  act.link(r);
  ctx.on_removed(p, at, 1);
}

}  // namespace

// ---- The seam

void set_tree_morpher(tree_morpher m) { installed_morpher = m; }
tree_morpher installed_tree_morpher() { return installed_morpher; }

void morph_children_of(html::view* v, html::morph_options& options, html::element* target, html::element* source) {
  if (installed_morpher && installed_morpher(v, options, target, source)) return;
  plain_morph_children(v, options, target, source);
}

bool same_subtree(html::node* a, html::node* b) {
  if (a->is_text() != b->is_text() || a->is_element() != b->is_element() || a->is_comment() != b->is_comment())
    return false;
  if (!a->is_element()) return a->chars() == b->chars();
  auto* ea = static_cast<html::element*>(a);
  auto* eb = static_cast<html::element*>(b);
  if (ea->tag_id() != eb->tag_id() || !ea->attributes.equals(eb->attributes) || ea->child_count() != eb->child_count())
    return false;
  for (int i = 0; i < ea->child_count(); ++i)
    if (!same_subtree(ea->child(i), eb->child(i))) return false;
  return true;
}

void plain_morph_children(html::view* v, html::morph_options& o, html::element* target, html::element* source) {
  tool::handle<html::element> hold_t(target), hold_s(source);
  int i = 0;  // the target child being matched
  int j = 0;  // the source child being matched; inserted ones leave the source
  while (j < source->child_count()) {
    tool::handle<html::node> s(source->child(j));
    html::node* t = i < target->child_count() ? target->child(i) : nullptr;
    const bool texts = t && t->is_text() && s->is_text();
    const bool elements = t && t->is_element() && s->is_element() &&
                          static_cast<html::element*>(t)->tag_id() == static_cast<html::element*>(s.ptr())->tag_id();
    if (texts || elements || (t && same_subtree(t, s))) {
      tool::handle<html::node> keep(t);
      if (texts && t->chars() != s->chars()) {
        if (o.change_text(t, s->chars())) t->set_chars(s->chars(), v);
      } else if (elements) {
        auto* te = static_cast<html::element*>(t);
        auto* se = static_cast<html::element*>(s.ptr());
        if (!te->attributes.equals(se->attributes) && o.update_attributes(te, se->attributes)) {
          te->attributes.assign(se->attributes);
          update_element(v, te);
        }
        plain_morph_children(v, o, te, se);
      }
      ++i;
      ++j;
      continue;
    }
    // A target child further on equal to this source child: the ones before it go.
    int equal_at = -1;
    for (int k = i + 1; k < target->child_count() && equal_at < 0; ++k)
      if (same_subtree(target->child(k), s)) equal_at = k;
    if (equal_at > 0) {
      for (int k = i; k < equal_at && i < target->child_count(); ++k) {
        tool::handle<html::node> gone(target->child(i));
        if (o.remove_node(gone)) gone->detach(false, v);
        if (i < target->child_count() && target->child(i) == gone.ptr()) ++i;  // kept by the options
      }
      continue;
    }
    s->detach(false, nullptr);
    if (o.insert_node(target, i, s)) target->insert(i, s, v);
    if (i < target->child_count() && target->child(i) == s.ptr()) ++i;
    if (j < source->child_count() && source->child(j) == s.ptr()) ++j;  // refused and left in place
  }
  while (i < target->child_count()) {
    tool::handle<html::node> gone(target->child(i));
    if (o.remove_node(gone)) gone->detach(false, v);
    if (i < target->child_count() && target->child(i) == gone.ptr()) ++i;
  }
}

// ---- The recording options

namespace {

// Every change of the morph goes into the action as an atomic action, applied when recorded.
class morph_ctx : public html::morph_options {
 public:
  morph_ctx(html::view* v, action* act, richtext_ctl& ctl) : html::morph_options(true), view(v), act(act), ctl(ctl) {}

  bool change_text(html::node* t, tool::wchars chars) override {
    replace_text::exec(view, ctl, *act, t, chars);
    return false;
  }
  bool remove_node(html::node* n) override {
    record_removal(view, ctl, *act, n);
    return false;
  }
  bool insert_node(html::element* parent, int index, html::node* n) override {
    tool::handle<html::node> hold(n);
    if (n->parent()) n->detach(false, nullptr);
    insert_node::exec(view, ctl, *act, parent, index, n);
    return false;
  }
  // The new node takes the old one's place.
  bool replace_node(html::node* old_node, html::node* by) override {
    tool::handle<html::node> hold(by), hold_old(old_node);
    html::element* parent = live_parent(old_node);
    if (!parent) return true;
    const int at = old_node->node_index();
    record_removal(view, ctl, *act, old_node);
    if (by->parent()) by->detach(false, nullptr);
    insert_node::exec(view, ctl, *act, parent, at, by);
    return false;
  }
  // A move within the same parent to a later index lands one place earlier once the node is out.
  bool reposition_node(html::element* parent, int index, html::node* n) override {
    tool::handle<html::node> hold(n);
    html::element* from = live_parent(n);
    int at = index;
    if (from == parent && n->node_index() < index) --at;
    if (from) record_removal(view, ctl, *act, n);
    insert_node::exec(view, ctl, *act, parent, at, n);
    return false;
  }
  bool update_attributes(html::element* e, const html::attribute_list& list) override {
    attributes_changed::exec(view, ctl, *act, e, list);
    return true;
  }

  html::view* view;
  tool::handle<action> act;
  richtext_ctl& ctl;
};

}  // namespace

std::unique_ptr<html::morph_options> recording_morph_options(html::view* v, action* act, richtext_ctl& ctl) {
  return std::make_unique<morph_ctx>(v, act, ctl);
}

// ---- Merging

bool richtext_ctl::merge_html(html::view* v, html::element* e, tool::chars url, tool::bytes html_bytes,
                              tool::chars encoding, html::morph_options* extra) {
  if (!e || e != element_) return false;
  tool::handle<html::element> hold(e);
  clear_composition(v);
  tool::handle<action> act(open_transaction ? open_transaction.ptr() : new range_action(*this, u"merge html"));
  html::element* focus = v ? v->focus_element.ptr() : nullptr;
  const bool had_focus = focus && (focus == e || focus->is_inside(e, false));
  content_request.clear();
  set_selection(v, html::bookmark(), html::bookmark());
  if (html_bytes.length == 0) return true;

  tool::handle<html::document> old_doc(nested_document());
  tool::handle<html::document> parsed(new html::document(url, uint32_t(html::tag::t_html)));
  parsed->flags |= html::flag_generated;
  parsed->attach_view(v);
  html::bookmark start, end;
  {
    html::istream in(html_bytes, url);
    if (encoding.length) in.set_code_page(encoding);
    html::parse_html(v, in, parsed, &start, &end);
  }

  if (!old_doc) {
    parsed->attach_view(nullptr);
    e->clear_children(v);
    e->append(parsed, v);
  } else {
    if (extra) {
      // The morph consumes its source: the extra options work on a copy of the parsed tree.
      tool::handle<html::node> copy(parsed->clone());
      if (copy && copy->is_element()) {
        html::bookmark s1 = start, e1 = end;
        std::vector<html::node*> a, b;
        walk_below(parsed, a);
        walk_below(copy, b);
        for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
          if (s1.valid() && a[k] == start.node.ptr()) s1.node = b[k];
          if (e1.valid() && a[k] == end.node.ptr()) e1.node = b[k];
        }
        morph_children_of(v, *extra, old_doc, static_cast<html::element*>(copy.ptr()));
        carry_over(s1, static_cast<html::element*>(copy.ptr()), old_doc);
        carry_over(e1, static_cast<html::element*>(copy.ptr()), old_doc);
      }
    }
    // The morph moves parsed nodes into the live tree (positions in them stay right) and drops
    // the ones it patched in place: those positions go to the node at the same walk place, the
    // two trees having one shape afterwards.
    std::vector<html::node*> walk;
    if (start.valid() || end.valid()) walk_below(parsed, walk);
    int s_place = -1, e_place = -1;
    for (size_t k = 0; k < walk.size(); ++k) {
      if (start.valid() && walk[k] == start.node.ptr()) s_place = int(k);
      if (end.valid() && walk[k] == end.node.ptr()) e_place = int(k);
    }
    morph_ctx ctx(v, act, *this);
    if (parsed->attributes.differs(old_doc->attributes))
      attributes_changed::exec(v, *this, *act, old_doc, parsed->attributes);
    morph_children_of(v, ctx, old_doc, parsed);
    std::vector<html::node*> live;
    if (s_place >= 0 || e_place >= 0) walk_below(old_doc, live);
    auto carry = [&](html::bookmark& p, int place) {
      if (!p.valid()) return;
      if (p.node.ptr() == parsed.ptr()) p.node = old_doc;
      else if (!p.node->is_inside(old_doc, false))
        p = place >= 0 && size_t(place) < live.size() ? html::bookmark(live[size_t(place)], p.index(), p.after) : html::bookmark();
    };
    carry(start, s_place);
    carry(end, e_place);
    parsed->attach_view(nullptr);
  }

  html::document* d = nested_document();
  if (d) {
    if (normalize_document_recorded(v, e, *act)) {
      start = html::bookmark();
      end = html::bookmark();
    }
    if (v) {
      // A morphed document keeps its layout structure: the changes queued updates of what they
      // touched. A document put in place builds its own.
      if (!old_doc) d->create_layout(v);
      d->loaded = true;
      html::ensure_styled(e, v);
      gool::geom::point_t<int> size = e->size();
      if (size.x > 0 && size.y > 0) {
        d->layout_at_size(v, size);
        v->refresh_area(e, {0, 0, -1, -1});
      }
      const int32_t pending = d->pending_requests;
      if (pending == 0 || pending == INT32_MIN || pending == INT32_MIN + 1) {
        html::event_behavior complete(d, d, html::DOCUMENT_COMPLETE, 1);
        v->queue_event(complete, false);
      }
    }
  }
  content_body = d ? first_of_tag(d, html::tag::t_body) : nullptr;
  schedule_spell_check(v);

  const bool su = usable(start), eu = usable(end);
  if (su && eu) {
    if (end < start) std::swap(start, end);
    if (!start.node->is_text()) navigate(v, start, nav_accepted_forward);
    if (!end.node->is_text()) navigate(v, end, nav_accepted_back);
    set_selection(v, start, end);
  } else if (su || eu) {
    set_selection(v, su ? start : end, html::bookmark());
  }
  if (had_focus && v) v->set_focus_element(e, 0);
  if (!open_transaction) push_action(v, act);
  return true;
}

// ---- The head + body shape

namespace {

struct shape_parts {
  html::element* head = nullptr;
  html::element* body = nullptr;
  html::node_list stray;  // head-only elements outside the head, each with a blank text after it
  bool in_place = true;
};

// Head-only elements below the element (the head's own subtree skipped), each with a blank text
// right after it.
void collect_strays(html::element* e, html::element* head, html::node_list& out) {
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* n = e->child(i);
    if (!n->is_element() || n == head) continue;
    if (is_head_only(n)) {
      out.push(tool::handle<html::node>(n));
      html::node* next = n->next_sibling();
      if (is_blank_text(next)) out.push(tool::handle<html::node>(next));
      continue;
    }
    collect_strays(static_cast<html::element*>(n), head, out);
  }
}

shape_parts find_parts(html::document* d) {
  shape_parts p;
  p.head = first_of_tag(d, html::tag::t_head);
  p.body = first_of_tag(d, html::tag::t_body);
  collect_strays(d, p.head, p.stray);
  for (int i = 0; i < d->child_count(); ++i) {
    html::node* c = d->child(i);
    if (!(c->is_comment() || is_blank_text(c) || c == p.head || c == p.body)) p.in_place = false;
  }
  return p;
}

}  // namespace

bool richtext_ctl::normalize_document_recorded(html::view* v, html::element* e, action& act) {
  if (!e || !e->child_count() || !e->child(0)->is_document()) return false;
  tool::handle<html::document> d(static_cast<html::document*>(e->child(0)));
  shape_parts p = find_parts(d);
  if (p.in_place && p.stray.size() == 0) return false;
  tool::handle<html::element> head(p.head), body(p.body);

  for (auto& n : p.stray) record_removal(v, *this, act, n);
  if (head && live_parent(head)) record_removal(v, *this, act, head);
  if (body && live_parent(body)) record_removal(v, *this, act, body);
  html::node_list rest(d->children.as_slice());
  if (d->child_count() > 0) delete_nodes_range::exec(v, *this, act, d, 0, d->child_count());

  if (p.stray.size() > 0) {
    if (!head) head = new html::element(uint32_t(html::tag::t_head));
    insert_node::exec(v, *this, act, d, 0, head);
    insert_nodes::exec(v, *this, act, head, head->child_count(), p.stray);
  } else if (head) {
    insert_node::exec(v, *this, act, d, 0, head);
  }
  if (!body) body = new html::element(uint32_t(html::tag::t_body));
  insert_node::exec(v, *this, act, d, std::min(1, d->child_count()), body);
  if (rest.size() > 0) insert_nodes::exec(v, *this, act, body, body->child_count(), rest);

  // Adjacent texts become one: the second's characters go to the end of the first.
  std::vector<html::node*> found;
  walk_below(d, found);
  std::vector<tool::handle<html::node>> walk(found.begin(), found.end());
  for (const tool::handle<html::node>& held : walk) {
    html::node* n = held.ptr();
    if (!n->is_text() || !live_parent(n)) continue;
    while (html::node* next = n->next_sibling()) {
      if (!next->is_text()) break;
      tool::handle<html::node> second(next);
      tool::wstring chars(second->chars());
      html::bookmark at = n->end_position();
      insert_text::exec(v, *this, act, at, chars.view());
      record_removal(v, *this, act, second);
    }
  }
  return true;
}

void richtext_ctl::normalize_document(html::view* v, html::element* e) {
  if (!e || !e->child_count() || !e->child(0)->is_document()) return;
  tool::handle<html::document> d(static_cast<html::document*>(e->child(0)));
  shape_parts p = find_parts(d);
  if (p.in_place && p.stray.size() == 0 && p.body) return;
  tool::handle<html::element> head(p.head), body(p.body);
  for (auto& n : p.stray) n->detach(false, v);
  if (head && head->parent()) head->detach(false, v);
  if (body && body->parent()) body->detach(false, v);
  html::node_list rest(d->children.as_slice());
  while (d->child_count() > 0) d->child(d->child_count() - 1)->detach(false, v);
  if (!head && p.stray.size() > 0) head = new html::element(uint32_t(html::tag::t_head));
  if (head) {
    d->append(head, v);
    for (auto& n : p.stray) head->append(n, v);
  }
  if (!body) body = new html::element(uint32_t(html::tag::t_body));
  d->append(body, v);
  for (auto& n : rest) body->append(n, v);
  // Held: a join frees the texts it takes in, which the walk meets later.
  std::vector<html::node*> found;
  walk_below(d, found);
  std::vector<tool::handle<html::node>> walk(found.begin(), found.end());
  for (const tool::handle<html::node>& held : walk) {
    html::node* n = held.ptr();
    if (!n->is_text() || !live_parent(n)) continue;
    while (html::node* next = n->next_sibling()) {
      if (!next->is_text()) break;
      n->merge_next(v);
    }
  }
  if (v) v->request_update(d, update_relayout);
}

html::document* richtext_ctl::nested_document() const {
  if (!element_ || !element_->child_count() || !element_->child(0)->is_document()) return nullptr;
  return static_cast<html::document*>(element_->child(0));
}

}  // namespace html::behavior
