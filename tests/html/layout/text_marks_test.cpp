// Character marks, spell check and print pagination over laid-out text (arithmetic analysis, 10 px
// per character, lines 10 high): marks written only where they change, the marked run around a
// position, the spell check with the test dictionary (once per flow, again after the text
// changes, nothing without a checker), page marks of blocks and of a text block's lines, and the
// page ranges of a document.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "html/dom/text.h"
#include "html/layout/text_marks.h"
#include "html/layout/text_pagination.h"
#include "html/view/application.h"
#include "pal/spelling.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::bookmark;
using html::text_block;
using layout_test::text_page;

const tool::chars misspell("misspell");
tool::slice<tool::chars> names(const tool::chars& n) { return tool::slice<tool::chars>(&n, 1); }

std::string marked(html::node* n) {
  std::string out;
  for (size_t i = 0; i < n->chars().length; ++i) out += n->has_mark(int(i), misspell) ? 'x' : '.';
  return out;
}

TEST(TextMarks, OnlyChangesAreWrittenAndCounted) {
  text_page pg("<p id=p style='font:10px x'>abcdef <b id=b>ghi</b></p>");
  html::node* t = pg.find("p")->child(0);
  html::node* g = pg.find("b")->child(0);
  html::current_view_scope scope(pg.view());
  EXPECT_EQ(html::apply_marks(pg.view(), bookmark(t, 1, false), bookmark(t, 3, false), names(misspell)), 3);
  EXPECT_EQ(marked(t), ".xxx...");
  // Again: nothing changes.
  EXPECT_EQ(html::apply_marks(pg.view(), bookmark(t, 1, false), bookmark(t, 3, false), names(misspell)), 0);
  // Across nodes, in either order of the ends: only the new characters.
  EXPECT_EQ(html::apply_marks(pg.view(), bookmark(g, 1, false), bookmark(t, 2, false), names(misspell)), 5);
  EXPECT_EQ(marked(t), ".xxxxxx");
  EXPECT_EQ(marked(g), "xx.");
  // Removing where none is writes nothing.
  EXPECT_EQ(html::remove_marks(pg.view(), bookmark(t, 0, false), bookmark(t, 0, false), names(misspell)), 0);
  EXPECT_EQ(html::remove_marks(pg.view(), bookmark(t, 5, false), bookmark(g, 0, false), names(misspell)), 3);
  EXPECT_EQ(marked(g), ".x.");
  // Ends outside a live tree do nothing.
  tool::handle<html::text> stray(new html::text(tool::wchars(u"zz", 2)));
  EXPECT_EQ(html::apply_marks(pg.view(), bookmark(stray, 0, false), bookmark(stray, 1, false), names(misspell)), 0);
  // The flow is rebuilt with the marks in its spans.
  text_block::layout_data* d = text_block::data_of(pg.find("p"));
  ASSERT_NE(text_block::text_flow(pg.view(), pg.find("p")), nullptr);
  bool marked_span = false;
  for (const html::tflow::text_span& s : d->spans) marked_span = marked_span || s.marks != 0;
  EXPECT_TRUE(marked_span);
}

// Clearing by a blank-separated text of names, every mark for an empty one; a node cleared whole.
TEST(TextMarks, ClearingByNamesAndEveryMark) {
  text_page pg("<p id=p style='font:10px x'>abcdef</p>");
  html::node* t = pg.find("p")->child(0);
  html::current_view_scope scope(pg.view());
  const tool::chars three[] = {tool::chars("one"), tool::chars("two"), tool::chars("three")};
  EXPECT_EQ(html::apply_marks(pg.view(), bookmark(t, 0, false), bookmark(t, 5, false), tool::slice<tool::chars>(three, 3)), 6);
  EXPECT_EQ(text_block::clear_marks(pg.view(), bookmark(t, 0, false), bookmark(t, 1, false), tool::chars(" one  two ")), 2);
  EXPECT_TRUE(t->has_mark(0, tool::chars("three")));
  EXPECT_FALSE(t->has_mark(0, tool::chars("one")) || t->has_mark(1, tool::chars("two")));
  EXPECT_EQ(text_block::clear_marks(pg.view(), bookmark(t, 0, false), bookmark(t, 2, false), tool::chars()), 3);
  EXPECT_EQ(t->marks(0) | t->marks(1) | t->marks(2), 0);
  EXPECT_TRUE(html::clear_text_marks(pg.view(), t));
  EXPECT_FALSE(html::clear_text_marks(pg.view(), t));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t->marks(i), 0) << i;
}

