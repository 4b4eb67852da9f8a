// The page renderer behind tools/render_page and the page scenes: its arguments, the selection
// made from a selector, and the errors it reports instead of a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "html/layout/text_block.h"
#include "html/layout/view_selection.h"
#include "tools/page_loader.h"
#include "tools/page_render.h"

namespace {

gool::application* app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return a.ptr();
}

// A page file in the test's temporary folder.
std::string write_page(const std::string& name, const std::string& markup) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << markup;
  return path;
}

const char* two_paragraphs =
    "<html><head><style>html, body { margin: 0 } p { margin: 0; height: 30px; font: 16px 'DejaVu Sans' }"
    "</style></head><body><p id=a class=t>first line</p><p id=b class=t>second line</p>"
    "<p id=c>third line</p></body></html>";

// Which of the three paragraphs the text painter sees inside the view's selection, as "abc" with
// '-' for a paragraph outside it.
TEST(PageRender, SelectorSelectsTheMatchingElementsContent) {
  const std::string path = write_page("two_paragraphs.html", two_paragraphs);
  struct select_case {
    const char* select;
    const char* covered;
  } cases[] = {
      {"#b", "-b-"},
      {"#a", "a--"},
      {".t", "ab-"},  // from the first match's start to the last one's end
      {"p:last-child, #a", "abc"},
  };
  for (const select_case& c : cases) {
    tool::handle<page_loader::page_view> view(new page_loader::page_view());
    html::current_view_scope scope(view);
    std::string text;
    ASSERT_TRUE(page_loader::read_file(path, text));
    page_loader::loaded_page page = page_loader::parse_page(view, path, text);
    page.doc->style_descendants(view);
    page.doc->layout_at_size(view, {200, 100});
    std::string error;
    ASSERT_TRUE(page_render::select_matching(view, page.doc, c.select, error)) << c.select << ": " << error;
    std::string covered;
    for (const char16_t* id : {u"a", u"b", u"c"}) {
      html::element* p = page.doc->element_by_id(tool::wchars(id));
      html::text_selection out;
      covered += html::text_block::view_selection_of(view, p, nullptr, out) ? char(id[0]) : '-';
    }
    EXPECT_EQ(covered, c.covered) << c.select;
    // A selector that fails leaves the selection as it was.
    tool::handle<html::view_selection> kept = view->current_selection;
    EXPECT_FALSE(page_render::select_matching(view, page.doc, "#none", error));
    EXPECT_EQ(view->current_selection.ptr(), kept.ptr());
    view->current_selection = nullptr;
    page.doc->unbind(view);
  }
}

TEST(PageRender, FailuresAreReportedWithoutAPicture) {
  const std::string path = write_page("errors.html", two_paragraphs);
  struct failure_case {
    std::string path, select, message;
  } cases[] = {
      {::testing::TempDir() + "no-such-page.html", "", "cannot read"},
      {path, "p[", "does not parse"},
      {path, "#nothing", "no element matches #nothing"},
  };
  for (const failure_case& c : cases) {
    page_render::options opts;
    opts.width = opts.height = 20;
    opts.select = c.select;
    page_render::result r;
    EXPECT_FALSE(page_render::render(app(), c.path, opts, r)) << c.message;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_TRUE(r.picture.pixels.empty()) << c.message;
  }
}

TEST(PageRender, Arguments) {
  page_render::options opts;
  std::vector<std::string> positional;
  std::string error;
  ASSERT_TRUE(page_render::parse_arguments({"in.html", "--ppi", "144", "320", "--scroll", "0,-40", "--select",
                                            "p.x", "200", "out.png"},
                                           opts, positional, error));
  EXPECT_EQ(positional, (std::vector<std::string>{"in.html", "320", "200", "out.png"}));
  EXPECT_EQ(opts.ppi, 144);
  EXPECT_TRUE(opts.scroll);
  EXPECT_EQ(opts.scroll_y, -40);
  EXPECT_EQ(opts.select, "p.x");
  const std::vector<std::string> bad[] = {
      {"--ppi"}, {"--ppi", "0"}, {"--ppi", "12x"}, {"--scroll", "5"}, {"--scroll", "a,b"}, {"--select", ""}, {"--fast"},
  };
  for (const std::vector<std::string>& words : bad) {
    error.clear();
    EXPECT_FALSE(page_render::parse_arguments(words, opts, positional, error)) << words[0];
    EXPECT_FALSE(error.empty()) << words[0];
  }
  EXPECT_TRUE(page_render::parse_size("1", "100000", opts, error));
  for (auto [w, h] : {std::pair{"0", "10"}, {"10", "-1"}, {"100000", "100000"}, {"", "5"}})
    EXPECT_FALSE(page_render::parse_size(w, h, opts, error)) << w << "x" << h;
}

}  // namespace
