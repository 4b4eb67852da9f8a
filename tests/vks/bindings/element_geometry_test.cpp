// Element geometry from script: boxes by part, box and coordinate system (with the defaults for
// names outside the predefined block), distances between two boxes, scrolling after the pending
// updates, point mapping, hit testing, out-of-flow placement and the rows of table-like layouts.
#include <cstring>
#include <string>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/view/airborne_ctx.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {
namespace {

// A view whose client area stands at (1000, 500) on the screen.
class placed_view : public test_view {
 public:
  using test_view::test_view;
  gool::geom::point_t<int> screen_origin() override { return {1000, 500}; }
};

tool::handle<placed_view> make_placed_view() {
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  return tool::handle<placed_view>(new placed_view(p));
}

// #b: content 100 x 40 at (10, 30) of the document: 20 pixels of #top above, margin 3, border 2,
// padding 5. #s: 100 x 50, scrolling four rows of 30 pixels. #t: scaled by 2 about its origin.
constexpr const char* page = R"(<html><head><style>
body { margin: 0; }
#top { height: 20px; }
#b { border: 2px solid black; padding: 5px; margin: 3px; width: 100px; height: 40px; }
#s { overflow: auto; width: 100px; height: 50px; }
#s > div { height: 30px; }
#t { width: 40px; height: 40px; transform: scale(2); transform-origin: 0 0; }
#m { width: 50px; height: 20px; }
</style></head><body><div id=top></div><div id=b></div>
<div id=s><div id=s0></div><div id=s1></div><div id=s2></div><div id=s3></div></div>
<div id=t></div><div id=m></div></body></html>)";

struct row {
  const char* script;
  const char* expected;
};

// A function of its own runs the statements up to the last ";", then prints the expression after it. An expression
// "all(E)" takes E's values apart: "all2(E)" two of them, "all(E)" four.
std::string printed(const std::string& script) {
  size_t last = script.rfind(';');
  std::string head = last == std::string::npos ? "" : script.substr(0, last + 1);
  std::string tail = last == std::string::npos ? script : script.substr(last + 1);
  tail.erase(0, tail.find_first_not_of(' '));
  for (const char* form : {"all2(", "all("}) {
    size_t len = std::strlen(form);
    if (tail.compare(0, len, form) != 0) continue;
    std::string expr = tail.substr(len, tail.size() - len - 1);
    const char* names = len == 5 ? "v0, v1" : "v0, v1, v2, v3";
    return "(function() { " + head + "var (" + names + ") = " + expr + "; stdout.println(" + names + "); })();";
  }
  return "(function() { " + head + "stdout.println(" + tail + "); })();";
}

void run_rows(xview* v, const row* rows, size_t count) {
  for (size_t i = 0; i < count; ++i)
    EXPECT_EQ(run(v, printed(rows[i].script)), std::string("out: ") + rows[i].expected + "\n") << rows[i].script;
}

TEST(ElementGeometry, BoxesPartsAndSystems) {
  auto v = make_placed_view();
  ASSERT_TRUE(load_page(v, page));
  const row rows[] = {
      // Defaults: no arguments, and names outside the predefined block, are left, inner, self.
      {"$(#b).box()", "0"},
      {"$(#b).box(#nopart, #nobox, #nosystem)", "0"},
      {"$(#b).box(#top, 7, \"view\")", "0"},
      // A name of the block that is no part gives undefined; an unknown box or system its default.
      {"$(#b).box(#onMouse)", "undefined"},
      {"all($(#b).box(#rect, #owner, #owner))", "0 0 99 39"},
      // The boxes in the element's own coordinates.
      {"all($(#b).box(#rect))", "0 0 99 39"},
      {"all($(#b).box(#rect, #padding))", "-5 -5 104 44"},
      {"all($(#b).box(#rect, #border))", "-7 -7 106 46"},
      {"all($(#b).box(#rect, #margin))", "-10 -10 109 49"},
      {"all($(#b).box(#rect, #client))", "0 0 99 39"},
      {"all($(#b).box(#rect, #caret))", "0 0 -1 -1"},
      {"all($(#s).box(#rect, #client))", "0 0 89 49"},
      {"all($(#s).box(#rect, #content))", "0 0 -1 119"},
      {"all($(#s).box(#rect, #clip))", "0 0 89 49"},
      // Parts of one box.
      {"all($(#b).box(#rectw, #border))", "-7 -7 114 54"},
      {"all2($(#b).box(#position, #margin))", "-10 -10"},
      {"all2($(#b).box(#dimension, #padding))", "110 50"},
      {"$(#b).box(#width, #border) == $(#b).box(#right, #border) - $(#b).box(#left, #border) + 1", "true"},
      {"$(#b).box(#height, #margin)", "60"},
      // An element not measured yet is measured first.
      {"$(#b).append(<div style=\"width:33px; height:5px\"/>); $(#b).last.box(#width)", "33"},
      // Coordinate systems.
      {"all($(#b).box(#rect, #border, #parent))", "3 23 116 76"},
      {"all2($(#b).box(#position, #inner, #root))", "10 30"},
      {"all2($(#b).box(#position, #inner, #view))", "10 30"},
      {"all2($(#b).box(#position, #inner, #screen))", "1010 530"},
      {"all2($(#b).box(#position, #border, #container))", "3 23"},
      {"all2($(#s1).box(#position, #inner, #content))", "0 30"},
      // Distances between two boxes of the element: the frames between them.
      {"$(#b).box(#left, #border, #inner)", "7"},
      {"all($(#b).box(#rect, #margin, #inner))", "10 10 10 10"},
      {"all($(#b).box(#rect, #border, #padding))", "2 2 2 2"},
      {"all($(#b).box(#rect, #inner, #border))", "-7 -7 -7 -7"},
      {"$(#s).box(#right, #inner, #client)", "10"},
      {"$(#b).box(#width, #border, #inner)", "undefined"},
  };
  run_rows(v, rows, std::size(rows));
  v->close();
}

