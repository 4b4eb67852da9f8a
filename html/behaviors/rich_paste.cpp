// Bringing foreign HTML into the rich-text editor as one "insert html" step: the clipboard text
// is parsed into a document of its own, the application may take it over ("pastehtml"), the
// fragment is found, a selection is replaced, and the pasted nodes are placed: rows beside a row,
// inline runs into the paragraph at the position, block runs into the split container or in
// place of an empty target block, a pasted list's items into the list of an empty item. A pasted
// image becomes such a fragment holding one IMG ("pasteimage" first).
#include <exception>

#include "gool/image.h"
#include "html/behaviors/cf_html.h"
#include "html/behaviors/paste_places.h"
#include "html/behaviors/position_tests.h"
#include "html/behaviors/range_delete.h"
#include "html/behaviors/rich_positions.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/dom/tree_walk.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using namespace html::tag;

constexpr int step_back_unit = 3;  // one position backward in logical order
// Stepping back to a caret place gives up after this many steps (the position stays).
constexpr int max_steps_to_caret = 4096;

bool is_attached(const html::bookmark& pos) { return pos.is_live() && pos.node->is_connected(); }

html::element* element_of(html::node* n) {
  if (!n) return nullptr;
  return n->is_element() ? static_cast<html::element*>(n) : n->parent();
}

// Text, comments, replaced and inline elements flow into a paragraph.
bool flows_inline(html::node* n) {
  if (n->is_text() || n->is_comment()) return true;
  if (!n->is_element()) return false;
  const int kind = type_of(static_cast<html::element*>(n)->tag_id());
  return kind == type_replaced || kind == type_inline;
}

bool is_blank_text(html::node* n) { return n->is_text() && !n->is_comment() && html::is_space_text(n->chars()); }

// The place after the position's child in its element, as a child index.
int child_index_at(const html::bookmark& pos) { return before_form(pos).index(); }

// Takes the nodes out of the pasted document.
void detach_all(const html::node_list& nodes) {
  for (const tool::handle<html::node>& n : nodes) n->detach(false, nullptr);
}

// The inline element the node begins (ends), climbing while the node is its parent's first
// (last) child: caret places lie inside spans, and a fragment of one span keeps that span.
html::node* outermost_inline(html::node* n, bool first) {
  for (html::element* up = n ? n->parent() : nullptr; up && !up->is_document(); up = up->parent()) {
    if (type_of(up->tag_id()) != type_inline) break;
    if ((first ? up->child(0) : up->child(up->child_count() - 1)) != n) break;
    n = up;
  }
  return n;
}

// The nodes a fragment stands for (detached from the pasted document): a run of siblings when
// it covers them whole, the content of one paragraph, else the body's (the document's) content.
html::node_list chosen_nodes(html::element* doc, const html::bookmark& start, const html::bookmark& end) {
  html::node_list nodes;
  html::node* first = start.node.ptr();
  html::node* last = end.node.ptr();
  html::element* holder = nullptr;
  const bool whole = first && last && first->is_at_start(start) && last->is_at_end(end);
  if (whole) {
    first = outermost_inline(first, true);
    last = outermost_inline(last, false);
  }
  if (whole && first->parent() == last->parent()) {
    for (html::node* n = first; n; n = n->next_sibling()) {
      nodes.push(tool::handle<html::node>(n));
      if (n == last) break;
    }
  } else if (html::element* para = paragraph_of(element_of(first), nullptr);
             para && para == paragraph_of(element_of(last), nullptr)) {
    holder = para;
  } else {
    holder = html::search_below(doc, nullptr, false, [](html::element* e) { return e->tag_id() == t_body; });
    if (!holder || holder->child_count() == 0) holder = doc;
  }
  if (holder)
    for (int i = 0; i < holder->child_count(); ++i) nodes.push(tool::handle<html::node>(holder->child(i)));
  detach_all(nodes);
  return nodes;
}

