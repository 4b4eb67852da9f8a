// A shown frame with a machine of its own whose document sits in a test folder, for the modal
// windows scripts open over it; every window a test made is destroyed after it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/message_queue.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/backend_application.h"
#include "tests/mswin/script_console.h"

namespace mswin_test {

class view_modal : public ::testing::Test {
 protected:
  void SetUp() override {
    app = backend.start(3);
    ASSERT_TRUE(app);
    for (auto& v : html::view::snapshot_all()) before.push_back(v.ptr());
    dir = std::filesystem::temp_directory_path() / ("view-modal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    write_pages();
  }
  // Pages of the test folder a test needs.
  void write_pages() {
    // A dialog page that reports its parameters and closes itself with 42.
    std::ofstream(dir / "answer.html")
        << "<html><body><p id=x>page</p><script type=\"text/vkscript\">"
           "stdout.println(\"params\", view.parameters.a, view.parameters === view.parent.parameters);"
           "view.post(function() { stdout.println(\"parent enabled\", view.parent.windowEnabled); view.close(42); });"
           "</script></body></html>";
  }
  void TearDown() override {
    for (auto& v : html::view::snapshot_all()) {
      if (std::find(before.begin(), before.end(), v.ptr()) != before.end()) continue;
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    }
    parent = nullptr;
    pump();
    backend.stop();
    std::filesystem::remove_all(dir);
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  mswin::window* open_parent() {
    std::string page = "<html><body>parent</body></html>";
    html::window_params p(html::window_frame);
    p.x = 300, p.y = 200, p.width = 400, p.height = 300, p.client = 1;
    p.own_vm = 1;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    std::string url = "file://" + (dir / "parent.html").string();
    p.url = tool::string(tool::chars(url.data(), url.size()));
    app->create_frame(parent, p);
    mswin::window* w = nullptr;
    for (auto& v : html::view::snapshot_all())
      if (std::find(before.begin(), before.end(), v.ptr()) == before.end())
        if (auto* x = dynamic_cast<mswin::window*>(v.ptr())) w = x;
    if (w && w->hwnd()) pal::show_window(w->hwnd(), pal::SW_SHOW);
    pump();
    return w;
  }
  std::string run(const std::string& text) { return mswin_test::run_script(w, text); }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  std::vector<html::view*> before;
  tool::handle<html::view> parent;
  std::filesystem::path dir;
  mswin::window* w = nullptr;
};

}  // namespace mswin_test
