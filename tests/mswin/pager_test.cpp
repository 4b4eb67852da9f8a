// The pager on the fake default printer (A4 at 300 pixels per inch) without a display, on both
// backends: the built-in template filled for a page, the grid of page boxes, the current page,
// cached page pictures, pagination, page windows, where the page behaviours are refused, and the
// print view's page filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "html/behaviors/page_box_ctl.h"
#include "html/behaviors/page_content_box_ctl.h"
#include "html/behaviors/pager_ctl.h"
#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/layout/text_flow.h"
#include "html/view/print_view.h"
#include "mswin/print_view.h"
#include "tests/mswin/backend_application.h"
#include "tests/mswin/debug_capture.h"
#include "tool/utf8.h"
#include "vks/bindings/offscreen_xview.h"

namespace {

using html::behavior::pager_ctl;
using point = gool::geom::point_t<int>;

std::string narrow(const tool::wstring& w) {
  tool::string s = tool::to_utf8(w.view());
  return std::string(s.c_str(), size_t(s.length()));
}

// A document of `lines` lines of 0.25in each: 43 of them fill a page of the default template.
std::string lines_document(int lines) {
  std::string s = "<html><head><title>Lines</title><style>body { margin: 0; font: 10pt sans-serif; } "
                  "p { margin: 0; line-height: 0.25in; }</style></head><body>";
  for (int i = 1; i <= lines; ++i) s += "<p>Line " + std::to_string(i) + "</p>";
  return s + "</body></html>";
}

class pager : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { ASSERT_TRUE(app = backend.start(GetParam())); }
  void TearDown() override {
    if (view) view->close();
    view = nullptr;
    backend.stop();
  }
  void settle() {
    for (int i = 0; i < 8; ++i) view->do_idle_now();
  }
  // An outer page of the size whose body holds the markup.
  void open(const std::string& body, point size = {640, 400}) {
    html::window_params p(html::window_frame);
    view = new vks::offscreen_xview(app, size, {96, 96}, p);
    const std::string page = "<html><body style='margin:0'>" + body + "</body></html>";
    view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                    tool::chars("file:///pager-test/index.htm"));
    settle();
  }
  html::element* find(const char16_t* selector) {
    return html::select_first(view.ptr(), view->root_element.ptr(), selector, false, false);
  }
  // The pager of a frame[type=pager] element of the given style, showing `lines` lines.
  pager_ctl* open_pager(const std::string& style, int lines) {
    open("<frame id=p type=pager style='display:block; " + style + "'></frame>");
    pager_ctl* p = html::behavior::pager_of(find(u"#p"));
    if (!p) return nullptr;
    const std::string doc = lines_document(lines);
    EXPECT_TRUE(p->load_html_with_template(tool::bytes(reinterpret_cast<const tool::byte*>(doc.data()), doc.size()),
                                           tool::chars("http://example.test/folder%20a/doc.htm"), tool::chars()));
    settle();
    return p;
  }
  // The text of the template element for the page, after filling it.
  std::string template_text(pager_ctl* p, int32_t page, const char16_t* selector) {
    p->fill_page_template(page);
    html::element* e = html::select_first(p->print_view.ptr(), p->print_view->root_element.ptr(), selector, false, false);
    return e ? narrow(e->text()) : std::string("(none)");
  }
  void paint() { view->paint(); }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  tool::handle<vks::offscreen_xview> view;
};

