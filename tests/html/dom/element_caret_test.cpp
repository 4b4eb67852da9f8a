// Caret stepping over elements on small laid-out pages (arithmetic analysis, 10 px per
// character): the element caret-stop rules, the element steps with stale and huge indexes, the
// caret moves through the view (restored when they fail), word classes, lines, and the position
// under a point, also through 100,000 nested block-level elements; a walk round a loop of places ends.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/char_class_at.h"
#include "html/dom/state_bits.h"
#include "tests/html/dom/dom_fixture.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::bookmark;
using layout_test::text_page;

const char* font = "margin:0;padding:0;font:10px x";

struct caret_page : text_page {
  explicit caret_page(const std::string& markup) : text_page(markup) {
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {200, 400});
  }
  html::node* text_of(const char* id) { return find(id)->child(0); }
  bool move(const char* in, bookmark& b, int kind, gool::geom::point_t<int> pt = {0, 0}) {
    html::current_view_scope scope(view());
    return view()->move_caret_in(find(in), b, kind, pt);
  }
};

TEST(ElementCaret, CaretStopRules) {
  caret_page pg(std::string("<div id=d style='") + font + "'><p id=p>ab<br id=b1>cd</p>" +
                "<p id=q><br id=b2><br id=b3></p><p id=r>x<img id=i style='width:10px;height:10px'>y</p>"
                "<div id=e></div><ul id=u></ul><div id=f></div><ul id=w></ul></div>");
  html::current_view_scope scope(pg.view());
  struct stop_case {
    const char* id;
    bool at_end;
    bool backward, forward;
  } cases[] = {
      {"b1", false, false, true},  // a BR after text: no stop of its own
      {"b2", false, true, true},   // a BR that starts its block
      {"b3", false, true, true},   // a BR after a BR: an empty line
      {"b2", true, false, true},
      {"i", false, true, true},  // an image in a paragraph: both sides
      {"i", true, true, true},
      {"e", false, false, false},  // an empty DIV: none (after a paragraph, before a list)
      {"e", true, false, false},
      {"f", false, false, false},  // an empty DIV between lists: not a stop tag
      {"u", false, true, false},   // an empty list keeps its stops
      {"u", true, true, false},
      {"w", true, true, false},
  };
  for (const stop_case& c : cases) {
    html::element* e = pg.find(c.id);
    bookmark b = c.at_end ? e->end_position() : e->start_position();
    EXPECT_EQ(e->is_caret_stop_backward(pg.view(), b), c.backward) << c.id << (c.at_end ? " end" : " start");
    EXPECT_EQ(e->is_caret_stop_forward(pg.view(), b), c.forward) << c.id << (c.at_end ? " end" : " start");
  }
  // Only the start and end positions can be element stops.
  html::element* u = pg.find("u");
  EXPECT_FALSE(u->is_caret_stop_backward(pg.view(), bookmark(u, 3, false)));
  // The first and last element stops of the page's DIV.
  html::element* d = pg.find("d");
  EXPECT_EQ(d->first_caret_stop(pg.view()).node.ptr(), pg.text_of("p"));
  bookmark last = d->last_caret_stop(pg.view());
  EXPECT_EQ(last.node.ptr(), pg.find("w"));
}

TEST(ElementCaret, StepsOverElementsWithStaleAndHugeIndexes) {
  caret_page pg("<div id=d><p id=p>ab</p><p id=s>c</p></div><div id=z></div>");
  html::element* d = pg.find("d");
  html::element* p = pg.find("p");
  html::element* z = pg.find("z");
  html::node* ab = pg.text_of("p");
  struct step_case {
    const char* name;
    bookmark from;
    bool forward;
    bookmark to;
  } cases[] = {
      {"after the last child to after the element", bookmark(p, 0, true), true, bookmark(d, 0, true)},
      {"end in before-form steps on as from the end", bookmark(p, 1, false), true, bookmark(d, 0, true)},
      {"a stale index past the end", bookmark(p, 40, false), true, bookmark(d, 0, true)},
      {"the largest index after", bookmark(p, 0x7FFFFFFF, true), true, bookmark(d, 0, true)},
      {"before a child into its start", bookmark(p, 0, false), true, ab->start_position()},
      {"an empty element's two places", bookmark(z, 0, false), true, bookmark(z, 0, true)},
      {"an empty element's end leaves it", bookmark(z, 0, true), true, z->position_in_parent(true)},
      {"back after a stale child into the last child's end", bookmark(p, 9, true), false, ab->end_position()},
      {"back from the largest index before", bookmark(p, 0x7FFFFFFF, false), false, bookmark(p, 0, true)},
      {"back before the first child", bookmark(p, 0, false), false, bookmark(d, 0, false)},
      {"back from a negative index", bookmark(p, -7, false), false, bookmark(d, 0, false)},
  };
  for (const step_case& c : cases) {
    bookmark b = c.from;
    char16_t ch = u'?';
    html::node* n = b.node.ptr();
    EXPECT_TRUE(c.forward ? n->next_char(b, ch) : n->previous_char(b, ch)) << c.name;
    EXPECT_EQ(b, c.to) << c.name;
    EXPECT_EQ(ch, 0) << c.name;
  }
}

