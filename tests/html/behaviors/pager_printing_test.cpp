// The pager's printing pieces on their own: printer records for script, the page list a script
// gives checked against the page count, the job name's fallbacks, and the sheets a job hands a
// printer that loops like the GDI reference (start the page, call back, end the page, stop when
// the callback answers false).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/pager_printing.h"
#include "tool/utf8.h"

namespace {

namespace pp = html::behavior::pager_printing;
using tool::value;

std::string narrow(const tool::wstring& w) {
  tool::string s = tool::to_utf8(w.view());
  return std::string(s.c_str(), size_t(s.length()));
}

std::vector<int32_t> items(const tool::array<int32_t>& a) { return std::vector<int32_t>(a.begin(), a.end()); }

tool::array<int32_t> list_of(const std::vector<int32_t>& v) {
  tool::array<int32_t> a;
  for (int32_t n : v) a.push(n);
  return a;
}

// A printer that keeps its sheets: each one the page rendered on it, 0 for a blank sheet.
class sheet_printer : public gool::print_target {
 public:
  bool print(tool::wchars name, gool::page_callback pages) override {
    ++jobs;
    job_name = tool::wstring(name);
    for (int sheet = 1;; ++sheet) {
      sheets.push_back(0);
      current = &sheets.back();
      const bool more = pages(nullptr, sheet);
      current = nullptr;
      if (!more || sheet > 10000) break;
    }
    return answer;
  }
  void render(gool::graphics*, int32_t page) {
    ASSERT_TRUE(current) << "a page rendered outside a sheet";
    *current = page;
  }
  tool::chars type_name() const override { return "sheet_printer"; }

