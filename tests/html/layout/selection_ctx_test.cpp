// The selection context on laid-out pages (arithmetic analysis, 10 px per character): placing the
// caret with and without the anchor, the ends in document order, the cached kind with the
// "selected" state of one element or of the cells a table selection spans, and the painting
// selection answering the same kind.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/selection_ctx.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::bookmark;
using layout_test::text_page;

// An editor's context: its content element is the container.
struct editor_selection : html::selection_ctx {
  tool::handle<html::element> content;
  html::element* container() const override { return content.ptr(); }
};

struct selection_page : text_page {
  tool::handle<editor_selection> sel{new editor_selection()};
  explicit selection_page(const std::string& markup) : text_page(markup) {
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {300, 300});
  }
  html::node* text_of(const char* id) { return find(id)->child(0); }
  int kind() {
    html::current_view_scope scope(view());
    return sel->selection_kind(view());
  }
  void set(const bookmark& b, bool keep_anchor) {
    html::current_view_scope scope(view());
    sel->set_caret(view(), b, keep_anchor);
  }
};

const char* font = "margin:0;padding:0;font:10px x";

// A text node under an element outside any document.
struct dom_holder {
  tool::handle<html::element> div{new html::element(uint32_t(html::tag::id_of(tool::chars("div"))))};
  html::node* t = nullptr;
  dom_holder() {
    tool::handle<html::node> n(new html::text(tool::wchars(u"xyz")));
    div->append(n.ptr(), nullptr);
    t = n.ptr();
  }
};

TEST(SelectionCtx, FreshContext) {
  editor_selection s;
  EXPECT_EQ(s.kind_cache, html::selection_ctx::not_computed);
  EXPECT_EQ(s.editor_mode, html::selection_ctx::not_computed);
  EXPECT_EQ(s.first_row, 0);
  EXPECT_EQ(s.last_row, -1);
  EXPECT_EQ(s.first_column, 0);
  EXPECT_EQ(s.last_column, -1);
  EXPECT_EQ(s.caret_x, 0);
  EXPECT_EQ(s.caret_y, 0);
  EXPECT_EQ(s.table.ptr(), nullptr);
  EXPECT_EQ(s.selection_kind(nullptr), 0);
}

TEST(SelectionCtx, CaretAnchorAndKinds) {
  selection_page pg(std::string("<p id=p style='") + font + "'>abcdef</p>");
  html::node* t = pg.text_of("p");
  pg.set(bookmark(t, 1, false), false);
  EXPECT_EQ(pg.sel->anchor(), bookmark(t, 1, false));
  EXPECT_EQ(pg.sel->caret(), bookmark(t, 1, false));
  EXPECT_EQ(pg.kind(), 1);
  // The caret rectangle (x 10, one pixel wide; line 0..9) in view coordinates, halved.
  html::current_view_scope scope(pg.view());
  gool::geom::point_t<int> at = pg.find("p")->view_position(pg.view());
  EXPECT_EQ(pg.sel->caret_x, at.x + 10);
  EXPECT_EQ(pg.sel->caret_y, at.y + 4);
  // Keeping the anchor: a range, set backwards, so the caret comes first in order.
  pg.set(bookmark(t, 0, false), true);
  EXPECT_EQ(pg.sel->kind_cache, html::selection_ctx::not_computed);
  EXPECT_EQ(pg.kind(), 2);
  EXPECT_EQ(pg.sel->kind(pg.view()), 2) << "painting reads the same answer";
  html::selection_range r = pg.sel->ordered_range();
  EXPECT_EQ(r.caret, bookmark(t, 0, false));
  EXPECT_EQ(r.anchor, bookmark(t, 1, false));
  // A position on a detached node clears both ends unless the anchor is kept.
  tool::handle<html::node> loose(new html::text(tool::wchars(u"x")));
  pg.set(bookmark(loose, 0, false), true);
  EXPECT_EQ(pg.sel->caret(), bookmark(t, 0, false));
  pg.set(bookmark(loose, 0, false), false);
  EXPECT_FALSE(pg.sel->caret().valid());
  EXPECT_FALSE(pg.sel->anchor().valid());
  EXPECT_EQ(pg.kind(), 0);
  // The editors' element position on an attached node means nothing is selected.
  pg.set(bookmark(t, 2, false), false);
  pg.sel->element_position = bookmark(t, 0, false);
  pg.sel->kind_cache = html::selection_ctx::not_computed;
  EXPECT_EQ(pg.kind(), 0);
}