TEST(ElementGeometry, IntrinsicsAreTheFirstFourCachedSizes) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* s = v->current_document()->element_by_id(u"s");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(run(v, "$(#s).box();"), "");
  html::layout_data& d = *s->ldata;
  auto shown = [](int32_t at) { return std::to_string(at == html::layout_data::not_set ? 0 : at); };
  std::string expected = shown(d.min_content_width) + " " + shown(d.min_content_height) + " " +
                         shown(d.max_content_width) + " " + shown(d.max_content_height);
  EXPECT_EQ(run(v, printed("all($(#s).box(#intrinsics, #border, #view))")), "out: " + expected + "\n");
  EXPECT_EQ(shown(d.min_content_height), "120");
  // Not computed yet reads 0.
  d.max_content_width = html::layout_data::not_set;
  EXPECT_EQ(run(v, "var (a, b, c, d) = $(#s).box(#intrinsics); stdout.println(c);"), "out: 0\n");
  // Between two boxes there are no intrinsics.
  EXPECT_EQ(run(v, "stdout.println($(#s).box(#intrinsics, #border, #inner));"), "out: undefined\n");
  v->close();
}

TEST(ElementGeometry, ScrollReadsAfterThePendingUpdates) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  const row rows[] = {
      {"all($(#s).scroll(#rect))", "0 0 0 70"},
      {"all($(#s).scroll(#rectw))", "0 0 90 50"},
      {"$(#s).scroll()", "0"},
      {"$(#s).scroll(#nopart)", "0"},
      {"$(#s).scroll(#dimension)", "undefined"},
      // Scrolled to its end, nothing is left to scroll.
      {"$(#s).scrollTo(0, 1000)", "undefined"},
      {"all2($(#s).scroll(#position))", "0 70"},
      {"$(#s).scroll(#bottom)", "0"},
      {"$(#s).scrollTo(0, 20, true, true)", "undefined"},
      {"$(#s).scroll(#top), $(#s).scroll(#bottom)", "20 50"},
      // Into view: aligned at the bottom, or at the top; immediately.
      {"$(#s3).scrollToView(false, false); $(#s).scroll(#top)", "70"},
      {"$(#s2).scrollToView(true, false); $(#s).scroll(#top)", "60"},
      // Animated by default: the clock has not moved, nor has the position.
      {"$(#s0).scrollToView(); $(#s).scroll(#top)", "60"},
      {"$(#s0).scrollToView(true, false); $(#s).scroll(#top)", "0"},
      // Content added and not laid out yet counts.
      {"$(#s).append(<div style=\"height:30px\"/>); $(#s).scroll(#top), $(#s).scroll(#bottom)", "0 100"},
  };
  run_rows(v, rows, std::size(rows));
  v->close();
}

TEST(ElementGeometry, PointMappingAndHitTesting) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  // The scroll waits for the update the loaded page still owes.
  ASSERT_EQ(run(v, "$(#s).scrollTo(0, 25); view.update();"), "");
  const row rows[] = {
      // The point less the scroll position; a third argument changes nothing.
      {"all2($(#s).translate(5, 40))", "5 15"},
      {"all2($(#s).translate(5, 40, true))", "5 15"},
      // Through the inverse transform; the untransformed element leaves the point.
      {"all2($(#t).inverseTranslate(21, 9))", "10 4"},
      {"all2($(#b).inverseTranslate(21, 9))", "21 9"},
      // Between the element and the view, through the accumulated transform, truncated.
      {"all2($(#t).mapLocalToView(10, 5))", "20 140"},
      {"all2($(#t).mapViewToLocal(21, 141))", "10 5"},
      {"all2($(#b).mapLocalToView(0, 0))", "10 30"},
      // Hit testing inside the element, in its coordinates (the scroll position counts).
      {"$(#s).find(10, 10) === $(#s1)", "true"},
      {"$(#s).find(10, 40) === $(#s2)", "true"},
      {"$(#s).find(500, 500)", "undefined"},
      {"$(#b).find(50, 20) === $(#b)", "true"},
  };
  run_rows(v, rows, std::size(rows));
  v->close();
}

