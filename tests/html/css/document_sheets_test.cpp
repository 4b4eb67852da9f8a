// The document's sheets: STYLE and LINK elements in document order by the prefixes the tree
// builder stores, a sheet loaded by URL after all of them, "src" against the document URL, exact
// "rel", "disabled" for external sheets only, "forlang" with its message, sheets arriving later,
// and which attribute changes restyle an element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/cascade_ctx.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/dom/attribute_names.h"
#include "tests/html/css/selector_fixture.h"
#include "tests/html/dom/parser_fixture.h"

namespace {

using html::element;
namespace an = html::attribute_names;

constexpr uint64_t red = 0xFF, blue = 0xFF0000;

// A loader that can hold requests back, to be completed by the test.
class late_view : public parse_test::loader_view {
 public:
  bool hold = false;
  std::vector<tool::handle<html::request>> held;
  bool load_data(html::request* rq) override {
    if (!hold) return loader_view::load_data(rq);
    ++loads;
    held.push_back(rq);
    return true;
  }
};

struct page {
  tool::handle<late_view> view{new late_view()};
  parse_test::parsed p{nullptr};
  page() {
    p.view = static_cast<parse_test::loader_view*>(view.ptr());
    p.doc->attach_view(view);
    view->root_element = p.doc.ptr();
  }
  explicit page(const std::string& markup) : page() { p.run(markup); }
  element* find(const char* id) {
    std::vector<element*> all;
    selector_test::collect(p.doc, all);
    for (element* e : all)
      if (e->attributes.get(an::a_id) == selector_test::wide(id)) return e;
    return nullptr;
  }
  const html::style& style(const char* id) {
    html::current_view_scope scope(view);
    return *find(id)->style(view, p.doc, 1);
  }
  // The z-index each source of the element's cascade sets, in source order (-1 when none).
  std::vector<int> z_order(const char* id) {
    html::cascade_ctx ctx;
    element* e = find(id);
    e->collect_styles(view, p.doc, ctx);
    std::vector<int> out;
    for (const html::cascade_ctx::entry& s : ctx.sources) {
      if (s.source->is_style()) continue;
      html::style fresh;
      html::style_sink sink(p.doc, &fresh);
      s.source->apply(sink, false);
      if (fresh.z_index != int32_t(0x80000000u)) out.push_back(fresh.z_index);
    }
    return out;
  }
};

TEST(DocumentSheets, SheetsKeepDocumentOrderAndAUrlSheetComesLast) {
  page pg;
  pg.view->files["file:///t/late.css"] = "p { z-index: 1000; color: red }";
  // Loaded first, yet its rules sort after every sheet of the page.
  EXPECT_TRUE(pg.p.doc->load_style_sheet(pg.view, tool::chars("file:///t/late.css"), tool::wchars()));
  std::string markup;
  for (int i = 0; i < 60; ++i) markup += "<style id=s" + std::to_string(i) + ">p { z-index: " + std::to_string(i) + " }</style>";
  pg.p.run(markup + "<p id=p style='color: blue'>x</p>");
  std::vector<int> expected;
  for (int i = 0; i < 60; ++i) expected.push_back(i);
  expected.push_back(1000);
  EXPECT_EQ(pg.z_order("p"), expected);
  EXPECT_EQ(pg.style("p").z_index, 1000);
  EXPECT_EQ(pg.style("p").color.word(), blue);  // the style attribute still beats every sheet
  EXPECT_EQ(std::string(pg.find("s0")->sequential_id().c_str()), "A");
  EXPECT_EQ(std::string(pg.find("s55")->sequential_id().c_str()), "x");
  EXPECT_EQ(std::string(pg.find("s56")->sequential_id().c_str()), "yA");
}

TEST(DocumentSheets, ExternalSheetsSrcRelAndDisabled) {
  page pg;
  pg.view->files["file:///t/s.css"] = "p { z-index: 1 }";
  pg.view->files["file:///t/l.css"] = "p { z-index: 2 }";
  pg.view->files["file:///t/d.css"] = "p { z-index: 3 }";
  pg.p.run("<style src=s.css>p { z-index: 9 }</style><link rel=Stylesheet href=l.css>"
           "<link rel='stylesheet alternate' href=l.css><link rel=stylesheet href=d.css disabled>"
           "<style disabled>p { color: red }</style><link rel=stylesheet href=l.css><p id=p>x</p>");
  EXPECT_EQ(pg.z_order("p"), (std::vector<int>{1, 2}));
  EXPECT_EQ(pg.style("p").color.word(), red);  // a STYLE with content ignores "disabled"
  EXPECT_EQ(pg.view->loads, 2);
}

TEST(DocumentSheets, ForlangPicksSheetsByLanguage) {
  page pg("<div lang=de><style forlang='en;DE'>p { z-index: 1 }</style>"
          "<style forlang='en, fr'>p { z-index: 2 }</style></div>"
          "<style forlang='fr'>p { z-index: 3 }</style><p id=p>x</p>");
  EXPECT_EQ(pg.z_order("p"), (std::vector<int>{1, 3}));  // no language up the tree: added
  EXPECT_EQ(pg.view->printed(), "style declaration skipped, language de mismatch en, fr at (file:///t/index.htm(1))\n");
}

TEST(DocumentSheets, MessagesShowNoCredentials) {
  page pg;
  pg.p.doc->set_url(tool::url(tool::chars("http://u:p@h/s.css")));
  tool::handle<element> style(new element(html::tag::t_style));
  style->attributes.set(an::a_forlang, tool::wstring(u"fr"));
  style->attributes.set(an::a_lang, tool::wstring(u"de"));
  pg.p.doc->append(style, nullptr);
  EXPECT_TRUE(pg.p.doc->add_style_sheet(pg.view, style, tool::wchars(u"p { color: red }")));
  std::string printed = pg.view->printed();
  EXPECT_NE(printed.find("(http://h/s.css(1))"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("u:p@"), std::string::npos) << printed;
}

TEST(DocumentSheets, ASheetArrivingLaterKeepsItsPlace) {
  page pg;
  pg.view->hold = true;
  pg.view->files["file:///t/a.css"] = "p { z-index: 1; color: red }";
  pg.p.run("<link rel=stylesheet href=a.css media=all><style>p { z-index: 2 }</style><p id=p>x</p>");
  EXPECT_EQ(pg.style("p").z_index, 2);
  ASSERT_EQ(pg.view->held.size(), 1u);
  tool::handle<html::request> rq = pg.view->held[0];
  EXPECT_EQ(std::string(rq->sheet_prefix.c_str()), "A");
  EXPECT_EQ(rq->media_text, tool::wstring(u"all"));
  std::string text = pg.view->files["file:///t/a.css"];
  rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(text.data()), text.size()));
  rq->done(200);
  pg.p.doc->on_sheet_arrived(pg.view, rq);
  EXPECT_EQ(rq->data.size(), 0u);
  // Restyled with the new rules, which sort before the later STYLE element's.
  EXPECT_EQ(pg.style("p").color.word(), red);
  EXPECT_EQ(pg.style("p").z_index, 2);
}

TEST(DocumentSheets, AttributesThatRestyle) {
  page pg("<style>[title] { color: red } @set s { [fixedrows] { color: blue } }</style><p id=p>x</p>");
  element* p = pg.find("p");
  struct row {
    int id;
    bool restyle, relayout;
  } rows[] = {
      {an::a_title, true, true},      // a selector tests it
      {an::a_width, true, true},      // always
      {an::a_color, true, false},     // always, relayout only when a selector asks
      {an::a_fixedrows, true, true},  // nested sets are asked too
      {an::a_transform, true, false},
      {an::a_rowspan, false, false},
      {an::a_unknown, false, false},
  };
  for (const row& r : rows) {
    bool heavy = !r.relayout;
    EXPECT_EQ(p->attribute_affects_style(r.id, heavy), r.restyle) << r.id;
    EXPECT_EQ(heavy, r.relayout) << r.id;
  }
  page colored("<style>[color] { color: red }</style><p id=p>x</p>");
  bool heavy = false;
  EXPECT_TRUE(colored.find("p")->attribute_affects_style(an::a_color, heavy));
  EXPECT_TRUE(heavy);
}

}  // namespace