// Blank texts only: the layout gives an empty editable block one to hold the caret.
bool holds_nothing(html::element* e) {
  for (int i = 0; i < e->child_count(); ++i)
    if (!is_blank_text(e->child(i))) return false;
  return true;
}

// The empty element at the position (or holding the empty text it is in) that pasted blocks
// replace, else null. An element without children has two places (before and after its no
// child); either stands for it.
html::element* target_block_at(editing_ctx& ctx, html::view* v, const html::bookmark& pos) {
  html::node* n = pos.node.ptr();
  if (!n) return nullptr;
  html::element* e = n->is_element() ? static_cast<html::element*>(n) : is_blank_text(n) ? n->parent() : nullptr;
  if (!e || e->is_document()) return nullptr;
  if (!holds_nothing(e) && !(n == e && e->is_at_start(pos) && e->is_at_end(pos))) return nullptr;
  // The empty element is the block at the position, or itself a block or cell inside it (the
  // editing context's blocks are cells and formatting roots, not paragraphs).
  html::element* block = ctx.block_at(v, pos);
  html::element* found = block_or_cell_of(e, block);
  return found == block || found == e ? e : nullptr;
}

// Steps back until a caret can stand at the position; a walk that leaves the root keeps it.
void step_back_to_caret_place(html::view* v, html::element* root, html::bookmark& pos) {
  html::bookmark at = pos;
  for (int i = 0; i < max_steps_to_caret && is_attached(at) && at.is_within_node(root); ++i) {
    if (at.node->is_caret_stop_backward(v, at)) {
      pos = at;
      return;
    }
    if (!at.move(v, step_back_unit)) return;
  }
}

// A place after a range that is about to be deleted, kept as its node and how far it lies from
// that node's end: what follows it survives the deletion, and a text that joins the text before
// the range keeps its tail, so the same distance from the end finds the place again.
struct place_from_end {
  tool::handle<html::node> node;
  int from_end = 0;
  bool after = false;

  static int units(html::node* n) {
    return n->is_text() ? static_cast<html::text*>(n)->length() : static_cast<html::element*>(n)->child_count();
  }
  explicit place_from_end(const html::bookmark& pos) : node(pos.node), after(pos.after) {
    from_end = units(node) - (pos.index() + (pos.after ? 1 : 0));
  }
  // The place again after the deletion, which closed at `closed`; false when it cannot be found.
  bool find(const html::bookmark& closed, html::bookmark& out) const {
    html::node* n = node->is_connected() ? node.ptr() : nullptr;
    // A text joined into the text before the range: its tail now ends that text.
    if (!n && is_attached(closed) && closed.node->is_text() && node->is_text()) n = closed.node.ptr();
    if (!n || from_end < 0) return false;
    const int offset = units(n) - from_end;
    if (offset < 0) return false;
    out = after && offset > 0 ? html::bookmark(n, offset - 1, true) : html::bookmark(n, offset, false);
    return is_attached(out);
  }
};

}  // namespace

// The placing steps of one insertion, recorded into its action.
struct html_placer {
  richtext_ctl& ed;
  html::view* v;
  action& act;
  html::bookmark& pos;

  // Inserts the nodes at the position, which must be a child place; the position ends after them.
  void insert_here(const html::node_list& nodes) {
    check(pos.valid() && pos.node->is_element(), "bm.valid() && bm.node->is_element()");
    auto* parent = static_cast<html::element*>(pos.node.ptr());
    insert_nodes::exec(v, ed, act, parent, child_index_at(pos), nodes);
    pos = nodes[nodes.size() - 1]->position_in_parent(true);
  }

  void split_to(html::element* limit) {
    check(limit != nullptr, "pbc");
    bool split = false;
    split_node_path(v, ed, act, pos, limit, false, split, nullptr, false);
  }

  void place_inline(const html::node_list& run) {
    split_to(paragraph_of(element_of(pos.node.ptr()), ed.block_at(v, pos)));
    insert_here(run);
  }