TEST_P(pager, TheDefaultTemplateIsFilledForEachPage) {
  pager_ctl* p = open_pager("width:640px; height:400px", 100);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->printer);
  EXPECT_EQ(p->printer->physical_width, 2480);
  EXPECT_EQ(p->page_count(), 3);
  EXPECT_EQ(template_text(p, 1, u"footer"), "Page 1 of 3");
  EXPECT_EQ(template_text(p, 2, u"footer"), "Page 2 of 3");
  // The URL is shown percent-decoded; the parity attribute follows the page.
  EXPECT_EQ(template_text(p, 2, u"#document-url"), "http://example.test/folder a/doc.htm");
  EXPECT_EQ(narrow(p->print_view->root_element->attributes.get(html::attribute_name_id(tool::chars("page-parity")))),
            "even");
  // The pages follow each other without gaps or overlaps, each line on one page.
  ASSERT_EQ(p->pages.size(), 3u);
  EXPECT_EQ(p->pages[0].top, 0);
  EXPECT_EQ(p->pages[1].top, p->pages[0].bottom + 1);
  EXPECT_EQ(p->pages[2].top, p->pages[1].bottom + 1);
  EXPECT_EQ((p->pages[1].top) % 75, 0) << "a page starts at a line's top";
}

TEST_P(pager, AGridOfBoxesKeepsThePageProportions) {
  // 640 × 400 in cells of (640 − 2·12) / 3 by (400 − 12) / 2: the A4 page is narrower than a
  // cell, so the boxes are as high as the cells.
  pager_ctl* p = open_pager("width:640px; height:400px; border-spacing:12px; padding:0", 100);
  ASSERT_TRUE(p);
  html::element* e = find(u"#p");
  e->set_attribute(html::attribute_name_id(tool::chars("rows")), tool::wstring(u"2"), view.ptr());
  e->set_attribute(html::attribute_name_id(tool::chars("cols")), tool::wstring(u"3"), view.ptr());
  p->arrange_page_boxes();
  ASSERT_EQ(p->page_boxes.size(), 6u);
  const point expected[] = {{34, -1}, {251, -1}, {468, -1}, {34, 205}, {251, 205}, {468, 205}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(p->page_boxes[i]->position(), expected[i]) << i;
    EXPECT_EQ(p->page_boxes[i]->size(), (point{137, 194})) << i;
  }
  // Rows of 0 count as one: the boxes are reused, the first three are placed in one row.
  e->set_attribute(html::attribute_name_id(tool::chars("rows")), tool::wstring(u"0"), view.ptr());
  p->page_boxes.clear();
  e->clear_children(view.ptr());
  p->arrange_page_boxes();
  EXPECT_EQ(p->page_boxes.size(), 3u);
}

TEST_P(pager, AnEmptyPagerMakesNoBox) {
  pager_ctl* p = open_pager("width:0; height:0; padding:0", 100);
  ASSERT_TRUE(p);
  paint();
  EXPECT_EQ(p->page_boxes.size(), 0u);
}

TEST_P(pager, TheCurrentPageIsClamped) {
  pager_ctl* p = open_pager("width:200px; height:200px", 100);
  ASSERT_TRUE(p);
  const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {2, 2}, {99, 3}};
  for (auto [asked, got] : cases) {
    EXPECT_TRUE(p->set_current_page(asked));
    EXPECT_EQ(p->current_page, got) << asked;
  }
  pager_ctl* one = open_pager("width:200px; height:200px", 3);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->page_count(), 1);
  one->set_current_page(7);
  EXPECT_EQ(one->current_page, 1);
}

TEST_P(pager, PagePicturesAreRenderedOnlyWhenTheirPageOrSizeChanges) {
  pager_ctl* p = open_pager("width:400px; height:300px; padding:0", 100);
  ASSERT_TRUE(p);
  find(u"#p")->set_attribute(html::attribute_name_id(tool::chars("cols")), tool::wstring(u"2"), view.ptr());
  p->set_current_page(1);
  paint();
  ASSERT_EQ(p->page_boxes.size(), 2u);
  EXPECT_EQ(p->previews_rendered, 2);
  paint();
  EXPECT_EQ(p->previews_rendered, 2) << "the cached pictures stay";
  // From page 2 both boxes show other pages; from page 3 the second box lies beyond the end.
  p->set_current_page(2);
  paint();
  EXPECT_EQ(p->previews_rendered, 4);
  p->set_current_page(3);
  paint();
  EXPECT_EQ(p->previews_rendered, 5);
  auto* second = dynamic_cast<html::behavior::page_box_ctl*>(p->page_boxes[1]->find_behavior(tool::chars("page-box")));
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->page_image);
  // A new size renders again.
  find(u"#p")->set_attribute(html::attribute_name_id(tool::chars("cols")), tool::wstring(u"1"), view.ptr());
  paint();
  EXPECT_EQ(p->previews_rendered, 6);
}

