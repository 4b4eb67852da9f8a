// Enter and its variants in the rich-text editor: a new paragraph or item after (or before) a
// block, a split of the block at the caret, a new paragraph inside a container Enter never
// splits, a LF inside PRE, an empty item leaving its list; a forced paragraph split inside a
// container; a line break; and an element inserted at the caret. New blocks get a CR LF and one
// TAB per level in front of them, so the stored markup keeps one block per indented line.
#include "html/behaviors/paragraph_breaks.h"

#include "html/behaviors/block_outdent.h"
#include "html/behaviors/position_tests.h"
#include "html/behaviors/range_delete.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/desktop_services.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

namespace tag = html::tag;

constexpr int nav_next_stop = 2;

html::element* element_of(const html::bookmark& pos) {
  html::node* n = pos.node.ptr();
  if (!n) return nullptr;
  return n->is_element() ? static_cast<html::element*>(n) : n->parent();
}

// The same place, in either of its forms.
bool same_place(const html::bookmark& a, const html::bookmark& b) {
  if (!a.valid() || !b.valid()) return false;
  return a.same_as(b) || a.is_same_place(b) || a.normalized().same_as(b.normalized());
}

bool is_block_or_table_kind(int kind) {
  return kind == tag::type_block || (kind >= tag::type_table && kind <= tag::type_cell);
}

// A caret on a row, between its cells.
bool on_row(const html::bookmark& pos) {
  return pos.is_live() && pos.node->is_element() && static_cast<html::element*>(pos.node.ptr())->is_table_row();
}

// Inserts the new block N beside B: after it, or as the root's last (first) child.
void insert_beside(html::view* v, editing_ctx& ctx, action& act, html::element* b, html::element* n, bool after) {
  html::element* top = ctx.root();
  if (b == top) {
    insert_node::exec(v, ctx, act, b, after ? b->child_count() : 0, n);
    return;
  }
  html::element* parent = live_parent(b);
  check(parent != nullptr, "pn->parent");
  insert_node::exec(v, ctx, act, parent, b->node_index() + (after ? 1 : 0), n);
}

// A failure after something was recorded in the command's own step takes the step back; in a
// script transaction the recorded part stays for the script to keep or roll back.
// Where a break or an element goes: end_a when the ends meet, else the place the deletion of the
// ordered selection into act leaves (not live when it could not delete).
html::bookmark place_after_deleting(html::view* v, richtext_ctl& ed, action& act, const html::bookmark& end_a,
                                    const html::bookmark& end_b, bool collapsed) {
  if (collapsed) return end_a;
  html::bookmark s = end_a, e = end_b;
  if (s > e) html::bookmark::swap(s, e);
  ed.set_selection(v, html::bookmark(), html::bookmark());
  return delete_content_range(v, ed, act, s, e, false);
}

bool refuse(action& act, bool own) {
  check(!own || act.is_empty(), "pos.valid()");
  return false;
}

}  // namespace

bool is_break_container_tag(int t) {
  // Built once, in this order.
  static const int tags[] = {tag::t_td,   tag::t_th, tag::t_blockquote, tag::t_caption, tag::t_address,
                             tag::t_fieldset, tag::t_legend, tag::t_ol, tag::t_ul, tag::t_dl,
                             tag::t_menu, tag::t_dir, tag::t_pre, tag::t_table};
  for (int x : tags)
    if (x == t) return true;
  return false;
}

bool is_paragraph_tag(int t) {
  switch (t) {
    case tag::t_p: case tag::t_h1: case tag::t_h2: case tag::t_h3: case tag::t_h4: case tag::t_h5:
    case tag::t_h6: case tag::t_blockquote:
      return true;
    default:
      return false;
  }
}

html::element* empty_block_at(const html::bookmark& pos) {
  if (!pos.is_live()) return nullptr;
  html::node* n = pos.node.ptr();
  const bool on_br = n->is_element() && static_cast<html::element*>(n)->tag_id() == tag::t_br;
  html::element* from = on_br ? n->parent() : nullptr;
  html::element* block = on_br ? (from ? from->block_container(false) : nullptr) : n->block_container(false);
  if (!block) return nullptr;
  if (on_br) return is_blank_element(block) ? block : nullptr;
  if (!n->is_text() || block->child_count() != 1 || block->child(0) != n) return nullptr;
  tool::wchars s = n->chars();
  return s.length == 0 || (s.length == 1 && html::is_space_text(s)) ? block : nullptr;
}

