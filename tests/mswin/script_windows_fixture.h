// A shown frame with a machine of its own whose document sits in a test folder, for the windows
// its scripts open over it (modeless windows, dialogs, message boxes); every window a test made is
// destroyed after it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

class script_windows : public ::testing::Test {
 protected:
  // `folder` names the test folder (the process id is added).
  explicit script_windows(const char* folder) : folder_name(folder) {}

  void SetUp() override {
    app = backend.start(3);
    ASSERT_TRUE(app);
    for (auto& v : html::view::snapshot_all()) initial.push_back(v.ptr());
    seen = initial;
    dir = std::filesystem::temp_directory_path() / (folder_name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // Every window the test made, the ones scripts opened included.
    for (auto& v : html::view::snapshot_all()) {
      if (std::find(initial.begin(), initial.end(), v.ptr()) != initial.end()) continue;
      if (auto* x = dynamic_cast<mswin::window*>(v.ptr()); x && x->hwnd()) pal::destroy_window(x->hwnd());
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
  // A shown frame with a machine of its own, its client area 400 x 300 at (300, 200), whose
  // document is "parent.html" of the test folder.
  mswin::window* open_parent() {
    std::string page = "<html><body>parent</body></html>";
    html::window_params p(html::window_frame);
    p.x = 300, p.y = 200, p.width = 400, p.height = 300, p.client = 1;
    p.own_vm = 1;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    std::string url = "file://" + (dir / "parent.html").string();
    p.url = tool::string(tool::chars(url.data(), url.size()));
    app->create_frame(parent, p);
    mswin::window* made = newest();
    if (made && made->hwnd()) pal::show_window(made->hwnd(), pal::SW_SHOW);
    pump();
    return made;
  }
  // The window made since the last call (the parent included), or null.
  mswin::window* newest() {
    mswin::window* found = nullptr;
    for (auto& v : html::view::snapshot_all())
      if (std::find(seen.begin(), seen.end(), v.ptr()) == seen.end()) {
        seen.push_back(v.ptr());
        if (auto* x = dynamic_cast<mswin::window*>(v.ptr())) found = x;
      }
    return found;
  }
  static std::string run(mswin::window* in, const std::string& text) { return mswin_test::run_script(in, text); }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  tool::handle<html::view> parent;
  std::filesystem::path dir;

 private:
  std::string folder_name;
  std::vector<html::view*> initial;  // the views before the test
  std::vector<html::view*> seen;     // the views newest() has answered or passed over
};

}  // namespace mswin_test