  // Before the empty target block, which then goes; a pasted list's items go into the target's
  // list. Answers how many blocks of the run it consumed.
  size_t replace_target(html::element* target, const html::node_list& blocks) {
    tool::handle<html::element> hold(target);
    html::element* parent = target->parent();
    check(parent != nullptr, "pel");
    html::node* first = blocks[0].ptr();
    const bool merge_list = is_list_tag(parent->tag_id()) && first->is_element() &&
                            is_list_tag(static_cast<html::element*>(first)->tag_id());
    html::node_list placed;
    size_t consumed = blocks.size();
    if (merge_list) {
      auto* list = static_cast<html::element*>(first);
      for (int i = 0; i < list->child_count(); ++i)
        if (!is_blank_text(list->child(i))) placed.push(tool::handle<html::node>(list->child(i)));
      detach_all(placed);
      consumed = 1;
    } else {
      placed = blocks;
    }
    if (!placed.is_empty()) {
      insert_nodes::exec(v, ed, act, parent, target->node_index(), placed);
      pos = placed[placed.size() - 1]->position_in_parent(true);
    }
    delete_node::exec(v, ed, act, target);
    return consumed;
  }

  void place_blocks(const html::node_list& blocks) {
    // Blocks split up to the content root's level of flow: a pasted paragraph splits the
    // paragraph it lands in rather than nesting inside it.
    split_to(split_container_of(element_of(pos.node.ptr()), ed.root()));
    insert_here(blocks);
  }

  void place(const html::node_list& nodes, html::element* target) {
    size_t i = 0;
    const size_t n = nodes.size();
    while (i < n) {
      html::node_list run;
      for (; i < n && flows_inline(nodes[i]); ++i) run.push(nodes[i]);
      // Blank texts around blocks are dropped, not pasted as inline content of their own.
      while (!run.is_empty() && is_blank_text(run[run.size() - 1]) && i < n) run.pop();
      bool has_content = false;
      for (const tool::handle<html::node>& r : run) has_content = has_content || !is_blank_text(r);
      if (has_content) place_inline(run);
      html::node_list blocks;
      for (; i < n && (!flows_inline(nodes[i]) || is_blank_text(nodes[i])); ++i)
        if (!is_blank_text(nodes[i])) blocks.push(nodes[i]);
      // A blank text right before inline content belongs to it.
      if (i < n && i > 0 && is_blank_text(nodes[i - 1])) --i;
      if (blocks.is_empty()) continue;
      if (target) {
        const size_t consumed = replace_target(target, blocks);
        target = nullptr;
        if (consumed < blocks.size()) {
          html::node_list rest;
          for (size_t k = consumed; k < blocks.size(); ++k) rest.push(blocks[k]);
          place_blocks(rest);
        }
      } else {
        place_blocks(blocks);
      }
    }
  }
};