html::element* split_run_into_paragraph(html::view* v, editing_ctx& ctx, action& act, html::element* c,
                                        html::bookmark& pos) {
  bool split = false;
  split_node_path(v, ctx, act, pos, c, false, split, nullptr, false);
  check(pos.node.ptr() == c, "pos.node == container");
  const int a = pos.index() + (pos.after ? 1 : 0);
  int end = c->child_count();
  for (int i = a; i < c->child_count(); ++i) {
    html::node* child = c->child(i);
    if (child->is_element() && static_cast<html::element*>(child)->is_block_level(v)) {
      end = i;
      break;
    }
  }
  html::element* p = nullptr;
  if (a < end) {
    p = wrap_nodes::exec_tag(v, ctx, act, c, a, end, tag::t_p, html::attribute_list());
  } else {
    tool::handle<html::element> made(new html::element(uint32_t(tag::t_p)));
    insert_node::exec(v, ctx, act, c, a, made);
    p = made;
  }
  check(p != nullptr, "p");
  pos = html::bookmark(p, 0, false);
  return p;
}

html::bookmark step_out_of_atomic(html::view* v, html::element* root, const html::bookmark& pos) {
  html::element* x = element_of(pos);
  check(x != nullptr, "el");
  const int t = x->tag_id();
  if (t == tag::t_tbody || t == tag::t_thead || t == tag::t_tfoot) return html::bookmark();
  if (x != root && x->parent() && (t == tag::t_table || x->is_atomic(v)))
    return x->position_in_parent(pos.node.ptr() == x && x->is_at_end(pos));
  return pos;
}

int depth_below(html::element* editor, html::element* e) {
  int depth = 0;
  for (; e && e != editor && e->tag_id() != tag::t_body && !e->is_document(); e = e->parent()) ++depth;
  return depth;
}

// ---- Insert break

bool richtext_ctl::insert_break(html::view* v, html::bookmark end_a, html::bookmark end_b) {
  const bool collapsed = end_a.same_as(end_b);
  if (collapsed && on_row(end_a)) return insert_row(v, end_a);
  end_composition(v);
  if (!element_ || !end_a.is_live() || !end_b.is_live()) return false;
  if (!collapsed && block_at(v, end_a) != block_at(v, end_b)) {
    html::warning_beep();
    return false;
  }
  const bool own = !open_transaction;
  return run_command(v, new action(*this, tool::wchars(u"insert break")), [&](action& act) {
    html::bookmark pos = place_after_deleting(v, *this, act, end_a, end_b, collapsed);
    if (!pos.valid()) return refuse(act, own);
    if (v) v->update_layout_now(false);
    html::element* top = root();
    pos = step_out_of_atomic(v, top, pos);
    if (!pos.is_live()) return refuse(act, own);
    html::element* b = pos.node->block_container(false);
    if (!b || !b->is_inside(top, true)) return refuse(act, own);

    if (is_in_pre(v, pos)) {
      html::behavior::insert_text::exec(v, *this, act, pos, tool::wchars(u"\n"));
      if (v) v->update_layout_now(true);
      set_selection(v, pos, html::bookmark());
      return true;
    }

    tool::handle<html::element> n;
    bool split = true;
    if (html::element* empty = empty_block_at(pos)) {
      tool::handle<html::element> hold(empty);
      if (html::element* out = outdent_empty_item(v, *this, act, empty)) {
        n = out;
        pos = html::bookmark(out, 0, false);
        split = false;
      }
    }
    if (split) {
      const bool at_raw_end = same_place(pos, b->end_position());
      const bool at_raw_start = !at_raw_end && same_place(pos, b->start_position());
      const bool at_last = same_place(pos, b->last_caret_position()) || empty_block_at(pos) == b;
      const bool at_first = same_place(pos, b->first_caret_position());
      if (at_raw_end || at_raw_start) {
        n = new_sibling_block(b);
        insert_beside(v, *this, act, b, n, at_raw_end);
        pos = html::bookmark(n, 0, false);
        split = false;
      } else if (at_last || at_first) {
        if (is_break_container_tag(b->tag_id())) {
          n = split_run_into_paragraph(v, *this, act, b, pos);
          split = false;
        } else if (b->is_out_of_flow(v) && b->parent() && b != top) {
          b = b->parent();  // an out-of-flow block gives way to its parent
        } else {
          n = new_sibling_block(b);
          insert_beside(v, *this, act, b, n, at_last);
          pos = html::bookmark(n, 0, false);
          split = false;
        }
      }
    }
    if (split) {
      if (!is_break_container_tag(b->tag_id()) && block_of(v, b) != b) {
        bool happened = false;
        n = split_element_at(v, *this, act, pos, b, happened, nullptr);
        n->ensure_style(v, nullptr, false, false);
        if (!n->is_text_block() && !n->is_empty() && is_flow_container_tag(n->tag_id())) {
          html::node* first = n->child(0);
          const bool blank_text = first && first->is_text() && first->is_space();
          const bool block_first =
              first && first->is_element() && static_cast<html::element*>(first)->is_block_level(v);
          if (blank_text) delete_node::exec(v, *this, act, first);
          if (blank_text || block_first) {
            tool::handle<html::element> line(new html::element(uint32_t(tag::t_text)));
            insert_node::exec(v, *this, act, n, 0, line);
            pos = html::bookmark(n, 0, false);
          }
        }
      } else {
        n = split_run_into_paragraph(v, *this, act, b, pos);
      }
    }

    // One block per indented line in the stored markup.
    if (n && live_parent(n) && is_block_or_table_kind(tag::type_of(n->tag_id()))) {
      tool::wstring gap(u"\r\n");
      for (int i = depth_below(element_, n); i > 0; --i) gap += u"\t";
      tool::handle<html::node> t(new html::text());
      static_cast<html::text*>(t.ptr())->chars_.assign(gap.view());
      insert_node::exec(v, *this, act, n->parent(), n->node_index(), t);
    }

    if (v) v->update_layout_now(true);
    html::bookmark to = pos;
    if (navigate(v, to, nav_next_stop)) set_selection(v, to, html::bookmark());
    return true;
  });
}

