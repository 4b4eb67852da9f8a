// Scrolling elements into view on laid-out pages: the overlap, alignment and right-to-left rules in
// one container, nested containers each showing what stays visible of the target, deferral while
// updates are pending, animated against immediate scrolls, popups closed by a scroll that would
// leave them behind, and a chain of 100,000 nested containers walked without recursion.
#include <gtest/gtest.h>

#include <string>

#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/paint/scroll_animator.h"
#include "html/view/offscreen_view.h"
#include "html/view/popup.h"

namespace {

using point = gool::geom::point_t<int>;

struct page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(nullptr, {400, 400}, {96, 96})};

  explicit page(const std::string& body) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_clock(1000);
    std::string m = "<html><body style='margin:0'>" + body + "</body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/scroll.htm")));
    layout();
  }
  void layout() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 400});
  }
  html::element* el(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    return view->current_document()->element_by_id(w.view());
  }
  point pos(const char* id) { return el(id)->scroll_position(); }
  void scroll(const char* id, point pt) {
    view->scroll_to(pt, el(id), 2);
    layout();
  }
};

// A 100 × 100 viewport over a column: a at 0-49, b at 50-249 (taller than the viewport), c at
// 250-279, d at 280-309, e at 310-509 (taller too), then room below.
const char* column =
    "<div id=s style='overflow:auto; width:100px; height:100px'>"
    "<div id=a style='height:50px'></div><div id=b style='height:200px'></div>"
    "<div id=c style='height:30px'></div><div id=d style='height:30px'></div>"
    "<div id=e style='height:200px'></div><div style='height:300px'></div></div>";

TEST(ViewEnsureVisible, VerticalRules) {
  struct row {
    const char* name;
    int start;
    const char* target;
    bool align_top;
    int expected;
  };
  const row rows[] = {
      {"visible: no scroll", 0, "a", false, 0},
      {"below: its bottom edge shows at the bottom", 0, "c", false, 180},
      {"above: its top edge shows at the top", 200, "a", false, 0},
      {"align to top", 0, "c", true, 250},
      {"align to top, already at the top", 250, "c", true, 250},
      {"taller and overlapping: unchanged", 100, "b", false, 100},
      {"taller and overlapping, align to top: unchanged", 100, "b", true, 100},
      {"taller and apart below: aligned by its top", 0, "e", false, 310},
      {"taller and apart above: aligned by its top", 400, "b", false, 50},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page p(column);
    p.scroll("s", {0, r.start});
    ASSERT_EQ(p.pos("s").y, r.start);
    p.view->ensure_visible(p.el("s"), p.el(r.target)->border_box(p.view, 4), r.align_top, 2);
    EXPECT_EQ(p.pos("s").y, r.expected);
  }
}

// A 100-wide viewport over a 440-wide row.
const char* row_page(const char* dir) {
  static std::string m;
  m = std::string("<div id=h style='overflow:auto; width:100px; height:60px; direction:") + dir +
      "'><div style='width:440px; height:40px'>"
      "<div id=w style='position:absolute; left:200px; top:0; width:200px; height:20px'></div>"
      "<div id=n style='position:absolute; left:150px; top:0; width:40px; height:20px'></div></div></div>";
  return m.c_str();
}

TEST(ViewEnsureVisible, HorizontalRules) {
  // A narrow target right of the viewport shows its right edge at the right.
  {
    page p(row_page("ltr"));
    gool::geom::rect_t<int> n = p.el("n")->border_box(p.view, 4);
    gool::geom::rect_t<int> v = p.el("h")->content_box(p.view, 4);
    p.view->ensure_visible(p.el("h"), n, false, 2);
    EXPECT_EQ(p.pos("h").x, n.right - v.right);
  }
  // A target wider than the viewport and apart from it is aligned by its right edge when it lies
  // to the right and by its left edge when it lies to the left, in either direction; one that
  // overlaps the viewport leaves it where it is.
  struct row {
    int start;
    int left;  // relative to the viewport's left edge; the target is 200 wide
    int expected;
  };
  for (const char* dir : {"ltr", "rtl"})
    for (row r : {row{0, 120, 220}, row{300, -250, 50}, row{100, -50, 100}}) {
      SCOPED_TRACE(std::string(dir) + " " + std::to_string(r.left));
      page p(row_page(dir));
      p.scroll("h", {r.start, 0});
      ASSERT_EQ(p.pos("h").x, r.start);
      gool::geom::rect_t<int> v = p.el("h")->content_box(p.view, 4);
      gool::geom::rect_t<int> w{v.left + r.left, v.top, v.left + r.left + 199, v.top + 9};
      p.view->ensure_visible(p.el("h"), w, false, 2);
      EXPECT_EQ(p.pos("h").x, r.expected);
    }
}

const char* nested =
    "<div id=outer style='overflow:auto; width:200px; height:100px'>"
    "<div style='height:300px'></div>"
    "<div id=inner style='overflow:auto; width:150px; height:100px'>"
    "<div style='height:300px'></div><div id=t style='height:20px'></div><div style='height:100px'></div>"
    "</div><div style='height:200px'></div></div>";

