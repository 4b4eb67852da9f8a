// Fuzz target: positions in a laid-out page while the page changes under them. Positions are picked
// from the input with ordinary, huge and unset indexes on any node of the page, nodes removed
// while positions still name them included; then their paths are rebuilt, they are compared and
// walked both ways, stepped, measured, moved by the caret engine, used as ranges, selections and
// written out; elements are swapped. Every walk must end within the number
// of positions the page has, each answer must lie beyond the one before in the walk's direction,
// the comparisons must agree with one another and a path must name its position again; a
// violation aborts. Nothing may crash, leak, hang or trip a sanitizer.
//
// Input: two bytes, the page's length (little-endian; 0 for the default page), the page, then
// operations. Each operation is an opcode byte (modulo the number of operations) and its argument
// bytes; missing bytes read as 0. Nodes are bytes taken modulo (nodes + 1), the extra value
// "none"; slots are bytes modulo 4.
//   0 pick: slot node index after     (index byte: below 0xF0 itself, else a table of extremes)
//   1 path round trip: slot root(node)
//   2 compare: slot slot slot          3 forward iterator: slot slot
//   4 backward iterator: slot slot     5 caret walker: slot slot
//   6 remove a node: node              7 insert a removed node: which parent(node) index
//   8 shorten or lengthen a text: node length
//   9 geometry: slot slot (caret rectangle, bounding rectangle, caret metrics)
//   10 step: slot unit                 11 element iterator: node accept skip
//   12 node walks and subtree search: node node node
//   13 relayout: width byte
//   14 caret moves inside an element: slot element kind x y (every kind 0-17 and one beyond is
//      tried from the slot's position; the slot keeps the kind's move, kind modulo 18)
//   15 swap two elements: node node
//   16 selection kind: slot slot      17 range as HTML and as text: slot slot root(node)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "gool/d2d/application.h"
#include "html/dom/bookmark.h"
#include "html/dom/element_iterator.h"
#include "html/dom/range_bounds.h"
#include "html/dom/range_iterator.h"
#include "html/dom/range_walker.h"
#include "html/dom/range_writer.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/selection_ctx.h"
#include "html/view/offscreen_view.h"

namespace {

using html::bookmark;

constexpr size_t max_nodes = 400;
constexpr int max_ops = 2000;
constexpr char default_page[] =
    "<html><body><p id=a>ab<b>cd</b>e\xC3\xA9</p><ul><li>x<li><img><li></ul>"
    "<div contenteditable><span>f g</span><br>h</div><table><tr><td>1<td>2</table>"
    "<pre>  i\n j</pre><p></p></body></html>";

class quiet_offscreen_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "positions: %s\n", what);
  std::abort();
}

struct reader {
  const uint8_t* at;
  const uint8_t* end;
  bool more() const { return at < end; }
  uint8_t byte() { return at < end ? *at++ : 0; }
};

struct state {
  html::view* v;
  tool::handle<html::document> doc;
  std::vector<tool::handle<html::node>> nodes;  // every node of the page, held even when removed
  std::vector<tool::handle<html::node>> removed;  // the nodes operation 6 took out, in order
  bookmark slots[4];

  html::node* node(uint8_t b) {
    size_t i = b % (nodes.size() + 1);
    return i < nodes.size() ? nodes[i].ptr() : nullptr;
  }
  html::element* element(uint8_t b) {
    html::node* n = node(b);
    return n && n->is_element() ? static_cast<html::element*>(n) : nullptr;
  }
  bookmark& slot(uint8_t b) { return slots[b % 4]; }

  // An upper bound of the positions of the page: two for each character and each item, two for
  // an empty node, counted over the nodes the page holds.
  size_t position_bound() const {
    size_t total = 8;
    for (const auto& n : nodes) {
      size_t items = n->is_element() ? size_t(static_cast<html::element*>(n.ptr())->child_count()) : n->chars().length;
      total += 2 * (items + 1);
    }
    return total;
  }
};

void collect_nodes(html::element* root, std::vector<tool::handle<html::node>>& out) {
  std::vector<html::node*> stack{root};
  while (!stack.empty() && out.size() < max_nodes) {
    html::node* n = stack.back();
    stack.pop_back();
    out.emplace_back(n);
    if (!n->is_element()) continue;
    auto* e = static_cast<html::element*>(n);
    for (int i = e->child_count(); i-- > 0;) stack.push_back(e->child(i));
  }
}

int32_t index_from(uint8_t b) {
  static const int32_t extremes[] = {-1, -2, 0x7FFFFFFF, 0x7FFFFFFE, int32_t(0x80000000u), int32_t(0x80000001u),
                                     1000, 65536, 0x40000000, -0x40000000, 3, 7, 0, 1, 2, 5};
  return b < 0xF0 ? int32_t(b) : extremes[b - 0xF0];
}