// ---- Soft break, paragraph split, element insertion

bool richtext_ctl::insert_soft_break(html::view* v, html::bookmark end_a, html::bookmark end_b) {
  html::bookmark first = end_a;
  if (end_b.is_live() && first > end_b) first = end_b;
  if (first.is_live() && first.node->is_text() && is_in_pre(v, first)) return insert_line_feed(v, end_a, end_b);
  tool::handle<html::element> br(new html::element(uint32_t(tag::t_br)));
  return insert_element(v, end_a, end_b, br);
}

// A LF typed into PRE as one "insert text" step (typed text drops a final line break).
bool richtext_ctl::insert_line_feed(html::view* v, html::bookmark end_a, html::bookmark end_b) {
  end_composition(v);
  if (!element_ || !end_a.is_live() || !end_b.is_live()) return false;
  const bool collapsed = end_a.same_as(end_b);
  if (!collapsed && block_at(v, end_a) != block_at(v, end_b)) {
    html::warning_beep();
    return false;
  }
  const bool own = !open_transaction;
  return run_command(v, new action(*this, tool::wchars(u"insert text")), [&](action& act) {
    html::bookmark pos = place_after_deleting(v, *this, act, end_a, end_b, collapsed);
    if (!pos.is_live()) return refuse(act, own);
    html::behavior::insert_text::exec(v, *this, act, pos, tool::wchars(u"\n"));
    if (v) v->update_layout_now(true);
    set_selection(v, pos, html::bookmark());
    return true;
  });
}

