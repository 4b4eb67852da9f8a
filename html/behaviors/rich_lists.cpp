// The rich-text editor's list commands: the selected blocks become the items of one list of a
// kind (UL, OL, DL, DIR or MENU), items leaving their old lists first; and the selected items of
// a kind of list go back out of it, one level each.
#include "html/behaviors/block_outdent.h"
#include "html/behaviors/position_tests.h"
#include "html/behaviors/rich_block_commands.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

bool contains(const html::element_list& list, const html::element* e) {
  for (const tool::handle<html::element>& have : list)
    if (have.ptr() == e) return true;
  return false;
}

// The selection's walk: each selected cell of a cell block, else the range between the ends.
bool walk_selection(html::view* v, richtext_ctl& ed, const html::bookmark& anchor, const html::bookmark& caret,
                    const richtext_ctl::node_visitor& visit) {
  ed.selection_kind(v);
  if (html::cell_range::is_multi_cell(ed) && ed.table) return ed.each_selected_element(v, visit);
  return ed.visit_range(v, anchor, caret, visit);
}

bool is_item(const html::element* e) {
  const int t = e->tag_id();
  return t == html::tag::t_li || t == html::tag::t_dt || t == html::tag::t_dd;
}

int element_index_in(const html::element* parent, const html::element* e) {
  int index = 0;
  for (int i = 0; i < parent->child_count(); ++i) {
    html::node* n = parent->child(i);
    if (n == e) return index;
    if (n->is_element()) ++index;
  }
  return index;
}

}  // namespace

tool::wchars list_item_selector(int list_tag) {
  switch (list_tag) {
    case html::tag::t_ul: return u"ul>li";
    case html::tag::t_ol: return u"ol>li";
    case html::tag::t_dl: return u"dl>dd,dl>dt";
    case html::tag::t_dir: return u"dir>li";
    case html::tag::t_menu: return u"menu>li";
    default: return tool::wchars();
  }
}

bool apply_list_in(html::view* v, richtext_ctl& ed, action& act, const html::bookmark& anchor,
                   const html::bookmark& caret, int list_tag, const html::attribute_list& attrs) {
  ed.end_composition(v);
  html::element* top = ed.root();
  html::element_list blocks, cells;
  walk_selection(v, ed, anchor, caret, [&](html::node* n, bool& skip) {
    html::element* b = n->block_container(false);
    if (!b || b == top || !b->is_inside(top, false)) return false;
    // A whole list in the range gives its items, never itself: an item does not hold items.
    if (is_list_tag(b->tag_id()) || b->tag_id() == html::tag::t_dl) return false;
    const int kind = html::tag::type_of(b->tag_id());
    if (kind == html::tag::type_block || kind == html::tag::type_table) {
      blocks.push(tool::handle<html::element>(b));
      skip = true;
    } else if (kind == html::tag::type_cell) {
      if (!contains(cells, b)) cells.push(tool::handle<html::element>(b));
      skip = true;
    }
    return false;
  });
  drop_nested_elements(blocks);
  if (blocks.is_empty()) {
    if (cells.is_empty()) return false;
    // The cells' contents, each wrapped in a paragraph, go into the list.
    const html::attribute_list none;
    for (const tool::handle<html::element>& cell : cells) {
      html::element* p = nullptr;
      if (cell->child_count() > 0) {
        p = wrap_nodes::exec_tag(v, ed, act, cell, 0, cell->child_count(), html::tag::t_p, none);
      } else {
        tool::handle<html::element> made(new html::element(uint32_t(html::tag::t_p)));
        insert_node::exec(v, ed, act, cell, 0, made);
        p = made;
      }
      check(p != nullptr, "p");
      blocks.push(tool::handle<html::element>(p));
    }
  }
  // Items leave their lists first, the last first.
  for (size_t i = blocks.size(); i-- > 0;)
    if (is_item(blocks[i]))
      if (html::element* moved = outdent_tidily(v, ed, act, blocks[i])) blocks[i] = moved;

  html::element* first = blocks[0];
  html::element* last = blocks[blocks.size() - 1];
  check(first->parent() && last->parent(), "block->parent");
  tool::handle<html::element> list;
  int index = 0;
  if (html::element* before = first->previous_element_sibling(); before && before->tag_id() == list_tag) {
    list = before;
    index = before->child_count();
  } else if (html::element* after = last->next_element_sibling(); after && after->tag_id() == list_tag) {
    list = after;
  } else {
    list = new html::element(uint32_t(list_tag));
    list->attributes = attrs;
    html::element* previous = first->previous_element_sibling();
    if (first->tag_id() == html::tag::t_li && previous)
      insert_node::exec(v, ed, act, previous, previous->child_count(), list);  // nested in the previous item
    else
      insert_node::exec(v, ed, act, first->parent(), first->node_index(), list);
  }
  for (const tool::handle<html::element>& b : blocks) {
    delete_node::exec(v, ed, act, b);
    insert_node::exec(v, ed, act, list, index++, b);
  }
  for (const tool::handle<html::element>& b : blocks) {
    int tag = html::tag::t_li;
    if (list_tag == html::tag::t_dl) tag = element_index_in(list, b) % 2 == 0 ? html::tag::t_dt : html::tag::t_dd;
    morph_element::exec(v, ed, act, b, tag);
  }
  return true;
}

bool remove_list_in(html::view* v, richtext_ctl& ed, action& act, const html::bookmark& anchor,
                    const html::bookmark& caret, int list_tag) {
  ed.end_composition(v);
  const tool::wchars selector = list_item_selector(list_tag);
  if (selector.length == 0) return false;
  html::element* top = ed.root();
  html::element_list items;
  walk_selection(v, ed, anchor, caret, [&](html::node* n, bool& skip) {
    if (!n->is_element()) return false;
    auto* e = static_cast<html::element*>(n);
    if (e != top && html::closest_matching(v, top, e, selector, 1) == e) {
      items.push(tool::handle<html::element>(e));
      skip = true;
    }
    return false;
  });
  if (items.is_empty()) return false;
  drop_nested_elements(items);
  for (size_t i = items.size(); i-- > 0;) outdent_tidily(v, ed, act, items[i]);
  return true;
}

bool richtext_ctl::apply_list(html::view* v, const html::bookmark& anchor, const html::bookmark& caret, int list_tag,
                              const html::attribute_list& attrs) {
  return run_command(v, new range_action(*this, u"apply list"), [&](action& act) {
    if (!apply_list_in(v, *this, act, anchor, caret, list_tag, attrs)) return false;
    if (v) v->update_layout_now(false);
    return true;
  });
}

bool richtext_ctl::remove_list(html::view* v, const html::bookmark& anchor, const html::bookmark& caret,
                               int list_tag) {
  return run_command(v, new range_action(*this, u"remove list"), [&](action& act) {
    if (!remove_list_in(v, *this, act, anchor, caret, list_tag)) return false;
    if (v) v->update_layout_now(false);
    return true;
  });
}

bool richtext_ctl::toggle_list(html::view* v, int list_tag, const html::attribute_list& attrs, bool apply) {
  const html::bookmark caret_was = selection_ctx::caret(), anchor_was = selection_ctx::anchor();
  const bool done = apply ? apply_list(v, anchor_was, caret_was, list_tag, attrs)
                          : remove_list(v, anchor_was, caret_was, list_tag);
  if (!done) return false;
  // The blocks moved with their texts: the old ends still name the same places.
  set_selection(v, caret_was, anchor_was);
  return true;
}

}  // namespace html::behavior
