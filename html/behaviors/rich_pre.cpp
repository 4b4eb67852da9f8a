// The rich-text editor's preformatted blocks: the selected text blocks joined into one PRE (one
// line each, white space collapsed to single spaces), and each PRE of the selection split back
// into paragraphs at its line feeds.
#include "html/behaviors/rich_block_commands.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

bool is_pre_space(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == nbsp;
}

bool is_anonymous_text(const html::element* e) {
  return e->tag_id() == html::tag::t_text && (e->flags & html::flag_generated);
}

// More than white-space text: an element or a text with other characters.
bool holds_content(html::element* e) {
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* n = e->child(i);
    if (n->is_element()) return true;
    if (!n->is_text()) continue;
    tool::wchars s = n->chars();
    for (size_t k = 0; k < s.length; ++k)
      if (!is_pre_space(s[k])) return true;
  }
  return false;
}

tool::handle<html::element> make_paragraph(tool::wchars line) {
  tool::handle<html::element> p(new html::element(uint32_t(html::tag::t_p)));
  tool::handle<html::text> t(new html::text());
  t->chars_.insert(0, line);
  p->append(t, nullptr);
  return p;
}

}  // namespace

void normalize_pre_line(tool::array<char16_t>& text, size_t from) {
  for (size_t i = from; i < text.size();) {
    char16_t& c = text[i];
    if (c == nbsp || c == u'\r' || c == u'\n') c = u' ';
    if (is_pre_space(c) && i + 1 < text.size() && is_pre_space(text[i + 1])) {
      text.remove(i);
      continue;
    }
    ++i;
  }
}

void pre_to_paragraphs(html::view* v, editing_ctx& ctx, action& act, html::element* pre, html::element*& first,
                       html::element*& last) {
  first = last = nullptr;
  tool::handle<html::element> hold(pre);
  html::element* parent = pre->parent();
  check(parent != nullptr, "pre->parent");
  const tool::wstring text = pre->inner_text(v);
  const tool::wchars all = text.view();
  int at = pre->node_index();
  size_t from = 0;
  for (size_t i = 0; i <= all.length; ++i) {
    const bool end = i == all.length;
    if (!end && all[i] != u'\n') continue;
    // A piece after the last line feed is a line only when it holds something.
    if (end && i == from) break;
    tool::wchars line = tool::wchars(all.start + from, i - from).trim();
    tool::handle<html::element> p(make_paragraph(line));
    insert_node::exec(v, ctx, act, parent, at++, p);
    if (!first) first = p;
    last = p;
    from = i + 1;
  }
  delete_node::exec(v, ctx, act, pre);
}

bool richtext_ctl::can_apply_pre(html::view* v) {
  html::element* seen = nullptr;
  bool answer = false;
  each_block_in_range(
      v, selection_ctx::caret(), selection_ctx::anchor(),
      [&](html::element* e, bool& skip) {
        if (!e->is_text_block()) return false;
        skip = true;
        if (!seen) {
          seen = e;
          answer = true;
          return false;
        }
        if (e->parent() != seen->parent()) {
          answer = false;
          return true;
        }
        return false;
      },
      false);
  return answer;
}