TEST(SelectionCtx, CaretWithoutARectangleTakesTheEmptyOnesMidpoints) {
  selection_page pg(std::string("<p id=p style='") + font + "'>abcdef</p>");
  pg.set(bookmark(pg.text_of("p"), 3, false), false);
  ASSERT_NE(pg.sel->caret_x, 0);
  ASSERT_NE(pg.sel->caret_y, 0);
  // A text under an element that no view lays out: a caret, but no caret rectangle.
  dom_holder loose;
  const bookmark there(loose.t, 1, false);
  html::current_view_scope scope(pg.view());
  ASSERT_TRUE(there.caret_rect(pg.view()).empty());
  pg.set(there, false);
  EXPECT_EQ(pg.sel->caret(), there);
  EXPECT_EQ(pg.sel->caret_x, 0);
  EXPECT_EQ(pg.sel->caret_y, 0);
}

TEST(SelectionCtx, OneElementSelectedWholeCarriesTheSelectedState) {
  selection_page pg(std::string("<div id=d style='") + font + "'><p id=p>ab</p><p id=q>cd</p></div>");
  html::element* p = pg.find("p");
  pg.set(p->start_position(), false);
  pg.set(p->end_position(), true);
  EXPECT_EQ(pg.kind(), 3);
  EXPECT_TRUE(p->state & html::state_selected);
  ASSERT_EQ(pg.sel->selected.size(), 1u);
  // Cached until the caret moves; then the state leaves the element.
  p->state &= ~html::state_selected;
  EXPECT_EQ(pg.kind(), 3);
  EXPECT_FALSE(p->state & html::state_selected) << "a cached answer does not touch the states";
  p->state |= html::state_selected;
  pg.set(bookmark(pg.text_of("q"), 1, false), false);
  EXPECT_EQ(pg.kind(), 1);
  EXPECT_FALSE(p->state & html::state_selected);
  EXPECT_TRUE(pg.sel->selected.is_empty());
}

TEST(SelectionCtx, EditableInlineBoxIsAskedAgainEachTime) {
  selection_page pg(std::string("<p id=p style='") + font +
                    "'>a<img id=i style='width:10px;height:10px'>b</p>");
  html::element* p = pg.find("p");
  html::element* img = pg.find("i");
  p->state |= html::state_content_editable;
  pg.set(img->start_position(), false);
  pg.set(img->end_position(), true);
  EXPECT_EQ(pg.kind(), 0);
  EXPECT_EQ(pg.sel->kind_cache, html::selection_ctx::not_computed);
  p->state &= ~html::state_content_editable;
  EXPECT_EQ(pg.kind(), 3) << "computed again, now without the editable parent";
}

TEST(SelectionCtx, CellRectangleOfATable) {
  selection_page pg(
      "<table id=t><tbody id=b><tr><td id=c00>a</td><td id=c01>b</td><td id=c02>c</td></tr>"
      "<tr><td id=c10>d</td><td id=c11>e</td><td id=c12>f</td></tr>"
      "<tr><td id=c20>g</td><td id=c21>h</td><td id=c22>i</td></tr></tbody></table>");
  const char* ids[3][3] = {{"c00", "c01", "c02"}, {"c10", "c11", "c12"}, {"c20", "c21", "c22"}};
  // From inside the middle cell to inside the bottom-left one: rows 1-2, columns 0-1.
  pg.set(bookmark(pg.text_of("c11"), 0, false), false);
  pg.set(bookmark(pg.text_of("c20"), 0, true), true);
  EXPECT_EQ(pg.kind(), 4);
  EXPECT_EQ(pg.sel->table.ptr(), pg.find("b"));
  EXPECT_EQ(pg.sel->first_row, 1);
  EXPECT_EQ(pg.sel->last_row, 2);
  EXPECT_EQ(pg.sel->first_column, 0);
  EXPECT_EQ(pg.sel->last_column, 1);
  ASSERT_EQ(pg.sel->selected.size(), 4u);
  EXPECT_EQ(pg.sel->selected[0].ptr(), pg.find("c10")) << "row by row";
  EXPECT_EQ(pg.sel->selected[3].ptr(), pg.find("c21"));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(bool(pg.find(ids[r][c])->state & html::state_selected), r >= 1 && c <= 1) << ids[r][c];
  // The whole table, then collapsed: every state goes.
  pg.set(bookmark(pg.text_of("c00"), 0, false), false);
  pg.set(bookmark(pg.text_of("c22"), 0, true), true);
  EXPECT_EQ(pg.kind(), 4);
  for (auto& row : ids)
    for (const char* id : row) EXPECT_TRUE(pg.find(id)->state & html::state_selected) << id;
  pg.set(bookmark(pg.text_of("c22"), 0, true), false);
  EXPECT_EQ(pg.kind(), 1);
  for (auto& row : ids)
    for (const char* id : row) EXPECT_FALSE(pg.find(id)->state & html::state_selected) << id;
  // Two texts of one cell are a text range, not a cell selection.
  pg.set(bookmark(pg.text_of("c11"), 0, false), false);
  pg.set(bookmark(pg.text_of("c11"), 0, true), true);
  EXPECT_EQ(pg.kind(), 2);
}