bool richtext_ctl::insert_html(html::view* v, tool::bytes html_bytes, html::bookmark& pos,
                               const html::clipboard::html_item* item) {
  end_composition(v);
  const html::bookmark anchor_before = selection_ctx::anchor();
  const html::bookmark caret_before = selection_ctx::caret();

  tool::string url = item ? item->url : tool::string();
  tool::handle<html::document> parsed(new html::document(url.view(), uint32_t(t_html)));
  parsed->flags |= html::flag_generated;
  parsed->attach_view(v);
  html::istream in(html_bytes, url.view());
  in.set_utf8();
  html::parse_html(v, in, parsed, nullptr, nullptr);
  // The pasted document is let go of its view whichever way the call ends.
  struct unbind_parsed {
    html::document* d;
    ~unbind_parsed() { d->attach_view(nullptr); }
  } unbind{parsed.ptr()};

  html::element* host = is_attached(pos) ? element_of(pos.node.ptr()) : element();
  tool::handle<html::element> source(parsed.ptr());
  if (item && v && host) {
    html::event_behavior evt(parsed.ptr(), host, html::PASTE_HTML, 0);
    tool::value data = tool::value::make_map();
    auto put = [&data](const char* key, const tool::string& text) {
      if (!text.is_empty()) data.set_item(tool::value::symbol(key), tool::value(tool::wstring(text.view())));
    };
    put("url", item->url);
    put("title", item->title);
    put("generator", item->generator);
    evt.set_data(data);
    if (v->send_event(evt) || evt.is_handled()) return true;
    source = tool::handle<html::element>(evt.source());
    if (!source) return false;
  }

  html::bookmark start, end;
  if (!cf_html_fragment(v, source, start, end)) return false;

  bool done = false;
  // One step of its own, or recorded into an open script transaction.
  const bool ran = run_command(v, new range_action(*this, u"insert html"), [&](action& act) {
    html::bookmark at = pos;
    if (!(anchor_before == caret_before)) {
      html::selection_range sel = ordered_range();
      if (is_attached(at)) {
        const int ahead = steps_between(sel.anchor, at);
        if (ahead >= 1) {
          const place_from_end after_range(at);
          const html::bookmark closed = delete_content_range(v, *this, act, sel.caret, sel.anchor, true);
          if (!after_range.find(closed, at)) {
            at = closed;
            move_by(at, ahead);
          }
        } else if (moving_selection_) {
          // The moved range goes on this side too: a point before it keeps its place, one at
          // its end lands where it closed up.
          const bool before = steps_between(at, sel.caret) >= 0;
          const html::bookmark closed = delete_content_range(v, *this, act, sel.caret, sel.anchor, true);
          at = before && is_attached(at) ? at.clamped() : closed;
        }
      } else {
        at = delete_content_range(v, *this, act, sel.caret, sel.anchor, true);
      }
    } else if (!is_attached(at)) {
      at = anchor_before;
    }
    check(is_attached(at), "bm.valid() && bm.node->is_element()");
    html_placer placer{*this, v, act, at};
    html::element* row = at.node->is_element() && static_cast<html::element*>(at.node.ptr())->tag_id() == t_tr
                             ? static_cast<html::element*>(at.node.ptr())
                             : nullptr;
    html::element_list rows = row && (at.at_start() || at.at_end()) ? first_table_rows(source) : html::element_list();
    if (!rows.is_empty()) {
      html::node_list nodes;
      for (const tool::handle<html::element>& r : rows) nodes.push(tool::handle<html::node>(r.ptr()));
      detach_all(nodes);
      const bool before = at.at_start();
      html::element* table = row->parent();
      check(table != nullptr, "pel");
      insert_nodes::exec(v, *this, act, table, row->node_index() + (before ? 0 : 1), nodes);
      // Before: the first row's first caret place, as stepping back from its start would leave
      // the pasted rows.
      at = before ? nodes[0]->first_caret_position() : nodes[nodes.size() - 1]->end_position();
    } else {
      html::element* target = target_block_at(*this, v, at);
      placer.place(chosen_nodes(source, start, end), target);
    }
    if (v) v->flush_updates_now();
    step_back_to_caret_place(v, root(), at);
    set_selection(v, at, html::bookmark());
    pos = at;
    done = true;
    return true;
  });
  return ran && done;
}

bool richtext_ctl::paste_image(html::view* v, gool::image* img, html::bookmark& pos) {
  if (!img) return false;
  html::element* host = is_attached(pos) ? element_of(pos.node.ptr()) : element();
  if (v && host) {
    html::event_behavior evt(host, host, html::PASTE_IMAGE, 0);
    evt.set_data(tool::value::make_resource(img));
    if (v->send_event(evt) || evt.is_handled()) return true;
  }
  tool::string url = img->to_data_url();
  // An image that cannot be written as a data URL would paste as a broken picture.
  if (url.is_empty()) return false;
  tool::string bytes("\xEF\xBB\xBF<html><body><!--StartFragment--><img src='");
  bytes += url;
  bytes += tool::string("' /><!--EndFragment--></body></html>");
  return insert_html(v, tool::bytes(reinterpret_cast<const tool::byte*>(bytes.view().start), bytes.view().length),
                     pos, nullptr);
}

}  // namespace html::behavior