TEST(ElementCaret, OpaqueElementsArePassedWhole) {
  caret_page pg("<div id=d><p id=p>ab</p></div>");
  html::element* p = pg.find("p");
  p->state |= html::state_disabled;
  char16_t ch = 0;
  bookmark b = p->start_position();
  ASSERT_TRUE(p->next_char(b, ch));
  EXPECT_EQ(b, p->end_position());
  ASSERT_TRUE(p->next_char(b, ch));
  EXPECT_EQ(b, bookmark(pg.find("d"), 0, true));
  b = p->end_position();
  ASSERT_TRUE(p->previous_char(b, ch));
  EXPECT_EQ(b, p->start_position());
}

TEST(ElementCaret, UnitStepsFollowTheDirection) {
  caret_page pg("<div id=l><b id=x></b><b id=y></b></div><div id=r dir=rtl style='direction:rtl'><b></b><b></b></div>");
  html::current_view_scope scope(pg.view());
  for (const char* id : {"l", "r"}) {
    html::element* e = pg.find(id);
    const bool rtl = id[0] == 'r';
    bookmark b(e, 0, true);
    ASSERT_TRUE(e->move_position(pg.view(), b, 1, nullptr));
    EXPECT_EQ(b, rtl ? e->child(0)->end_position() : bookmark(e, 1, false)) << id;
    b = bookmark(e, 0, true);
    ASSERT_TRUE(e->move_position(pg.view(), b, 0, nullptr));
    EXPECT_EQ(b, rtl ? bookmark(e, 1, false) : e->child(0)->end_position()) << id;
    // Finer units belong to text blocks: answered, not moved.
    b = bookmark(e, 0, true);
    EXPECT_TRUE(e->move_position(pg.view(), b, 8, nullptr));
    EXPECT_EQ(b, bookmark(e, 0, true)) << id;
  }
}

TEST(ElementCaret, CaretStopMovesThroughTheView) {
  caret_page pg(std::string("<div id=d style='") + font + "'><p id=p>ab</p><p id=q>c<img id=i " +
                "style='width:10px;height:10px'></p></div>");
  html::node* ab = pg.text_of("p");
  html::node* c = pg.text_of("q");
  html::element* d = pg.find("d");
  // Forward stop by stop to the image, across the paragraphs.
  bookmark b(ab, 1, true);
  ASSERT_TRUE(pg.move("d", b, 2));
  EXPECT_EQ(b.node.ptr(), c);
  EXPECT_EQ(b.normalized(), bookmark(c, 0, false).normalized());
  // From the last stop of the element: false and the position kept.
  bookmark last = d->last_caret_position();
  ASSERT_TRUE(last.is_live());
  bookmark kept = last;
  EXPECT_FALSE(pg.move("d", kept, 2));
  EXPECT_EQ(kept, last);
  bookmark first = d->first_caret_position();
  EXPECT_EQ(first, bookmark(ab, 0, false));
  kept = first;
  EXPECT_FALSE(pg.move("d", kept, 3));
  EXPECT_EQ(kept, first);
  // The first and last caret places (kinds 10 and 11) land on forward stops inside.
  bookmark start(c, 0, false);
  ASSERT_TRUE(pg.move("d", start, 10));
  EXPECT_EQ(start, bookmark(ab, 0, false));
  ASSERT_TRUE(pg.move("d", start, 11));
  EXPECT_TRUE(start.is_within_node(pg.find("q")));
  // A move that would leave the element is undone.
  bookmark inside_p(ab, 1, true);
  EXPECT_FALSE(pg.move("p", inside_p, 2));
  EXPECT_EQ(inside_p, bookmark(ab, 1, true));
  // Unknown kinds step with their own unit and stop where nothing moves.
  bookmark odd(ab, 0, false);
  EXPECT_FALSE(pg.move("d", odd, 99));
  EXPECT_EQ(odd, bookmark(ab, 0, false));
}

TEST(ElementCaret, WordStartsByCharacterClass) {
  caret_page pg(std::string("<p id=p style='") + font + "'>ab cd.ef</p>");
  html::node* t = pg.text_of("p");
  html::current_view_scope scope(pg.view());
  EXPECT_EQ(html::char_class_at(pg.view(), bookmark(t, 0, false)), 1);
  EXPECT_EQ(html::char_class_at(pg.view(), bookmark(t, 2, false)), 0);
  EXPECT_EQ(html::char_class_at(pg.view(), bookmark(t, 5, false)), 2);
  EXPECT_EQ(html::char_class_at(pg.view(), bookmark()), -1);
  struct word_case {
    int from, to;
  } cases[] = {
      {5, 3},  // back over a run of letters to its first position
      {7, 6},  // the full stop (class 2) ends the walk before it
      {3, 2},  // the first step is always taken: onto the space
      {1, 0},
  };
  for (const word_case& c : cases) {
    bookmark b(t, c.from, false);
    ASSERT_TRUE(pg.move("p", b, 6)) << c.from;
    EXPECT_EQ(b.node.ptr(), t) << c.from;
    EXPECT_EQ(b.pos, c.to) << c.from;
    EXPECT_FALSE(b.after) << c.from;
  }
}