TEST_P(pager, PaginationAtTheSameSizeDoesNothing) {
  pager_ctl* p = open_pager("width:200px; height:200px", 100);
  ASSERT_TRUE(p);
  html::element* frame = nullptr;
  html::behavior::page_content_box_ctl* box = nullptr;
  ASSERT_TRUE(p->find_page_frame(frame, box));
  paint();
  auto* first = dynamic_cast<html::behavior::page_box_ctl*>(p->page_boxes[0]->find_behavior(tool::chars("page-box")));
  ASSERT_TRUE(first && first->page_image);
  box->paginate(p->print_view.ptr(), frame);
  EXPECT_TRUE(first->page_image) << "a pagination would have dropped the pictures";
  EXPECT_EQ(p->page_count(), 3);
  // Outside the page list the window is empty.
  EXPECT_EQ(p->page_window(0).bottom, -1);
  EXPECT_EQ(p->page_window(4).bottom, -1);
  EXPECT_EQ(p->page_window(2).top, p->pages[1].top);
}

TEST_P(pager, PageBehavioursAreRefusedOutsideAPager) {
  mswin_test::debug_capture log;
  open("<pagebox id=b></pagebox><pageframe id=f></pageframe>");
  EXPECT_FALSE(find(u"#b")->find_behavior(tool::chars("page-box")));
  EXPECT_FALSE(find(u"#f")->find_behavior(tool::chars("page-content-box")));
}

TEST_P(pager, APagerInsideATemplateIsNotMade) {
  open("<frame id=p type=pager style='display:block; width:200px; height:200px'></frame>");
  pager_ctl* p = html::behavior::pager_of(find(u"#p"));
  ASSERT_TRUE(p);
  const std::string tpl = "<html><body><frame type=pager></frame><pageframe></pageframe></body></html>";
  std::string file = ::testing::TempDir() + "pager-template-" + std::to_string(GetParam()) + ".htm";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(tpl.data(), 1, tpl.size(), f);
  std::fclose(f);
  mswin_test::debug_capture log;
  const std::string needle = "behavior:pager cannot be created inside printint view";
  auto written = [&] {
    size_t count = 0;
    for (size_t at = log.text.find(needle); at != std::string::npos; at = log.text.find(needle, at + 1)) ++count;
    return count;
  };
  const std::string url = "file://" + file;
  ASSERT_TRUE(p->load_page_template(tool::chars(url.c_str(), url.size())));
  settle();
  const size_t once = written();
  EXPECT_GT(once, 0u);
  html::element* inner = html::select_first(p->print_view.ptr(), p->print_view->root_element.ptr(), u"frame", false, false);
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->find_behavior(tool::chars("pager")));
  // Every attempt writes it again.
  ASSERT_TRUE(p->load_page_template(tool::chars(url.c_str(), url.size())));
  settle();
  std::remove(file.c_str());
  EXPECT_EQ(written(), 2 * once);
}

TEST_P(pager, ATemplateShowsTheDocumentTitle) {
  pager_ctl* p = open_pager("width:200px; height:200px", 100);
  ASSERT_TRUE(p);
  const std::string tpl = "<html><body style='flow:vertical; height:1*'><h1 id=document-title></h1>"
                          "<pageframe style='height:1*'></pageframe></body></html>";
  std::string file = ::testing::TempDir() + "pager-title-" + std::to_string(GetParam()) + ".htm";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(tpl.data(), 1, tpl.size(), f);
  std::fclose(f);
  const std::string url = "file://" + file, doc = lines_document(60);
  EXPECT_TRUE(p->load_html_with_template(tool::bytes(reinterpret_cast<const tool::byte*>(doc.data()), doc.size()),
                                         tool::chars("about:lines"), tool::chars(url.c_str(), url.size())));
  std::remove(file.c_str());
  EXPECT_EQ(template_text(p, 1, u"#document-title"), "Lines");
  EXPECT_EQ(p->page_count(), 2) << "the taller page frame holds more lines";
}