void check_order(const bookmark& a, const bookmark& b) {
  if ((a < b) == (a >= b)) fail("< and >= disagree");
  if ((a > b) == (a <= b)) fail("> and <= disagree");
  if ((a < b) && (b < a)) fail("< both ways");
  if ((a < b) != (b > a)) fail("< and > disagree");
}

void round_trip(state& s, bookmark& b, html::element* root) {
  html::index_path p;
  b.path_from(p, root);
  if (!b.is_live()) {
    if (!p.is_empty()) fail("a path for a position that is not live");
    return;
  }
  if (!root) {
    // From the top of the tree: a document is in no child list.
    if (b.node->root_document() == s.doc.ptr() && b.is_within_node(s.doc) && p[0] != -2) fail("top entry");
    return;
  }
  const bookmark back = bookmark::from_path(p, root);
  const bool below = b.node.ptr() == root || b.node->is_inside(root, false);
  const int32_t i = b.index();
  const bool ordinary = i >= -0x3FFFFFFF && i <= 0x3FFFFFFF;
  if (below && ordinary && b.pos != bookmark::unset + 1 && !back.same_as(b)) fail("path round trip");
}

// A range iterator over [a, b) in either direction: each answer beyond the last, the count bounded.
void walk(state& s, const bookmark& a, const bookmark& b, bool forward) {
  html::range_iterator it(a, b, forward);
  const size_t bound = s.position_bound();
  bookmark previous, at;
  size_t count = 0;
  while (it.next(at)) {
    if (++count > bound) fail("range iterator does not end");
    if (!at.is_live()) fail("range iterator answered a position that is not live");
    if (count > 1 && (forward ? !(previous < at) : !(at < previous))) fail("range iterator turned back");
    previous = at;
  }
}

void caret_walk(state& s, const bookmark& a, const bookmark& b) {
  html::range_walker w(s.v, a, b);
  const size_t bound = s.position_bound();
  bookmark previous, at;
  size_t count = 0;
  while (w.next(at)) {
    if (++count > bound) fail("range walker does not end");
    if (count > 1 && !(previous < at)) fail("range walker turned back");
    previous = at;
  }
}