TEST(ElementCaret, LinesUpAndDown) {
  caret_page pg(std::string("<div id=d style='") + font + "'><p id=p style='width:40px;margin:0'>abc def</p></div>");
  html::node* t = pg.text_of("p");
  html::element* d = pg.find("d");
  html::current_view_scope scope(pg.view());
  gool::geom::point_t<int> at = d->view_position(pg.view());
  // Kind 4 on the first line: false, nothing moves.
  bookmark b(t, 1, false);
  EXPECT_FALSE(pg.move("d", b, 4, {at.x + 15, at.y + 5}));
  EXPECT_EQ(b, bookmark(t, 1, false));
  // From the second line ("def", x 10) up to the first at the same column, and back down.
  b = bookmark(t, 5, false);
  ASSERT_TRUE(pg.move("d", b, 4, {at.x + 11, at.y + 15}));
  EXPECT_EQ(b.node.ptr(), t);
  EXPECT_EQ(b.normalized(), bookmark(t, 1, false).normalized());
  ASSERT_TRUE(pg.move("d", b, 5, {at.x + 11, at.y + 5}));
  EXPECT_EQ(b.normalized(), bookmark(t, 5, false).normalized());
  // Down from the last line: false.
  EXPECT_FALSE(pg.move("d", b, 5, {at.x + 11, at.y + 15}));
  // A far point does not overflow.
  bookmark far(t, 5, false);
  EXPECT_FALSE(pg.move("d", far, 5, {0x7FFFFFFF, 0x7FFFFFFF}));
}

TEST(ElementCaret, PointOnAPlainElementPicksItsHalf) {
  caret_page pg(std::string("<p id=p style='") + font +
                "'><span id=s style='display:inline-block;width:40px;height:10px'></span></p>");
  html::current_view_scope scope(pg.view());
  html::element* s = pg.find("s");
  // The 40-pixel border box has inclusive edges 0 and 39: the right half starts at 19.
  const html::element_class& plain = html::element_class::instance();
  EXPECT_EQ(plain.position_at_point(s, pg.view(), {18, 5}), bookmark(s, 0, false));
  EXPECT_EQ(plain.position_at_point(s, pg.view(), {19, 5}), bookmark(s, 0, true));
}

// Every element a block-level box whose first child is under any point.
struct nested_boxes : html::element_class {
  html::element* child_at_point(html::element* self, html::view*, gool::geom::point_t<int>, bool) const override {
    return self->child_count() && self->child(0)->is_element() ? static_cast<html::element*>(self->child(0)) : nullptr;
  }
  bool is_block_level(html::element*, html::view*) const override { return true; }
};

TEST(ElementCaret, PointThroughDeeplyNestedBlocks) {
  static const nested_boxes cls;
  dom_test::shown_document sd;
  dom_test::eh root = dom_test::make("div");
  html::element* at = root;
  for (int i = 1; i < 100000; ++i) at = dom_test::add(at, dom_test::make("div"));
  for (html::element* e = at; e; e = e->parent()) e->retype(cls);
  dom_test::add(sd.doc, root);
  bookmark b = root->position_at_point(sd.view, {5, 5});
  EXPECT_EQ(b.node.ptr(), at);
  EXPECT_EQ(b.pos, 0);
  root->detach(true, sd.view);
}

// A text whose steps go round between its places 1 and 2 and never stop: the walk for a caret
// stop must end (false) rather than loop, though it never comes back to where it started.
class circling_text_class : public html::text_class {
 public:
  bool move_position(html::node* self, html::view*, bookmark& pos, int, html::text_buffer*) const override {
    pos = bookmark(self, pos.index() == 1 ? 2 : 1, false);
    return true;
  }
  bool is_caret_stop_forward(html::node*, html::view*, const bookmark&) const override { return false; }
  bool is_caret_stop_backward(html::node*, html::view*, const bookmark&) const override { return false; }
};

class circling_text : public html::text {
 public:
  circling_text() : html::text(cls(), tool::wchars(u"abcd", 4)) {}
  static const circling_text_class& cls() {
    static const circling_text_class c;
    return c;
  }
};

TEST(ElementCaret, AStepWalkRoundALoopEnds) {
  caret_page pg("<div id=d>x</div>");
  html::element* d = pg.find("d");
  tool::handle<html::node> t(new circling_text());
  d->append(t, nullptr);
  for (int kind : {0, 1, 14, 16}) {
    bookmark b(t, 0, false);
    EXPECT_FALSE(pg.move("d", b, kind)) << kind;
  }
  t->detach(false, nullptr);
}

}  // namespace
