// Printing through a pager on an offscreen view: a fake printer whose settings name an output
// file takes each job, and the PDF is read back with pdfinfo and pdftotext. The built-in template
// writes "Page N of T" into each sheet's footer, so a sheet's text tells which page it shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "html/behaviors/pager_ctl.h"
#include "html/behaviors/pager_printing.h"
#include "mswin/pdf_job.h"
#include "mswin/print_view.h"
#include "pal/print/printers.h"
#include "tests/html/behaviors/frame_page.h"

namespace {

using html::behavior::pager_ctl;
using tool::value;

// What a command prints on its standard output.
std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Lines of text per page of the built-in template on A4 at 300 pixels per inch, so that a
// document of n * lines_per_page lines has n pages; checked by the first case.
std::string lines_document(int lines, const std::string& title) {
  std::string m = "<html><head>" + (title.empty() ? std::string() : "<title>" + title + "</title>") +
                  "<style>body { margin: 0; font: 10pt sans-serif } p { margin: 0; line-height: 0.25in }</style>"
                  "</head><body>";
  for (int i = 1; i <= lines; ++i) m += "<p>Line " + std::to_string(i) + "</p>";
  return m + "</body></html>";
}

// The pager's makers and the platform's printer selection, set before any page loads.
struct print_makers {
  print_makers() {
    html::behavior::register_print_factories();
    mswin::install_printer_selection();
  }
};

struct print_page : print_makers, frame_test::frame_page {
  explicit print_page(const std::string& document)
      : frame_page({{"doc.htm", document}},
                   "<frame id=p type=pager src='doc.htm' style='behavior: pager; display: block; width: 400px;"
                   " height: 300px'></frame>") {
    settle();
  }
  // Runs the view until the pager has paginated (or gives up).
  void settle() {
    for (int i = 0; i < 400; ++i) {
      lay();
      if (pager() && pager()->page_count() > 0 && pager()->printed_document) break;
    }
    lay();
  }
  pager_ctl* pager() { return html::behavior::pager_of(el("p")); }
  // A fake printer on A4 at 300 pixels per inch writing its jobs into the file.
  void print_into(const std::string& file) {
    tool::handle<gool::print_target> t;
    editor_test::backend()->create_print_target(t);
    const std::string settings = pal::make_printer_settings("Fake Printer", 210, 297, 5, 300, file);
    t->printer_name = u"Fake Printer";
    t->device_mode = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(settings.data()), settings.size());
    ASSERT_TRUE(mswin::fill_target_page(*t, settings));
    pager()->set_printer(t);
    settle();
  }
  std::string pdf(const std::string& name) { return folder + "/" + name; }
  // The page numbers the sheets of the file show in their footers, 0 for a sheet without one.
  std::vector<int> sheets(const std::string& file) {
    std::vector<int> out;
    const std::string info = output_of("pdfinfo '" + file + "' 2>/dev/null");
    int count = 0;
    const size_t at = info.find("Pages:");
    if (at == std::string::npos || std::sscanf(info.c_str() + at, "Pages: %d", &count) != 1) return out;
    for (int s = 1; s <= count; ++s) {
      const std::string n = std::to_string(s);
      const std::string text = output_of("pdftotext -f " + n + " -l " + n + " '" + file + "' -");
      int page = 0, total = 0;
      const size_t p = text.find("Page ");
      if (p != std::string::npos) std::sscanf(text.c_str() + p, "Page %d of %d", &page, &total);
      out.push_back(page);
    }
    return out;
  }
  std::string title(const std::string& file) {
    const std::string info = output_of("pdfinfo '" + file + "' 2>/dev/null");
    const size_t at = info.find("Title:");
    if (at == std::string::npos) return "";
    size_t from = info.find_first_not_of(' ', at + 6), end = info.find('\n', at);
    return info.substr(from, end - from);
  }
  value call(const char* name, std::vector<value> args = {}) {
    value result;
    EXPECT_TRUE(pager()->on_script_call(view, el("p"), tool::chars(name), int(args.size()), args.data(), result))
        << name;
    return result;
  }
};

value pages(std::vector<int> list) {
  value a = value::make_array();
  for (int n : list) a.push(value(n));
  return a;
}

