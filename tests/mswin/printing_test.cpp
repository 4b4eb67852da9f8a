// Printing without a display: the fake printers listed default first, choosing a printer by id,
// through the dialog hook or by default, the targets' page geometry, and jobs of both backends
// written to PDF files and read back with the poppler tools (page count, size, texts, a measured
// square, the first page as a picture).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gool/d2d/print_target.h"
#include "gool/graphics.h"
#include "gool/text_layout.h"
#include "html/layout/text_layout_block.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/pdf_job.h"
#include "mswin/window.h"
#include "pal/print/printers.h"
#include "pal/window/window.h"
#include "tests/mswin/backend_application.h"
#include "tests/gool/picture_compare.h"
#include "tool/utf8.h"
#include "tools/png_io.h"

namespace {

std::string narrow(const tool::wstring& w) {
  tool::string s = tool::to_utf8(w.view());
  return std::string(s.c_str(), size_t(s.length()));
}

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

class printing : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    app = backend.start(GetParam());
    ASSERT_TRUE(app);
    folder = std::filesystem::temp_directory_path() /
             ("printing-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    pal::set_print_dialog_hook({});
    if (auto* w = dynamic_cast<mswin::window*>(view.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    view = nullptr;
    std::filesystem::remove_all(folder);
    backend.stop();
    app = nullptr;
  }
  // A target of the first fake printer printing A4 at 300 pixels per inch into the file.
  tool::handle<gool::print_target> target_into(const std::string& file, const std::string& printer = "Fake Printer") {
    tool::handle<gool::print_target> t;
    app->create_print_target(t);
    const std::string settings = pal::make_printer_settings(printer, 210, 297, 5, 300, file);
    t->printer_name = tool::from_utf8(tool::chars(printer.data(), printer.size()));
    t->device_mode = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(settings.data()), settings.size());
    mswin::fill_target_page(*t, settings);
    return t;
  }
  // A window whose document lays out the pages' texts.
  html::view* text_view() {
    if (view) return view;
    html::window_params p(html::window_frame);
    p.x = 0, p.y = 0, p.width = 200, p.height = 100;
    const std::string page = "<html><body>text</body></html>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:print");
    app->create_frame(view, p);
    return view;
  }
  // Draws "page N" and, on the first page, a one-inch black square an inch from the corner.
  bool draw_page(gool::graphics* g, int page) {
    if (page == 1) g->fill_rect(0xFF000000u, {300, 300, 599, 599});
    const std::u16string text = u"page " + std::u16string(1, char16_t(u'0' + page));
    if (html::view* v = text_view())
      if (tool::handle<html::text_layout_block> t = html::text_layout_block::create(v, text.c_str())) {
        t->set_style_attr(u"font:60px 'DejaVu Sans'");
        t->set_width(1500);
        g->draw_text_layout(*t, {300, 1200}, 0xFF000000u);
      }
    return true;
  }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  std::filesystem::path folder;
  tool::handle<html::view> view;
};

TEST_P(printing, TheDefaultPrinterIsListedFirst) {
  tool::handle<html::printer_list> list = app->printers();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->items.length(), 2u);
  EXPECT_EQ(narrow(list->items[0].name), "Fake Default Printer");
  EXPECT_EQ(list->items[0].is_default, 1);
  EXPECT_EQ(narrow(list->items[1].name), "Fake Printer");
  EXPECT_EQ(list->items[1].is_default, 0);
  EXPECT_EQ(narrow(list->items[1].id), "Fake Printer");
  EXPECT_EQ(narrow(list->items[1].comment), "The first fake printer");
  EXPECT_EQ(narrow(list->items[1].location), "Here");
  EXPECT_FALSE(list->items[1].device_mode.is_empty());
}