TEST_P(pager, ATemplateThatCannotLoadKeepsTheDocument) {
  pager_ctl* p = open_pager("width:200px; height:200px", 100);
  ASSERT_TRUE(p);
  mswin_test::debug_capture log;
  const std::string doc = lines_document(5);
  EXPECT_FALSE(p->load_html_with_template(tool::bytes(reinterpret_cast<const tool::byte*>(doc.data()), doc.size()),
                                          tool::chars("about:x"), tool::chars("file:///no/such/template.htm")));
  EXPECT_NE(log.text.find("cannot load page template file:///no/such/template.htm"), std::string::npos) << log.text;
  EXPECT_TRUE(p->printed_document);
  EXPECT_EQ(p->page_count(), 3) << "the old template keeps its pages";
}

TEST_P(pager, WithoutAPrinterNothingLoads) {
  html::set_printer_selection([](html::view*, tool::wchars, bool) { return tool::handle<gool::print_target>(); },
                              [] { return tool::handle<html::printer_list>(); });
  open("<frame id=p type=pager src='about:blank' style='display:block; width:200px; height:200px'></frame>");
  mswin::install_printer_selection();
  pager_ctl* p = html::behavior::pager_of(find(u"#p"));
  ASSERT_TRUE(p);
  paint();
  EXPECT_FALSE(p->printer);
  EXPECT_EQ(p->current_page, pager_ctl::undefined_page);
  EXPECT_FALSE(p->print_view->root_element) << "no template was loaded";
  EXPECT_EQ(p->page_boxes.size(), 0u);
}

TEST_P(pager, APageRendersUnscaledOntoAPrinterSurface) {
  // One paragraph of 100 lines: the page break falls between two of its lines.
  open("<frame id=p type=pager style='display:block; width:200px; height:200px'></frame>");
  pager_ctl* p = html::behavior::pager_of(find(u"#p"));
  ASSERT_TRUE(p && p->printer);
  std::string doc = "<html><body style='margin:0; font: 10pt sans-serif'><p style='margin:0; line-height:0.25in'>";
  for (int i = 1; i <= 100; ++i) doc += "Line " + std::to_string(i) + "<br>";
  doc += "</p></body></html>";
  ASSERT_TRUE(p->load_html_with_template(tool::bytes(reinterpret_cast<const tool::byte*>(doc.data()), doc.size()),
                                         tool::chars("about:lines"), tool::chars()));
  ASSERT_EQ(p->page_count(), 3);
  const point phys = p->physical_size();
  // Rows of ink in a band of the page: the text lines painted there.
  auto inked_rows = [&](int32_t page, int top, int bottom) {
    tool::handle<gool::bitmap> sheet(new gool::bitmap(phys, true));
    tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(sheet, 0xFFFFFFFFu, true);
    EXPECT_TRUE(p->render_page_to(g, page));
    g = nullptr;
    int rows = 0;
    for (int y = top; y <= bottom; ++y) {
      const uint32_t* row = sheet->pixels() + size_t(y) * size_t(phys.x);
      bool ink = false;
      for (int x = 0; x < phys.x / 2 && !ink; ++x) ink = (row[x] & 0xFFu) < 0x80u && (row[x] >> 24) != 0;
      rows += ink ? 1 : 0;
    }
    return rows;
  };
  // The page frame starts below the header (about 0.2in + a line); its first 43 lines of 75 rows
  // each are on page 1, in printer pixels (no scaling), and the same band of page 3 holds only 14.
  html::element* frame = nullptr;
  html::behavior::page_content_box_ctl* box = nullptr;
  ASSERT_TRUE(p->find_page_frame(frame, box));
  p->fill_page_template(1);
  const int top = frame->document_position(p->print_view.ptr()).y, height = frame->size().y;
  ASSERT_EQ(p->pages[0].bottom + 1, 43 * 75) << "the break falls after line 43";
  const int first = inked_rows(1, top, top + 40 * 75), third = inked_rows(3, top, top + 40 * 75);
  EXPECT_GT(first, 40 * 20) << "forty lines of text, each some twenty rows high";
  EXPECT_LT(third, first / 2) << "page 3 holds 14 lines";
  // Line 44 straddles the frame's bottom on page 1: it is painted on page 2 only.
  EXPECT_EQ(inked_rows(1, top + 43 * 75, top + height - 1), 0);
  EXPECT_GT(inked_rows(2, top, top + 74), 10);
  EXPECT_EQ(inked_rows(3, top + 15 * 75, top + 40 * 75), 0) << "nothing below page 3's 14 lines";
}