TEST(TextMarks, AMarkedRunCarriesTheStyleOfItsMarkRules) {
  text_page pg("<style>p::mark(misspell) { text-decoration: underline wavy red }</style>"
               "<p id=p style='font:10px x'>abc def</p>");
  html::node* t = pg.find("p")->child(0);
  html::current_view_scope scope(pg.view());
  html::apply_marks(pg.view(), bookmark(t, 4, false), bookmark(t, 6, false), names(misspell));
  pg.width_pass("p", 200);
  text_block::layout_data* d = pg.flow("p");
  ASSERT_NE(d, nullptr);
  int marked_runs = 0, plain_runs = 0;
  for (const html::tflow::glyph_run& r : d->runs) {
    if (r.marks) {
      ++marked_runs;
      ASSERT_TRUE(r.style);
      EXPECT_EQ(r.style->text_decoration_style, 4) << "wavy";
      EXPECT_TRUE(html::is_set(r.style->text_decoration_line));
    } else {
      ++plain_runs;
      if (r.style) {
        EXPECT_NE(r.style->text_decoration_style, 4);
      }
    }
  }
  EXPECT_EQ(marked_runs, 1);
  EXPECT_GE(plain_runs, 1);
}

TEST(TextMarks, MarkRangeCoversTheMarkedCharacters) {
  text_page pg("<p id=p style='font:10px x'>wrongly</p>");
  html::node* t = pg.find("p")->child(0);
  html::current_view_scope scope(pg.view());
  html::apply_marks(pg.view(), bookmark(t, 2, false), bookmark(t, 4, false), names(misspell));
  bookmark b(t, 3, false), end;
  tool::wstring text;
  ASSERT_TRUE(html::mark_range(b, end, text, misspell));
  EXPECT_EQ(b, bookmark(t, 2, false));
  EXPECT_EQ(end, bookmark(t, 4, false));
  EXPECT_EQ(text, tool::wstring(u"ong"));
  bookmark outside(t, 0, false);
  EXPECT_FALSE(html::mark_range(outside, end, text, misspell));
  EXPECT_EQ(outside, bookmark(t, 0, false));
}

TEST(TextMarks, SpellCheckWithTheTestDictionary) {
  pal::spelling::add_dictionary_folder(LX_SOURCE_DIR "/tests/fixtures/spelling");
  tool::handle<tool::spell_checker> checker = html::application::get_spell_checker(u"en-ZZ");
  ASSERT_TRUE(checker);
  text_page pg("<p id=p style='font:10px x'>Teh cat</p>");
  html::element* p = pg.find("p");
  html::node* t = p->child(0);
  html::current_view_scope scope(pg.view());
  text_block::check_spelling(pg.view(), p, checker);
  EXPECT_EQ(marked(t), "xxx....");
  // A second check on the same flow does nothing: a mark written by hand stays.
  html::apply_marks(pg.view(), bookmark(t, 5, false), bookmark(t, 5, false), names(misspell));
  text_block::check_spelling(pg.view(), p, checker);
  EXPECT_EQ(marked(t), "xxx..x.");
  // After the text changes (and the update resets the block) the marks are recomputed.
  t->set_chars(tool::wchars(u"cat sat tac", 11), pg.view());
  p->reset_layout(pg.view());
  text_block::check_spelling(pg.view(), p, checker);
  EXPECT_EQ(marked(t), "........xxx");
  // A language without a checker marks nothing.
  text_page other("<p id=q style='font:10px x'>Teh cat</p>");
  tool::handle<tool::spell_checker> none = html::application::get_spell_checker(u"xx-QQ");
  EXPECT_FALSE(none);
  text_block::check_spelling(other.view(), other.find("q"), none);
  EXPECT_EQ(marked(other.find("q")->child(0)), ".......");
}