TEST(SelectionCtx, ReleasingTheContextClearsTheStates) {
  selection_page pg(std::string("<div style='") + font + "'><p id=p>ab</p></div>");
  html::element* p = pg.find("p");
  pg.set(p->start_position(), false);
  pg.set(p->end_position(), true);
  ASSERT_EQ(pg.kind(), 3);
  ASSERT_TRUE(p->state & html::state_selected);
  html::current_view_scope scope(pg.view());
  pg.sel = nullptr;
  EXPECT_FALSE(p->state & html::state_selected);
}

}  // namespace

namespace {

TEST(SelectionCtx, IsSelectedIsHalfOpenSoACollapsedSelectionSelectsNothing) {
  selection_page pg("<div id=a style='" + std::string(font) + "'>abcdef</div>");
  html::node* t = pg.text_of("a");
  pg.set(bookmark(t, 2, false), false);
  EXPECT_FALSE(pg.sel->is_selected(pg.view(), bookmark(t, 2, false)));
  pg.set(bookmark(t, 4, false), true);
  struct row {
    int at;
    bool selected;
  };
  for (row r : {row{1, false}, row{2, true}, row{3, true}, row{4, false}, row{5, false}})
    EXPECT_EQ(pg.sel->is_selected(pg.view(), bookmark(t, r.at, false)), r.selected) << r.at;
  // Without a live caret nothing is selected.
  pg.set(bookmark(), false);
  EXPECT_FALSE(pg.sel->is_selected(pg.view(), bookmark(t, 3, false)));
}

TEST(SelectionCtx, CellRangeIsMultiCellWithMoreThanOneRowOrColumn) {
  selection_page pg("<div id=a style='" + std::string(font) + "'>abc</div>");
  pg.set(bookmark(pg.text_of("a"), 1, false), false);
  struct row {
    int first_row, last_row, first_column, last_column;
    bool multi;
    int rows;
  };
  const row rows[] = {{2, 2, 0, 1, true, 1}, {2, 2, 1, 1, false, 1}, {0, 1, 0, 0, true, 2}, {0, -1, 0, 0, false, 0}};
  for (const row& r : rows) {
    pg.sel->table = pg.find("a");
    pg.sel->first_row = r.first_row;
    pg.sel->last_row = r.last_row;
    pg.sel->first_column = r.first_column;
    pg.sel->last_column = r.last_column;
    EXPECT_EQ(html::cell_range::is_multi_cell(*pg.sel), r.multi) << r.first_row << ".." << r.last_row;
    EXPECT_EQ(html::cell_range::row_count(*pg.sel), r.rows);
  }
  pg.sel->table = nullptr;
  EXPECT_FALSE(html::cell_range::is_multi_cell(*pg.sel));
}

TEST(SelectionCtx, BaseAnswersOfTheEditorOperations) {
  editor_selection s;
  EXPECT_EQ(s.selection_back_color(), 0xFF000000u);
  EXPECT_EQ(s.selection_back_color_dimmed(), 0xFFFFFFFFu);
  EXPECT_EQ(s.selection_text_color(), 0xFF000000u);
  EXPECT_EQ(s.caret_color(), 0xFF000000u);
  EXPECT_EQ(s.selection_extra_color(), 0u);
  EXPECT_FALSE(s.end_composition(nullptr));
  EXPECT_FALSE(s.is_selectable_node(nullptr));
  EXPECT_FALSE(s.set_selection(nullptr, bookmark(), bookmark()));
  EXPECT_EQ(s.root_element(), nullptr);
  bool called = false;
  EXPECT_FALSE(s.for_each_selected_cell(nullptr, [&called](html::element*, bool&) { return called = true; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(s.drop_caret.node.ptr(), nullptr);
  EXPECT_EQ(s.blink_phase, html::selection_ctx::phase_none);
}

}  // namespace