TEST(ViewEnsureVisible, NestedContainersBothScroll) {
  page p(nested);
  EXPECT_FALSE(p.view->scroll_to_view(p.el("t"), false, 2));  // the top has nothing around it
  p.layout();
  // The inner container shows t (300-319) at its bottom, the outer one shows the inner's bottom.
  EXPECT_EQ(p.pos("inner").y, 220);
  EXPECT_EQ(p.pos("outer").y, 300);
  gool::geom::rect_t<int> t = p.el("t")->border_box(p.view, 4);
  gool::geom::rect_t<int> v = p.el("outer")->content_box(p.view, 4);
  EXPECT_GE(t.top, v.top);
  EXPECT_LE(t.bottom, v.bottom);
}

TEST(ViewEnsureVisible, ABoxThatOnlyClipsIsPassedBy) {
  // t (200-299) overflows the clipping box c (200-249); the scroller s shows all of t, not only the
  // part c leaves visible.
  page p("<div id=s style='overflow:auto; width:100px; height:100px'><div style='height:200px'></div>"
         "<div id=c style='overflow:hidden; height:50px'><div id=t style='height:100px'></div></div>"
         "<div style='height:300px'></div></div>");
  EXPECT_FALSE(p.view->scroll_to_view(p.el("t"), false, 2));
  p.layout();
  EXPECT_EQ(p.pos("c").y, 0);
  EXPECT_EQ(p.pos("s").y, 200);
}

TEST(ViewEnsureVisible, DeferredWhileUpdatesArePending) {
  page p(column);
  p.view->request_update(p.el("a"), html::update_repaint);
  EXPECT_TRUE(p.view->scroll_to_view(p.el("d"), false, 2));
  EXPECT_EQ(p.pos("s").y, 0);
  p.view->flush_updates_now();
  EXPECT_EQ(p.pos("s").y, 210);  // d (280-309) shows at the bottom
}

TEST(ViewEnsureVisible, AnimatedOrImmediate) {
  struct row {
    int how;
    bool smooth;
    bool glides;
  };
  for (row r : {row{3, true, true}, row{2, true, false}, row{3, false, false}, row{4, true, true}}) {
    SCOPED_TRACE(r.how);
    page p(column);
    p.view->smooth_scrolling = r.smooth;
    p.view->scroll_to_view(p.el("d"), false, r.how);
    html::animation* a = p.el("s")->rare().animations.ptr();
    bool glides = a && std::string(a->name()) == "scroll";
    EXPECT_EQ(glides, r.glides);
    EXPECT_EQ(p.pos("s").y, r.glides ? 0 : 210);
  }
}

TEST(ViewEnsureVisible, AScrollWithTheCloseFlagClosesPopupsAnchoredInside) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close);
    page p(std::string(column) + "<div id=pop style='height:10px'></div>");
    tool::handle<html::popup> pop(new html::popup());
    pop->set_root(p.el("pop"));
    pop->set_anchor(p.el("c"));
    p.el("pop")->state |= html::state_popup;
    p.view->child_popups.push(pop);
    EXPECT_TRUE(p.view->scroll_to({0, 40}, p.el("s"), 2, close));
    EXPECT_EQ(p.view->child_popups.is_empty(), close);
    // Already there: nothing to scroll, nothing closes.
    p.view->child_popups.clear();
    p.view->child_popups.push(pop);
    p.el("pop")->state |= html::state_popup;
    EXPECT_TRUE(p.view->scroll_to({0, 40}, p.el("s"), 2, true));
    EXPECT_EQ(p.view->child_popups.size(), 1u);
  }
}

// Elements whose scroll container is their parent and whose style scrolls both axes; they have no
// layout of their own, so nothing scrolls: only the walk outward is exercised.
class chained_class : public html::element_class {
 public:
  static const chained_class& instance() {
    static const chained_class cls;
    return cls;
  }
  static inline int visits = 0;
  html::element* scroll_container(html::element* self, html::view*, bool) const override {
    ++visits;
    return self->parent();
  }
  html::style* used_style(html::element*, html::view*, html::document*, int) const override {
    static html::style* s = [] {
      html::style* st = new html::style();
      st->add_ref();
      st->overflow_x = html::overflow_auto;
      st->overflow_y = html::overflow_auto;
      return st;
    }();
    return s;
  }
};

TEST(ViewEnsureVisible, HundredThousandNestedContainersNeedNoDeepStack) {
  page p("<div id=top></div>");
  constexpr int depth = 100000;
  html::element* at = p.el("top");
  html::element* deepest = nullptr;
  for (int i = 0; i < depth; ++i) {
    tool::handle<html::element> e(new html::element(html::tag::t_div));
    at->append(e, nullptr);
    e->retype(chained_class::instance());
    at = deepest = e;
  }
  chained_class::visits = 0;
  p.view->ensure_visible(deepest, {0, 0, 9, 9}, false, 2);
  EXPECT_GE(chained_class::visits, depth);
  // Unlink level by level: dropping the chain at once would release it recursively.
  for (html::element* e = deepest; e && e != p.el("top");) {
    html::element* parent = e->parent();
    parent->remove_child(e);
    e = parent;
  }
}

}  // namespace