// A page laid out at 300 wide and as high as its content (the document's size is the view's), for
// pagination.
struct print_page : text_page {
  print_page(const std::string& body, int height) : text_page("<body style='margin:0;font:10px x'>" + body + "</body>") {
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {300, height});
  }
  std::vector<std::pair<int32_t, int32_t>> pages(int height) {
    html::current_view_scope scope(view());
    std::vector<std::pair<int32_t, int32_t>> out;
    html::page_breaks(view(), doc(), height, out);
    return out;
  }
  std::pair<int, int> marks(const char* id) { return {find(id)->ldata->first_page, find(id)->ldata->last_page}; }
};

using pages = std::vector<std::pair<int32_t, int32_t>>;

TEST(TextPagination, ThreePageParagraphMarksEachLine) {
  // 25 one-word lines from y 5: lines end at 14, 24, ... 254.
  std::string words;
  for (int i = 0; i < 25; ++i) words += "w ";
  print_page pg("<p id=p style='margin:5px 0 0 0;width:15px'>" + words + "</p>", 255);
  text_block::layout_data* d = pg.flow("p");
  ASSERT_EQ(d->lines.size(), 25u);
  EXPECT_EQ(pg.pages(100), (pages{{0, 94}, {95, 194}, {195, 294}}));
  for (size_t i = 0; i < d->lines.size(); ++i) EXPECT_EQ(d->lines[i].page, i < 9 ? 1 : i < 19 ? 2 : 3) << i;
  EXPECT_EQ(pg.marks("p"), std::make_pair(1, 3));
  html::current_view_scope scope(pg.view());
  html::reset_marks(pg.view(), pg.doc());
  EXPECT_EQ(pg.marks("p"), std::make_pair(0, 0));
  for (const html::tflow::line& l : d->lines) EXPECT_EQ(l.page, 0);
}

TEST(TextPagination, BreakProperties) {
  struct pagination_case {
    const char* name;
    const char* body;
    int height;
    pages expected;
    const char* id;
    std::pair<int, int> id_marks;
  } cases[] = {
      {"before always after a placed element: next page", "<div id=a style='height:30px'></div>"
       "<div id=b style='height:30px;page-break-before:always'></div>", 60, {{0, 29}, {30, 129}}, "b", {2, 2}},
      {"before always with nothing placed yet: stays", "<div id=b style='height:30px;margin-top:20px;page-break-before:always'></div>",
       50, {{0, 99}}, "b", {1, 1}},
      {"inside avoid keeps a short element whole", "<div id=a style='height:80px'></div>"
       "<div id=b style='height:40px;page-break-inside:avoid'></div>", 120, {{0, 79}, {80, 179}}, "b", {2, 2}},
      {"taller than a page: split over its children", "<div id=t><div style='height:60px'></div>"
       "<div style='height:60px'></div><div style='height:60px'></div></div>", 180, {{0, 99}, {100, 199}}, "t", {1, 2}},
      {"a text block with inside avoid moves whole", "<div id=a style='height:80px'></div>"
       "<p id=b style='margin:0;page-break-inside:avoid'>a<br>b<br>c</p>", 110, {{0, 79}, {80, 179}}, "b", {2, 2}},
  };
  for (const pagination_case& c : cases) {
    print_page pg(c.body, c.height);
    EXPECT_EQ(pg.pages(100), c.expected) << c.name;
    EXPECT_EQ(pg.marks(c.id), c.id_marks) << c.name;
  }
}

TEST(TextPagination, ThousandPagesAtMostAndOneWhenEmpty) {
  print_page tall("<div style='height:10000000px'></div>", 10000000);
  pages p = tall.pages(100);
  ASSERT_EQ(p.size(), 1000u);
  EXPECT_EQ(p.back(), std::make_pair(99900, 99999));
  print_page empty("", 0);
  EXPECT_EQ(empty.pages(100), (pages{{0, 99}}));
}

TEST(TextPagination, BlockAboveTheBandChangesNothing) {
  print_page pg("<p id=p style='margin:0'>abc</p><div style='height:300px'></div>", 310);
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  p->ldata->first_page = 7;
  html::page_band cut{500, 499};
  int32_t count = 0;
  EXPECT_EQ(html::page_break(pg.view(), p, {100, 199}, cut, count, 2), 0);
  EXPECT_EQ(pg.marks("p"), std::make_pair(7, 0));
  EXPECT_EQ(cut.top, 500);
  EXPECT_EQ(count, 0);
}

}  // namespace