bool richtext_ctl::apply_pre(html::view* v, const html::attribute_list&) {
  end_composition(v);
  const html::selection_range sel = ordered_range();
  const html::bookmark start = sel.caret, end = sel.anchor;
  return run_command(v, new range_action(*this, u"apply pre"), [&](action& act) {
    html::element* pre_root = block_at(v, start);
    html::element_list blocks;
    each_block_in_range(
        v, start, end,
        [&](html::element* e, bool& skip) {
          if (!e->is_text_block()) return false;
          skip = true;
          blocks.push(tool::handle<html::element>(e));
          return false;
        },
        false);
    tool::array<char16_t> text;
    for (size_t n = 0; n < blocks.size(); ++n) {
      if (n > 0) text.push(u'\n');
      const size_t from = text.size();
      const tool::wstring own = blocks[n]->inner_text(v);
      for (size_t k = 0; k < own.view().length; ++k) text.push(own.view()[k]);
      normalize_pre_line(text, from);
    }
    tool::handle<html::element> holder;
    int index = 0;
    for (size_t n = 0; n < blocks.size(); ++n) {
      html::element* b = blocks[n];
      if (is_anonymous_text(b)) {
        html::element* parent = b->parent();
        check(parent != nullptr, "texts[n]->parent");
        holder = parent;
        index = parent->node_index();
        if (b->child_count() > 0) {
          const int first = b->child(0)->node_index(), last = b->child(b->child_count() - 1)->node_index();
          delete_nodes_range::exec(v, *this, act, parent, first, last + 1);
        }
      } else if (b == pre_root && !holder) {
        holder = b;
        index = 0;
        if (b->child_count() > 0) delete_nodes_range::exec(v, *this, act, b, 0, b->child_count());
      } else {
        if (!holder) {
          holder = b->parent();
          index = b->node_index();
        }
        delete_node::exec(v, *this, act, b);
      }
    }
    check(holder != nullptr, "pa");
    check(pre_root && (holder.ptr() == pre_root || holder->is_inside(pre_root, false)), "pa->belongs_to(pre_root,true)");
    html::element* place = holder;
    if (!holds_content(holder) && holder.ptr() != pre_root) {
      // The emptied container goes and the PRE takes its place; one that keeps content (inline
      // content too, which would be lost with it) takes the PRE where the blocks were.
      place = holder->parent();
      check(place != nullptr, "pa->parent");
      index = holder->node_index();
      delete_node::exec(v, *this, act, holder);
    }
    tool::handle<html::element> pre(new html::element(uint32_t(html::tag::t_pre)));
    tool::handle<html::text> body(new html::text());
    body->chars_.insert(0, tool::wchars(text.head(), text.size()));
    pre->append(body, nullptr);
    insert_node::exec(v, *this, act, place, index, pre);
    if (v) v->update_layout_now(false);
    set_selection(v, body->end_position(), body->start_position());
    return true;
  });
}

bool richtext_ctl::remove_pre(html::view* v, const html::attribute_list&) {
  end_composition(v);
  html::element_list pres;
  selection_kind(v);
  each_selected_element(v, [&](html::node* n, bool& skip) {
    html::element* b = n->block_container(false);
    skip = true;
    if (b && b->tag_id() == html::tag::t_pre) {
      for (const tool::handle<html::element>& have : pres)
        if (have.ptr() == b) return false;
      pres.push(tool::handle<html::element>(b));
    }
    return false;
  });
  if (pres.is_empty()) return false;
  return run_command(v, new range_action(*this, u"remove pre"), [&](action& act) {
    set_selection(v, html::bookmark(), html::bookmark());
    html::element* first = nullptr;
    html::element* last = nullptr;
    for (size_t i = 0; i < pres.size(); ++i) {
      html::element *f = nullptr, *l = nullptr;
      pre_to_paragraphs(v, *this, act, pres[i], f, l);
      if (i == 0) first = f;
      if (i + 1 == pres.size()) last = l;
    }
    if (v) v->update_layout_now(false);
    check(first && last, "first && last");
    check(first->is_connected() && last->is_connected(), "first->is_connected() && last->is_connected()");
    set_selection(v, last->last_caret_position(), first->first_caret_position());
    return true;
  });
}

bool richtext_ctl::toggle_pre(html::view* v, const html::attribute_list& attrs, bool apply) {
  const bool done = apply ? apply_pre(v, attrs) : remove_pre(v, attrs);
  if (!done) return false;
  const html::bookmark caret_now = selection_ctx::caret(), anchor_now = selection_ctx::anchor();
  set_selection(v, caret_now, anchor_now);
  return true;
}

}  // namespace html::behavior