INSTANTIATE_TEST_SUITE_P(backends, pager, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return mswin_test::backend_name(i.param); });

// The page filter of a print view: lines of another page, lines across the window's edge and
// elements marked for other pages are not painted while filtering is on.
TEST(PrintPageState, FiltersLinesRectanglesAndElements) {
  html::print_page_state s;
  s.current_page = 1;
  s.page_top = 0;
  s.page_bottom = 99;
  EXPECT_TRUE(s.line_shows(2, 150, 170)) << "nothing is filtered while the flag is off";
  s.page_filter = 1;
  struct line_case {
    int32_t page;
    int64_t top, bottom;
  } lines[] = {{1, 0, 20}, {0, 80, 99}, {1, 90, 110}, {2, 10, 30}, {1, -5, 10}};
  const bool shown[] = {true, true, false, false, false};
  for (size_t i = 0; i < std::size(lines); ++i)
    EXPECT_EQ(s.line_shows(lines[i].page, lines[i].top, lines[i].bottom), shown[i]) << i;
  EXPECT_TRUE(s.rect_shows({0, 10, 50, 99}));
  EXPECT_FALSE(s.rect_shows({0, 95, 50, 100}));
  // An element marked for pages 2 and 3 is skipped on page 1 only.
  tool::handle<html::element> e(new html::element(html::tag::t_div));
  e->ldata = new html::layout_data();
  e->ldata->first_page = 2, e->ldata->last_page = 3;
  EXPECT_TRUE(s.skips_element(e));
  s.current_page = 3;
  EXPECT_FALSE(s.skips_element(e));
  s.current_page = 1;
  // A run's line top is the origin's y less the baseline.
  html::tflow::text_flow flow;
  html::tflow::line l;
  l.y = 0, l.baseline = 16, l.height = 20, l.page = 1;
  flow.lines.push(l);
  html::tflow::glyph_run run;
  run.line = 0;
  EXPECT_TRUE(s.run_shows(&flow, run, 16.f));
  EXPECT_TRUE(s.run_shows(&flow, run, 90.f)) << "rows 74 to 93";
  EXPECT_FALSE(s.run_shows(&flow, run, 100.f)) << "rows 84 to 103 cross the window's bottom";
}

}  // namespace