TEST_P(printing, ChoosingAPrinter) {
  // By id: the page of its settings (A4, 5 mm margins, 300 per inch).
  tool::handle<gool::print_target> t = app->select_printer(0, tool::wchars(u"Fake Printer"));
  ASSERT_TRUE(t);
  EXPECT_EQ(narrow(t->printer_name), "Fake Printer");
  EXPECT_EQ(t->ppi_x, 300);
  EXPECT_EQ(t->paper_width, 2100);
  EXPECT_EQ(t->paper_length, 2970);
  EXPECT_EQ(t->physical_width, 2480);
  EXPECT_EQ(t->physical_height, 3508);
  EXPECT_EQ(t->page_box, (gool::geom::rect_t<int>{-59, -59, 2421, 3449}));
  EXPECT_FALSE(app->select_printer(0, tool::wchars(u"fake printer")));  // ids match exactly
  EXPECT_FALSE(app->select_printer(0, tool::wchars(u"Nobody")));

  // No id and no owner: the default printer, without a dialog.
  int dialogs = 0;
  pal::set_print_dialog_hook([&](pal::window_handle, pal::printer_entry&) { return ++dialogs, false; });
  t = app->select_printer(0, {});
  ASSERT_TRUE(t);
  EXPECT_EQ(narrow(t->printer_name), "Fake Default Printer");
  EXPECT_EQ(dialogs, 0);

  // With an owner the dialog chooses; cancelling it chooses nothing.
  EXPECT_FALSE(app->select_printer(1, {}));
  EXPECT_EQ(dialogs, 1);
  pal::set_print_dialog_hook([](pal::window_handle owner, pal::printer_entry& chosen) {
    chosen.name = "Fake Printer";
    chosen.settings = pal::make_printer_settings("Fake Printer", 215.9, 279.4, 0, 600, "");
    return owner == 7;
  });
  t = app->select_printer(7, {});
  ASSERT_TRUE(t);
  EXPECT_EQ(narrow(t->printer_name), "Fake Printer");
  EXPECT_EQ(t->ppi_x, 600);
  EXPECT_EQ(t->physical_width, 5100);  // US letter at 600 per inch
  EXPECT_EQ(t->page_box, (gool::geom::rect_t<int>{0, 0, 5100, 6600}));
}

TEST_P(printing, AJobPrintsItsPagesIntoTheFile) {
  const std::string file = (folder / "three.pdf").string();
  tool::handle<gool::print_target> t = target_into(file);
  ASSERT_TRUE(t);
  std::string numbers;
  bool destroyed = false;
  auto witness = std::shared_ptr<int>(new int(0), [&](int* p) { delete p, destroyed = true; });
  ASSERT_TRUE(t->print(tool::wchars(u"three pages"), [&, witness](gool::graphics* g, int page) {
    numbers += std::to_string(page);
    draw_page(g, page);
    return page < 3;
  }));
  witness.reset();
  EXPECT_TRUE(destroyed);  // the callback went with the job
  EXPECT_EQ(numbers, "123");
  const std::string info = output_of("pdfinfo '" + file + "'");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           three pages\n"), std::string::npos) << info;  // the job's name
  // The GDI+ sheet is the paper (A4 in points); the Direct2D page is the page box at 96 DIPs per
  // inch, 2481 × 3509 printer pixels.
  double width = 0, height = 0;
  const size_t at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info;
  ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height), 2) << info;
  EXPECT_NEAR(width, GetParam() == 1 ? 595.28 : 595.44, 0.01);
  EXPECT_NEAR(height, GetParam() == 1 ? 841.89 : 842.16, 0.01);
  for (int page = 1; page <= 3; ++page) {
    const std::string n = std::to_string(page);
    const std::string text = output_of("pdftotext -f " + n + " -l " + n + " '" + file + "' -");
    EXPECT_NE(text.find("page " + n), std::string::npos) << page << ": " << text;
  }

  // The square measures an inch: 72 pixels at 72 per inch, from (72, 72).
  const std::string base = (folder / "page").string();
  output_of("pdftoppm -r 72 -f 1 -l 1 -png '" + file + "' '" + base + "'");
  png_io::picture shot;
  ASSERT_TRUE(png_io::read(base + "-1.png", shot, nullptr));
  auto dark = [&](int x, int y) { return (shot.pixels[size_t(y) * shot.width + x] & 0xFF) < 0x80; };
  EXPECT_FALSE(dark(71, 100));
  EXPECT_TRUE(dark(72, 100));
  EXPECT_TRUE(dark(143, 100));
  EXPECT_FALSE(dark(144, 100));
  EXPECT_FALSE(dark(100, 71));
  EXPECT_TRUE(dark(100, 72));
  EXPECT_TRUE(dark(100, 143));
  EXPECT_FALSE(dark(100, 144));
  const std::string name = GetParam() == 1 ? "printed_page_gdi" : "printed_page_d2d";
  EXPECT_TRUE(gool_test::picture_matches_file(
      shot, std::string(LX_SOURCE_DIR) + "/tests/mswin/pictures/" + name + ".png", name));
}