  std::vector<int32_t> sheets;
  int32_t* current = nullptr;
  int jobs = 0;
  tool::wstring job_name;
  bool answer = true;
};

TEST(pager_printing, PrinterRecordsForScript) {
  html::printer_info p;
  p.id = u"dev-7";
  p.name = u"Office";
  p.share_name = u"office-share";
  p.comment = u"second floor";
  p.location = u"B2";
  struct {
    uint8_t flag;
    bool is_default;
  } cases[] = {{1, true}, {0, false}, {255, false}, {2, true}};
  for (const auto& c : cases) {
    p.is_default = c.flag;
    value r = pp::printer_to_value(p);
    ASSERT_TRUE(r.is_map());
    EXPECT_EQ(r.get_item("isDefault").is_bool(), true);
    EXPECT_EQ(r.get_item("isDefault").get_bool(), c.is_default) << int(c.flag);
  }
  value r = pp::printer_to_value(p);
  EXPECT_EQ(narrow(r.get_item("id").get_string()), "dev-7");
  EXPECT_EQ(narrow(r.get_item("name").get_string()), "Office");
  EXPECT_EQ(narrow(r.get_item("shareName").get_string()), "office-share");
  EXPECT_EQ(narrow(r.get_item("comment").get_string()), "second floor");
  EXPECT_EQ(narrow(r.get_item("location").get_string()), "B2");
  EXPECT_EQ(r.size(), 6u);
  // The list in its order; no list gives an empty array.
  html::printer_list list;
  list.items.push(p);
  p.id = u"second";
  list.items.push(p);
  value all = pp::printers_to_value(&list);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(narrow(all.get_item(size_t(1)).get_item("id").get_string()), "second");
  EXPECT_TRUE(pp::printers_to_value(nullptr).is_array());
  EXPECT_EQ(pp::printers_to_value(nullptr).size(), 0u);
}

TEST(pager_printing, PageListsFromScriptValues) {
  value list = value::make_array();
  list.push(value(3));
  list.push(value(u"2"));
  list.push(value(2.9));
  list.push(value::make_null());
  EXPECT_EQ(items(pp::page_list_of(list)), (std::vector<int32_t>{3, 2, 2, 0}));
  // Anything but an array is no list.
  for (const value& other : {value(5), value(u"1,2"), value(), value::make_map()})
    EXPECT_TRUE(pp::page_list_of(other).is_empty()) << narrow(other.to_string(u"?"));
}

TEST(pager_printing, PageListsAreCutBeforeTheirFirstPageThatIsNone) {
  struct {
    std::vector<int32_t> list;
    int32_t pages;
    bool prints;
    std::vector<int32_t> cut;
  } cases[] = {
      {{3, 1, 3}, 5, true, {3, 1, 3}},
      {{2, 9, 4}, 5, true, {2}},
      {{9}, 5, false, {}},
      {{0, 2}, 5, false, {}},
      {{-1}, 5, false, {}},
      {{5, 6}, 5, true, {5}},
      {{1}, 0, false, {}},
      {{}, 5, true, {}},  // no list: every page
      {{}, 0, true, {}},
  };
  for (const auto& c : cases) {
    tool::array<int32_t> l = list_of(c.list);
    EXPECT_EQ(pp::cut_page_list(l, c.pages), c.prints) << c.list.size() << " of " << c.pages;
    EXPECT_EQ(items(l), c.cut);
  }
}

TEST(pager_printing, DocumentNameFallsBackToTheTitleThenTheFixedName) {
  EXPECT_EQ(narrow(pp::document_name(u"Report", u"Title")), "Report");
  EXPECT_EQ(narrow(pp::document_name({}, u"Title")), "Title");
  EXPECT_EQ(narrow(pp::document_name({}, {})), "Velkin Doc");
}

TEST(pager_printing, JobsPrintTheListedPagesInOrderWithoutBlankSheets) {
  struct {
    std::vector<int32_t> list;
    int32_t pages;
    bool answer;
    std::vector<int32_t> sheets;  // empty: no job ran
  } cases[] = {
      {{3, 1, 3}, 5, true, {3, 1, 3}},
      {{2, 9, 4}, 5, true, {2}},  // no blank sheet for the 9
      {{9}, 5, false, {}},        // nothing to print: no job at all
      {{}, 5, true, {1, 2, 3, 4, 5}},
      {{}, 1, true, {1}},
      {{}, 0, true, {1}},  // a document of no pages still gives the template's first page
      {{4, 4}, 4, true, {4, 4}},
  };
  for (const auto& c : cases) {
    sheet_printer printer;
    const bool answer = pp::print_page_list(printer, u"job", list_of(c.list), c.pages,
                                            [&](gool::graphics* g, int32_t n) { printer.render(g, n); });
    EXPECT_EQ(answer, c.answer) << c.list.size() << " of " << c.pages;
    EXPECT_EQ(printer.sheets, c.sheets) << c.list.size() << " of " << c.pages;
    EXPECT_EQ(printer.jobs, c.sheets.empty() ? 0 : 1);
  }
  // The printer's own failure is the answer.
  sheet_printer failing;
  failing.answer = false;
  EXPECT_FALSE(pp::print_page_list(failing, u"lost", {}, 2, [](gool::graphics*, int32_t) {}));
  EXPECT_EQ(failing.sheets, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(narrow(failing.job_name), "lost");
}

TEST(pager_printing, TheSheetCallbackRefusesSheetsOutsideItsList) {
  // A printer that calls further than the callback asked gets no page there.
  std::vector<int32_t> rendered;
  gool::page_callback listed =
      pp::sheet_callback(list_of({2, 3}), 3, [&](gool::graphics*, int32_t n) { rendered.push_back(n); });
  EXPECT_FALSE(listed(nullptr, 0));
  EXPECT_TRUE(listed(nullptr, 1));
  EXPECT_FALSE(listed(nullptr, 2));
  EXPECT_FALSE(listed(nullptr, 3));
  EXPECT_EQ(rendered, (std::vector<int32_t>{2, 3}));
  // An unchecked list stops at its first entry that is no page, rendering nothing for it.
  rendered.clear();
  gool::page_callback unchecked =
      pp::sheet_callback(list_of({1, 7}), 3, [&](gool::graphics*, int32_t n) { rendered.push_back(n); });
  EXPECT_TRUE(unchecked(nullptr, 1));
  EXPECT_FALSE(unchecked(nullptr, 2));
  EXPECT_EQ(rendered, (std::vector<int32_t>{1}));
}

}  // namespace