TEST(pager_print, PageListsPrintTheirPagesInOrder) {
  print_page page(lines_document(5 * 40, "Five"));
  ASSERT_TRUE(page.pager());
  ASSERT_EQ(page.pager()->page_count(), 5);
  struct {
    const char* name;
    value list;
    bool answer;
    std::vector<int> sheets;
  } cases[] = {
      {"3-1-3", pages({3, 1, 3}), true, {3, 1, 3}},
      {"2-9-4", pages({2, 9, 4}), true, {2}},  // cut before the 9: no blank sheet
      {"9", pages({9}), false, {}},             // nothing to print: no job, no file
      {"empty", pages({}), true, {1, 2, 3, 4, 5}},
      {"number", value(0), true, {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    const std::string file = page.pdf(std::string(c.name) + ".pdf");
    page.print_into(file);
    EXPECT_EQ(page.pager()->print_page_list(c.list), c.answer) << c.name;
    EXPECT_EQ(page.sheets(file), c.sheets) << c.name;
    EXPECT_EQ(std::filesystem::exists(file), !c.sheets.empty()) << c.name;
  }
  // The call by name answers the job's result too, and refuses what is no list.
  page.print_into(page.pdf("named.pdf"));
  EXPECT_EQ(page.call("print", {pages({4})}).get_bool(), true);
  EXPECT_EQ(page.sheets(page.pdf("named.pdf")), (std::vector<int>{4}));
  EXPECT_EQ(page.call("print", {pages({0})}).get_bool(true), false);
  value refused = page.call("print", {value(5)});
  EXPECT_EQ(editor_test::narrow(refused.get_string().view()), "expecting array of page numbers");
  EXPECT_EQ(refused.units(), 1u);
  page.print_into(page.pdf("all.pdf"));
  EXPECT_TRUE(page.call("print").get_bool());
  EXPECT_EQ(page.sheets(page.pdf("all.pdf")), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(pager_print, FailuresOfTheJobReachScript) {
  print_page page(lines_document(40, ""));
  ASSERT_TRUE(page.pager());
  page.print_into("/nonexistent-folder/out.pdf");
  EXPECT_FALSE(page.pager()->print_page_list(value()));
  EXPECT_FALSE(page.call("print").get_bool(true));
  // Without a printer nothing prints.
  page.pager()->printer = nullptr;
  EXPECT_FALSE(page.pager()->print_page_list(value()));
}

TEST(pager_print, AnEmptyDocumentGivesOneSheet) {
  print_page page("<html><body></body></html>");
  ASSERT_TRUE(page.pager());
  const std::string file = page.pdf("empty.pdf");
  page.print_into(file);
  EXPECT_TRUE(page.pager()->print_page_list(value()));
  EXPECT_EQ(page.sheets(file), (std::vector<int>{1}));
}

TEST(pager_print, TheJobIsNamedByThePagerElseTheTitleElseTheFixedName) {
  print_page titled(lines_document(10, "Quarterly"));
  ASSERT_TRUE(titled.pager());
  titled.print_into(titled.pdf("title.pdf"));
  EXPECT_TRUE(titled.pager()->print_page_list(value()));
  EXPECT_EQ(titled.title(titled.pdf("title.pdf")), "Quarterly");
  titled.call("setDocumentName", {value(u"Annual")});
  titled.print_into(titled.pdf("named.pdf"));
  EXPECT_TRUE(titled.pager()->print_page_list(value()));
  EXPECT_EQ(titled.title(titled.pdf("named.pdf")), "Annual");

  print_page untitled(lines_document(10, ""));
  ASSERT_TRUE(untitled.pager());
  untitled.print_into(untitled.pdf("plain.pdf"));
  EXPECT_TRUE(untitled.pager()->print_page_list(value()));
  EXPECT_EQ(untitled.title(untitled.pdf("plain.pdf")), "Velkin Doc");
}

TEST(pager_print, PrinterSelectionsByName) {
  print_page page(lines_document(10, ""));
  ASSERT_TRUE(page.pager());
  // The fake printers, the default first.
  value all = page.call("printers");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(editor_test::narrow(all.get_item(size_t(0)).get_item("id").get_string().view()), "Fake Default Printer");
  EXPECT_TRUE(all.get_item(size_t(0)).get_item("isDefault").get_bool());
  EXPECT_FALSE(all.get_item(size_t(1)).get_item("isDefault").get_bool());

  gool::print_target* before = page.pager()->printer.ptr();
  ASSERT_TRUE(before);
  // An unknown id is handled without a result and keeps the printer.
  EXPECT_TRUE(page.call("setPrinter", {value(u"Nobody")}).is_undefined());
  EXPECT_EQ(page.pager()->printer.ptr(), before);
  EXPECT_TRUE(page.call("setPrinter", {value(u"Fake Printer")}).get_bool());
  EXPECT_EQ(editor_test::narrow(page.pager()->printer->printer_name.view()), "Fake Printer");
  EXPECT_TRUE(page.call("selectDefaultPrinter").get_bool());
  EXPECT_EQ(editor_test::narrow(page.pager()->printer->printer_name.view()), "Fake Default Printer");
  // An offscreen view has no window to own a dialog: nothing is chosen.
  before = page.pager()->printer.ptr();
  EXPECT_TRUE(page.call("selectPrinter").is_undefined());
  EXPECT_EQ(page.pager()->printer.ptr(), before);
}

}  // namespace