void run(state& s, reader& in) {
  for (int ops = 0; ops < max_ops && in.more(); ++ops) {
    const int op = in.byte() % 18;
    switch (op) {
      case 0: {
        bookmark& b = s.slot(in.byte());
        html::node* n = s.node(in.byte());
        const int32_t i = index_from(in.byte());
        b = bookmark(n, i, in.byte() & 1);
        break;
      }
      case 1: {
        bookmark& b = s.slot(in.byte());
        round_trip(s, b, s.element(in.byte()));
        break;
      }
      case 2: {
        const bookmark &a = s.slot(in.byte()), &b = s.slot(in.byte()), &c = s.slot(in.byte());
        check_order(a, b);
        if (c.is_in_range(a, b) != c.is_in_range(b, a)) fail("range membership depends on the ends' order");
        if (c.is_in_range(a, b) && !(a.is_live() && b.is_live() && c.is_live())) fail("a range of dead ends");
        if (a.is_same_place(b) != b.is_same_place(a)) fail("same place one way only");
        a.normalized();
        break;
      }
      case 3:
      case 4: {
        const bookmark &a = s.slot(in.byte()), &b = s.slot(in.byte());
        walk(s, a, b, op == 3);
        break;
      }
      case 5: {
        const bookmark &a = s.slot(in.byte()), &b = s.slot(in.byte());
        caret_walk(s, a, b);
        break;
      }
      case 6:
        if (html::node* n = s.node(in.byte()); n && n != s.doc.ptr() && n->is_connected()) {
          s.removed.emplace_back(n);
          n->detach(true, s.v);
        }
        break;
      case 7: {
        const uint8_t which = in.byte();
        html::element* parent = s.element(in.byte());
        const int index = in.byte();
        if (s.removed.empty() || !parent || !parent->is_inside(s.doc, true)) break;
        const size_t k = which % s.removed.size();
        tool::handle<html::node> n = s.removed[k];
        s.removed.erase(s.removed.begin() + ptrdiff_t(k));
        // The removed node holds no part of the document, so it cannot contain the parent.
        if (!n->is_connected()) parent->insert(index % (parent->child_count() + 1), n, s.v);
        break;
      }
      case 8: {
        html::node* n = s.node(in.byte());
        const uint8_t len = in.byte() % 8;
        const std::u16string z(len, u'z');
        if (n && n->is_text()) n->set_chars(tool::wchars(z.data(), z.size()), s.v);
        break;
      }
      case 9: {
        const bookmark &a = s.slot(in.byte()), &b = s.slot(in.byte());
        a.caret_rect(s.v);
        html::caret_metrics m;
        a.caret_metrics(s.v, m, in.byte() & 1);
        html::range::bounding_rect(s.v, a, b);
        a.at_start();
        a.at_end();
        a.at_block_start(s.v);
        a.at_block_end(s.v);
        a.at_inline_box_start(s.v);
        break;
      }
      case 10: {
        bookmark& b = s.slot(in.byte());
        html::text_buffer passed;
        b.move_collect(s.v, in.byte() % 6, passed);
        break;
      }
      case 11: {
        html::element* root = s.element(in.byte());
        const uint8_t accept = in.byte(), skip = in.byte();
        auto filter = [](uint8_t bits) -> html::element_iterator::filter {
          if (!bits) return {};
          return [bits](html::view*, html::element* e) { return (bits >> (e->uid() & 7)) & 1; };
        };
        html::element_iterator it(s.v, root, filter(accept), filter(skip));
        html::element* e = nullptr;
        size_t count = 0;
        const size_t bound = root ? size_t(root->child_count()) : 0;
        while (it.next(e))
          if (++count > bound) fail("element iterator does not end");
        break;
      }
      case 12: {
        html::node* a = s.node(in.byte());
        html::node* stop = s.node(in.byte());
        html::node::next_after(a, stop);
        html::node::previous_before(a, stop);
        html::element_list list;
        for (int k = 0; k < 3; ++k)
          if (html::element* e = s.element(in.byte())) list.push(tool::handle<html::element>(e));
        size_t seen = 0;
        html::element::find_in_subtrees(list, [&seen](html::node*) { return ++seen > 1000000; });
        break;
      }
      case 13: {
        const int width = in.byte() * 4;
        s.v->client_size = {width, 240};
        s.doc->layout_at_size(s.v, {width, 240});
        break;
      }
      case 14: {
        bookmark& b = s.slot(in.byte());
        html::element* e = s.element(in.byte());
        const uint8_t kind_byte = in.byte();
        const gool::geom::point_t<int> pt{int(in.byte()) * 3 - 100, int(in.byte()) * 3 - 100};
        // Every kind from the slot's position, then one outside 0-17; the slot keeps the move of
        // the kind the byte names.
        static const int outside[] = {18, -1, 0x7FFFFFFF, int(0x80000000u)};
        const bookmark from = b;
        for (int k = 0; k <= 18; ++k) {
          const int kind = k < 18 ? k : outside[(kind_byte / 18) % 4];
          bookmark c = from;
          const bool moved = s.v->move_caret_in(e, c, kind, pt);
          if (moved ? !(c.node && c.node->is_inside(e, false)) : !c.same_as(from)) fail("caret move left its element");
          if (k == kind_byte % 18) b = c;
        }
        break;
      }
      case 15: {
        html::element* a = s.element(in.byte());
        html::element* b = s.element(in.byte());
        if (!a || !b) break;
        a->swap_with(b, s.v);
        // Neither may have become its own ancestor.
        for (html::element* e : {a, b}) {
          size_t up = 0;
          for (html::element* p = e->parent(); p; p = p->parent())
            if (p == e || ++up > s.nodes.size()) fail("swap made a cycle");
        }
        break;
      }
      case 16: {
        tool::handle<html::selection_ctx> sel(new html::selection_ctx());
        sel->set_caret(s.v, s.slot(in.byte()), false);
        sel->set_caret(s.v, s.slot(in.byte()), true);
        sel->selection_kind(s.v);
        sel->ordered_range();
        break;
      }
      case 17: {
        const bookmark &a = s.slot(in.byte()), &b = s.slot(in.byte());
        html::element* root = s.element(in.byte());
        html::ostream_w h, t;
        html::range_to_html(h, a, b, root);
        html::range_to_text(s.v, t, a, b);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  reader in{data, data + size};
  size_t page_size = in.byte();
  page_size |= size_t(in.byte()) << 8;
  const char* page = default_page;
  if (page_size == 0) {
    page_size = sizeof(default_page) - 1;
  } else {
    page = reinterpret_cast<const char*>(in.at);
    page_size = std::min(page_size, size_t(in.end - in.at));
    in.at += page_size;
  }
  tool::handle<quiet_offscreen_view> v(new quiet_offscreen_view(app.ptr(), {320, 240}, {96, 96}));
  html::current_view_scope scope(v);
  state s{v.ptr(), fuzz_page::parse(v, page, page_size), {}, {}, {}};
  v->flush_updates_now();
  s.doc->layout_at_size(v, {320, 240});
  collect_nodes(s.doc, s.nodes);
  run(s, in);
  for (bookmark& b : s.slots) b = bookmark();
  s.doc->unbind(v);
  return 0;
}
