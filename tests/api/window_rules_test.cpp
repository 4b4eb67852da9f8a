// The pure rules of the window family: creation flags as window parameters, how load_file reads
// its text, and the data type a URL's extension gives.
#include <gtest/gtest.h>

#include "api/window_functions.h"
#include "html/view/view.h"
#include "pal/window/window_constants.h"
#include "tool/async/request.h"
#include "tool/utf8.h"

namespace {

using namespace pal;

constexpr uint32_t sizing = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

TEST(creation_flags, window_parameters) {
  struct row {
    uint32_t flags;
    int32_t type;
    uint32_t style_set, style_clear, ex_set;
    int32_t debug;
    uint8_t main, layered;
    int32_t direct;
    uint32_t own_vm;
  };
  const row rows[] = {
      // The resizable main frame in debug mode of the host edge case.
      {0x2B6, html::window_frame, WS_CAPTION | sizing | WS_SYSMENU, WS_POPUP, 0, 1, 1, 0, 1, 255},
      {0x00, html::window_frame, 0, sizing | WS_SYSMENU, 0, 255, 0, 0, 255, 255},
      {0x0C, html::window_tool, sizing, WS_SYSMENU, WS_EX_TOOLWINDOW, 255, 0, 0, 255, 255},
      {0x40, html::window_frame, WS_POPUP, sizing, WS_EX_LAYERED, 255, 0, 1, 255, 255},
      {0x100, html::window_frame, WS_POPUP, 0, 0, 255, 0, 0, 255, 255},
      {0x400, html::window_frame, 0, 0, 0, 255, 0, 0, 255, 1},
      // A child takes only the debug flag besides its own.
      {0x01 | 0x200 | 0x80 | 0x40 | 0x400, html::window_child, WS_CHILD, WS_POPUP, 0, 1, 0, 0, 255, 255},
  };
  for (const row& r : rows) {
    html::window_params p(html::window_frame);
    api::apply_creation_flags(p, r.flags);
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << r.flags);
    EXPECT_EQ(p.type, r.type);
    EXPECT_EQ(p.style & r.style_set, r.style_set);
    EXPECT_EQ(p.style & r.style_clear, 0u);
    EXPECT_EQ(p.ex_style & r.ex_set, r.ex_set);
    EXPECT_EQ(p.debug, r.debug);
    EXPECT_EQ(p.main_window, r.main);
    EXPECT_EQ(p.layered, r.layered);
    EXPECT_EQ(p.direct, r.direct);
    EXPECT_EQ(p.own_vm, r.own_vm);
  }
}

TEST(load_file, text_to_url) {
  struct row {
    const char16_t* text;
    const char* url;
  };
  const row rows[] = {
      {u"res:a.htm", "res:a.htm"},
      {u"http://example.com/a.htm", "http://example.com/a.htm"},
      {u"this://app/index.htm", "this://app/index.htm"},
      {u"/tmp/a:b.htm", "file:///tmp/a:b.htm"},  // a Linux path may hold ':'
      {u"/tmp/x://y.htm", "file:///tmp/x://y.htm"},
      {u"/tmp/a\\b.htm", "file:///tmp/a%5Cb.htm"},  // a backslash is part of a Linux name
  };
  for (const row& r : rows) EXPECT_EQ(api::load_file_url(tool::wchars(r.text)), tool::string(r.url)) << r.url;
  // A drive-letter path has a backslash: a local path, made into a file URL.
  tool::string drive = api::load_file_url(tool::wchars(u"C:\\docs\\a.htm"));
  EXPECT_EQ(drive, tool::string("file:///C:/docs/a.htm"));
}

TEST(data_ready_async, data_type_of_url) {
  struct row {
    const char* url;
    int32_t type;
  };
  const row rows[] = {
      {"a.png", html::DATA_IMAGE}, {"A.GIF", html::DATA_IMAGE}, {"x/b.jpeg", html::DATA_IMAGE},
      {"b.jpg", html::DATA_IMAGE}, {"s.css", html::DATA_STYLE}, {"m.vks", html::DATA_SCRIPT},
      {"m.js", html::DATA_SCRIPT}, {"page.htm", html::DATA_HTML}, {"noext", html::DATA_HTML},
      {"a.png.txt", html::DATA_HTML},
  };
  for (const row& r : rows) EXPECT_EQ(api::data_type_of_url(tool::chars(r.url)), r.type) << r.url;
}

}  // namespace