TEST_P(printing, AnswersAndFailures) {
  // A callback answering false at once prints one page.
  const std::string one = (folder / "one.pdf").string();
  int calls = 0;
  EXPECT_TRUE(target_into(one)->print(tool::wchars(u"one"), [&](gool::graphics*, int) { return ++calls, false; }));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(output_of("pdfinfo '" + one + "'").find("Pages:           1"), std::string::npos);

  // An output that cannot be written, and a printer nobody has, are failures.
  EXPECT_FALSE(target_into("/nonexistent-folder/out.pdf")->print(tool::wchars(u"lost"), [](gool::graphics*, int) {
    return false;
  }));
  EXPECT_FALSE(
      target_into((folder / "x.pdf").string(), "Nobody")->print(tool::wchars(u"lost"), [](gool::graphics*, int) {
        return false;
      }));
  // A target without settings prints with its printer's own (no output file: the job is taken).
  tool::handle<gool::print_target> bare;
  app->create_print_target(bare);
  bare->printer_name = tool::wstring(u"Fake Default Printer");
  const int before = pal::fake_jobs_taken();
  EXPECT_TRUE(bare->print(tool::wchars(u"bare"), [](gool::graphics*, int) { return false; }));
  EXPECT_EQ(pal::fake_jobs_taken(), before + 1);
  EXPECT_EQ(bare->physical_width, 2480);
}

INSTANTIATE_TEST_SUITE_P(backends, printing, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

TEST(print_page_dips, PageSizeAndScale) {
  struct row {
    int ppi, physical, left, right;
    double width, scale;
  };
  const row rows[] = {
      {600, 5100, -100, 5000, 816.16, 0.16003},
      {300, 2480, -59, 2421, 793.92, 0.32013},
  };
  for (const row& r : rows) {
    d2d::d2d_print_target t;
    t.ppi_x = t.ppi_y = r.ppi;
    t.physical_width = t.physical_height = r.physical;
    t.page_box = {r.left, r.left, r.right, r.right};
    gool::geom::point_t<double> size, scale;
    ASSERT_TRUE(d2d::print_page_dips(t, size, scale));
    EXPECT_NEAR(size.x, r.width, 0.005);
    EXPECT_NEAR(scale.x, r.scale, 0.00001);
  }
  d2d::d2d_print_target empty;
  gool::geom::point_t<double> size, scale;
  EXPECT_FALSE(d2d::print_page_dips(empty, size, scale));
}

TEST(d2d_print_ticket, TheTargetsSettingsElseItsPrintersOwn) {
  d2d::d2d_print_target t;
  tool::array<tool::byte> ticket;
  t.printer_name = tool::wstring(u"Nobody");
  EXPECT_EQ(uint32_t(t.print_ticket(ticket)), 0x80004005u);
  EXPECT_TRUE(ticket.is_empty());
  t.printer_name = tool::wstring(u"Fake Default Printer");
  EXPECT_EQ(t.print_ticket(ticket), 0);
  const std::string text(reinterpret_cast<const char*>(ticket.head()), ticket.length());
  EXPECT_NE(text.find("Fake Default Printer"), std::string::npos) << text;
  t.device_mode = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>("[x]\n"), 4);
  EXPECT_EQ(t.print_ticket(ticket), 0);
  EXPECT_EQ(ticket.length(), 4u);
}

}  // namespace