namespace {

// The page list of a three-page document on one backend, and each page rendered at the
// printer's resolution through render_page_to.
struct printed_pages {
  std::vector<std::pair<int32_t, int32_t>> pages;
  point size;
  std::vector<std::vector<uint32_t>> pictures;
};

printed_pages pages_on(int32_t code) {
  printed_pages out;
  mswin_test::backend_application backend;
  mswin::application* app = backend.start(code);
  if (!app) return out;
  {
    html::window_params params(html::window_frame);
    tool::handle<vks::offscreen_xview> v(new vks::offscreen_xview(app, {212, 300}, {96, 96}, params));
    const std::string page = "<html><body style='margin:0'><frame id=p type=pager "
                             "style='display:block; width:212px; height:300px; padding:0'></frame></body></html>";
    v->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()), tool::chars("file:///x/"));
    for (int i = 0; i < 8; ++i) v->do_idle_now();
    html::element* e = html::select_first(v.ptr(), v->root_element.ptr(), u"#p", false, false);
    if (pager_ctl* p = html::behavior::pager_of(e)) {
      const std::string doc = lines_document(100);
      p->load_html_with_template(tool::bytes(reinterpret_cast<const tool::byte*>(doc.data()), doc.size()),
                                 tool::chars("http://example.test/doc.htm"), tool::chars());
      v->paint();
      for (const pager_ctl::page_record& r : p->pages) out.pages.push_back({r.top, r.bottom});
      out.size = p->physical_size();
      for (int32_t n = 1; n <= p->page_count(); ++n) {
        tool::handle<gool::bitmap> sheet(new gool::bitmap(out.size, true));
        tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(sheet, 0xFFFFFFFFu, true);
        if (!g || !p->render_page_to(g, n)) break;
        g = nullptr;
        const uint32_t* px = sheet->pixels();
        out.pictures.emplace_back(px, px + size_t(out.size.x) * size_t(out.size.y));
      }
    }
    v->close();
  }
  backend.stop();
  return out;
}

// How two pictures of one page compare: the rows that carry ink (text, rules), and the largest
// channel difference in the rows where neither has any.
struct picture_comparison {
  bool same_ink_rows = true;
  int largest_outside_ink = 0;
};

picture_comparison compare_pictures(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
  picture_comparison out;
  if (width <= 0 || a.size() != b.size()) return {false, 255};
  auto inked = [&](const std::vector<uint32_t>& p, size_t row) {
    for (size_t x = 0; x < size_t(width); ++x)
      if ((p[row * size_t(width) + x] & 0xFFu) < 250u) return true;
    return false;
  };
  for (size_t row = 0; row < a.size() / size_t(width); ++row) {
    const bool ia = inked(a, row), ib = inked(b, row);
    if (ia != ib) out.same_ink_rows = false;
    if (ia || ib) continue;
    for (size_t x = 0; x < size_t(width); ++x)
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t pa = a[row * size_t(width) + x], pb = b[row * size_t(width) + x];
        const int d = int((pa >> shift) & 0xFFu) - int((pb >> shift) & 0xFFu);
        out.largest_outside_ink = std::max(out.largest_outside_ink, d < 0 ? -d : d);
      }
  }
  return out;
}

}  // namespace

// Both backends measure the template and the document alike and print the same pages: the same
// page records, and pictures whose ink lies in the same rows (glyphs rendered with the same
// hinting reach the same rows), alike within 2 per channel everywhere else. Within the text rows
// the glyphs sit apart by design: GDI+ places them at whole-pixel hinted advances, Direct2D at
// fractional design advances, a drift of a few pixels along a line.
TEST(PagerBackends, BothBackendsPrintTheSamePages) {
  const printed_pages gdi = pages_on(1), d2d = pages_on(3);
  EXPECT_EQ(gdi.pages.size(), 3u);
  EXPECT_EQ(gdi.pages, d2d.pages);
  ASSERT_EQ(gdi.pictures.size(), 3u);
  ASSERT_EQ(d2d.pictures.size(), 3u);
  ASSERT_EQ(gdi.size, d2d.size);
  for (size_t n = 0; n < 3; ++n) {
    size_t inked = 0;
    for (uint32_t px : gdi.pictures[n]) inked += (px & 0xFFu) < 0x80u ? 1 : 0;
    EXPECT_GT(inked, 1000u) << "page " << n + 1 << " is not blank";
    const picture_comparison c = compare_pictures(gdi.pictures[n], d2d.pictures[n], gdi.size.x);
    EXPECT_TRUE(c.same_ink_rows) << "page " << n + 1;
    EXPECT_LE(c.largest_outside_ink, 2) << "page " << n + 1;
  }
}