TEST(ElementGeometry, MoveOutOfFlowAndBack) {
  auto v = make_placed_view();
  ASSERT_TRUE(load_page(v, page));
  html::element* m = v->current_document()->element_by_id(u"m");
  ASSERT_NE(m, nullptr);
  const row rows[] = {
      {"$(#m).move(30, 40) === $(#m)", "true"},
      {"all($(#m).box(#rectw, #inner, #view))", "30 40 50 20"},
      {"$(#m).move(5, 6, 70, 30, #view); all($(#m).box(#rectw, #inner, #view))", "5 6 70 30"},
      // Only the first origin counts.
      {"$(#m).move(1011, 512, #screen, #self); all2($(#m).box(#position, #inner, #view))", "11 12"},
      {"$(#m).move(0, 0, #self, #screen); all2($(#m).box(#position, #inner, #view))", "11 12"},
      {"$(#m).move(3, 4, #root, #self); all2($(#m).box(#position, #inner, #view))", "3 4"},
      // The integer option goes to the view: keypad 7 puts the border box's top-left there.
      {"$(#m).move(3, 4, 7); all2($(#m).box(#position, #border, #view))", "3 4"},
  };
  run_rows(v, rows, std::size(rows));
  ASSERT_NE(v->airborne_context(m), nullptr);
  EXPECT_EQ(v->airborne_context(m)->mode, 0) << "placed inside the view";
  // Window modes: attached-window or true, detached-window and detached-topmost-window.
  struct mode_row {
    const char* option;
    int mode;
  } modes[] = {{"#attached-window", 1}, {"true", 1}, {"#detached-window", 2}, {"#detached-topmost-window", 2}};
  for (const mode_row& r : modes) {
    ASSERT_EQ(run(v, std::string("$(#m).move(10, 10, #view, ") + r.option + ");"), "") << r.option;
    ASSERT_NE(v->airborne_context(m), nullptr) << r.option;
    EXPECT_EQ(v->airborne_context(m)->mode, r.mode) << r.option;
    ASSERT_EQ(run(v, "$(#m).move();"), "");
  }
  // Three options at most: a fourth is not looked at.
  ASSERT_EQ(run(v, "$(#m).move(1, 2, #view, 0, #attached-window, #detached-window);"), "");
  EXPECT_EQ(v->airborne_context(m)->mode, 1);
  ASSERT_EQ(run(v, "$(#m).move(10, 10, #detached-window);"), "");
  EXPECT_EQ(v->airborne_context(m)->x, 1010) << "a detached window stands on the screen";
  EXPECT_EQ(run(v, "stdout.println($(#m).move() === $(#m));"), "out: true\n");
  EXPECT_EQ(v->airborne_context(m), nullptr);
  EXPECT_EQ(m->rare().positioned_ctx, nullptr);
  EXPECT_EQ(run(v, "$(#m).move(\"x\", 2);")
                .rfind("err: Error: Wrong type - String(\"x\"), expected instance of integer\n", 0),
            0u);
  v->close();
}

TEST(ElementGeometry, RowsAndColumns) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, R"(<html><head><style>
body { margin: 0; }
table { border-spacing: 0; }
td { width: 20px; height: 10px; padding: 0; }
#l > div { height: 15px; margin: 2px 0; }
</style></head><body>
<table><tbody id=body><tr><td id=a></td><td id=b></td></tr><tr><td id=c colspan=2></td></tr></tbody></table>
<div id=l><div id=l0></div><div id=l1></div><div id=l2></div></div><p id=p>text</p>
</body></html>)"));
  const row rows[] = {
      // The children of a block are the rows of one column.
      {"$(#l).rows, $(#l).columns", "3 1"},
      {"$(#l).row(1).length, $(#l).row(1)[0] === $(#l1)", "1 true"},
      {"$(#l).column(0).length, $(#l).column(0)[2] === $(#l2)", "3 true"},
      {"all2($(#l).rowY(1))", "15 19"},
      {"$(#l).row(3), $(#l).row(-1), $(#l).rowY(3), $(#l).column(1)", "null null undefined null"},
      // A table body: the cells of a row by column, a spanning cell once.
      {"$(#body).rows, $(#body).columns", "2 2"},
      {"$(#body).row(0)[1] === $(#b), $(#body).row(1).length, $(#body).row(1)[0] === $(#c)", "true 1 true"},
      {"all2($(#body).rowY(1))", "10 10"},
      {"all2($(#body).columnX(1))", "20 20"},
      // A layout without rows.
      {"$(#p).rows, $(#p).columns, $(#p).row(0), $(#p).rowY(0)", "0 0 null undefined"},
      // Removing rows and columns changes nothing.
      {"$(#l).removeRows(0), $(#l).removeColumns(0, 2), $(#l).rows, $(#l).length", "undefined undefined 3 3"},
  };
  run_rows(v, rows, std::size(rows));
  v->close();
}

}  // namespace
}  // namespace vks::testing
