// Printing through GTK's print backends on a real display, with only the file backend: the
// printer list holds "Print to File", and a job of either backend sent to it as a GTK print job
// lands in the output file its settings name, with every page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gool/graphics.h"
#include "mswin/application.h"
#include "mswin/pdf_job.h"
#include "pal/print/printers.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "tool/utf8.h"
#include "tests/mswin/backend_application.h"

namespace {

std::string pages_of(const std::string& file) {
  std::string out;
  if (FILE* p = popen(("pdfinfo '" + file + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  const size_t at = out.find("Pages:");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

class printing_on_display : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk");
    // Read when GTK first loads its print backends: no printing service is asked.
    setenv("GTK_PRINT_BACKENDS", "file", 1);
    app = backend.start(GetParam());
    ASSERT_TRUE(app);
    folder = std::filesystem::temp_directory_path() /
             ("printing-display-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    backend.stop();
    app = nullptr;
  }
  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  std::filesystem::path folder;
};

TEST_P(printing_on_display, TheFilePrinterTakesAJobIntoItsOutputFile) {
  tool::handle<html::printer_list> list = app->printers();
  ASSERT_TRUE(list);
  const html::printer_info* file_printer = nullptr;
  for (const html::printer_info& p : list->items)
    if (p.name.view() == tool::wchars(u"Print to File")) file_printer = &p;
  ASSERT_TRUE(file_printer);
  EXPECT_EQ(file_printer->id.view(), file_printer->name.view());

  const std::string out = (folder / "job.pdf").string();
  tool::handle<gool::print_target> t;
  app->create_print_target(t);
  const std::string settings = pal::make_printer_settings("Print to File", 210, 297, 5, 300, out);
  t->printer_name = tool::wstring(u"Print to File");
  t->device_mode = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(settings.data()), settings.size());
  ASSERT_TRUE(mswin::fill_target_page(*t, settings));
  EXPECT_TRUE(t->print(tool::wchars(u"two pages"), [](gool::graphics* g, int page) {
    g->fill_rect(0xFF000000u, {300, 300, 599, 599});
    return page < 2;
  }));
  EXPECT_EQ(pages_of(out), "Pages:           2");

  // An unknown printer takes no job.
  t->printer_name = tool::wstring(u"Nobody");
  EXPECT_FALSE(t->print(tool::wchars(u"lost"), [](gool::graphics*, int) { return false; }));
}

INSTANTIATE_TEST_SUITE_P(backends, printing_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