bool richtext_ctl::split_paragraph(html::view* v, html::bookmark end_a, html::bookmark end_b) {
  const bool collapsed = end_a.same_as(end_b);
  if (collapsed && on_row(end_a)) return insert_row(v, end_a);
  end_composition(v);
  if (!element_ || !end_a.is_live() || !end_b.is_live()) return false;
  html::element* top = root();
  html::bookmark start = end_a, end = end_b;
  if (start > end) html::bookmark::swap(start, end);
  // The block is decided before anything is deleted; a paragraph goes to Enter, which deletes the
  // selection in its own step.
  html::element* w = enclosing_split_block(element_of(start), top);
  if (!w || !w->is_inside(top, true)) return false;
  if (is_paragraph_tag(w->tag_id())) return insert_break(v, end_a, end_b);
  if (!collapsed && block_at(v, start) != block_at(v, end)) {
    html::warning_beep();
    return false;
  }
  const bool own = !open_transaction;
  return run_command(v, new action(*this, tool::wchars(u"split paragraph")), [&](action& act) {
    html::bookmark pos = start;
    tool::handle<html::element> container(w);
    if (!collapsed) {
      set_selection(v, html::bookmark(), html::bookmark());
      pos = delete_content_range(v, *this, act, start, end, false);
      if (!pos.is_live()) return refuse(act, own);
      html::element* again = enclosing_split_block(element_of(pos), top);
      if (again && !is_paragraph_tag(again->tag_id())) container = again;
      if (!container->is_inside(top, true)) return refuse(act, own);
    }
    if (v) v->update_layout_now(false);
    if (same_place(pos, container->last_caret_position()) || same_place(pos, container->end_position())) {
      tool::handle<html::element> p(new html::element(uint32_t(tag::t_p)));
      insert_node::exec(v, *this, act, container, container->child_count(), p);
      pos = html::bookmark(p, 0, false);
    } else if (same_place(pos, container->first_caret_position()) || same_place(pos, container->start_position())) {
      tool::handle<html::element> p(new html::element(uint32_t(tag::t_p)));
      insert_node::exec(v, *this, act, container, 0, p);
      pos = html::bookmark(p, 0, false);
    } else {
      split_run_into_paragraph(v, *this, act, container, pos);
    }
    if (v) v->update_layout_now(false);
    html::bookmark to = pos;
    if (navigate(v, to, nav_next_stop) && to.is_within_node(pos.node)) set_selection(v, to, html::bookmark());
    else set_selection(v, pos, html::bookmark());
    return true;
  });
}

bool richtext_ctl::insert_element(html::view* v, html::bookmark end_a, html::bookmark end_b, html::element* el) {
  end_composition(v);
  if (!element_ || !el || live_parent(el) || !end_a.is_live() || !end_b.is_live()) return false;
  const bool collapsed = end_a.same_as(end_b);
  if (!collapsed && block_at(v, end_a) != block_at(v, end_b)) {
    html::warning_beep();
    return false;
  }
  tool::handle<html::element> hold(el);
  const bool own = !open_transaction;
  return run_command(v, new action(*this, tool::wchars(u"insert element")), [&](action& act) {
    html::bookmark pos = place_after_deleting(v, *this, act, end_a, end_b, collapsed);
    if (!pos.is_live()) return refuse(act, own);
    html::element* top = root();
    html::element* q = is_block_or_table_kind(tag::type_of(el->tag_id())) ? pos.node->block_container(false)
                                                                           : element_of(pos);
    if (!q || !q->is_inside(top, true)) return refuse(act, own);
    bool split = false;
    split_node_path(v, *this, act, pos, q, false, split, nullptr, false);
    check(pos.node.ptr() == q, "pos.node == q");
    insert_node::exec(v, *this, act, q, pos.index() + (pos.after ? 1 : 0), el);
    html::bookmark caret_pos;
    if (el->tag_id() == tag::t_br) {
      if (!el->next_sibling()) {
        tool::handle<html::node> space(new html::text());
        static_cast<html::text*>(space.ptr())->chars_.assign(tool::wchars(u" "));
        insert_node::exec(v, *this, act, q, el->node_index() + 1, space);
      }
      caret_pos = el->next_sibling()->start_position();
    } else {
      caret_pos = el->start_position();
    }
    if (v) v->update_layout_now(false);
    // A place that is no caret stop moves on to the next one, but never out of the container: the
    // space after a final BR holds the caret on the new line even where it is not drawn.
    if (!caret_pos.is_live() || !caret_pos.node->is_caret_stop_forward(v, caret_pos)) {
      html::bookmark next = caret_pos;
      if (navigate(v, next, nav_next_stop) && next.is_within_node(q)) caret_pos = next;
    }
    set_selection(v, caret_pos, html::bookmark());
    return true;
  });
}

}  // namespace html::behavior
