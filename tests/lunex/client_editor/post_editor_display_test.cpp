// The client's post editor on a real X server (run through scripts/with-display), driven with
// XTest: lunex/app packed into an archive, served under "this://app/" through the public table's
// host callback, and "views/feedEditor.htm" (mixed case) opened in an engine frame. Settings in a
// temporary XDG_CONFIG_HOME point the page at a loopback server. The fields are typed, a picture
// chosen through the file chooser's hook is uploaded and its link shown, toolbar buttons and Ctrl
// keys change the content with their states, a picture is widened by its corner, and Send posts
// the post; a failed send shows the warning box. The image host's key reaches no output and no
// page. The window's picture after the edits is compared with post_editor_resized.png (2 per
// channel; LX_UPDATE_PICTURES=1 writes it instead). With LX_SHOW set, the program's output is
// left uncaptured (for looking at a failure).
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "api/include/velkin.h"
#include "api/include/velkin_asset.hpp"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "mswin/window.h"
#include "pal/window/file_dialogs.h"
#include "tests/lunex/client_display/loopback_server.h"
#include "tests/gool/picture_compare.h"
#include "tests/lunex/hello_display/hello_window.h"
#include "tests/mswin/display/engine_frame_fixture.h"
#include "tests/mswin/script_console.h"
#include "tests/pal/display/display_pump.h"
#include "tools/archive_pack.h"

// Xlib's macros come last, after every header they would break.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using display_test::fake_button;
using display_test::pump_until;
using point = gool::geom::point_t<int>;

// The image host's key: 32 hex digits that must never be printed or shown.
constexpr const char* image_key = "0123456789abcdef0fedcba987654321";
constexpr const char* uploaded_link = "http://images.example.com/i/picture.png";

// Standard base64 without line breaks (the picture here is shorter than a line).
std::string base64(const std::string& in) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t n = uint32_t(uint8_t(in[i])) << 16;
    if (i + 1 < in.size()) n |= uint32_t(uint8_t(in[i + 1])) << 8;
    if (i + 2 < in.size()) n |= uint8_t(in[i + 2]);
    out += digits[n >> 18 & 63];
    out += digits[n >> 12 & 63];
    out += i + 1 < in.size() ? digits[n >> 6 & 63] : '=';
    out += i + 2 < in.size() ? digits[n & 63] : '=';
  }
  return out;
}

// A key pressed and released through XTest, with Control or Shift held around it.
void press_key(KeySym sym, bool control = false, bool shift = false) {
  Display* d = display_test::xdisplay();
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L), sh = XKeysymToKeycode(d, XK_Shift_L);
  if (control) XTestFakeKeyEvent(d, ctrl, True, 0);
  if (shift) XTestFakeKeyEvent(d, sh, True, 0);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, 0);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, 0);
  if (shift) XTestFakeKeyEvent(d, sh, False, 0);
  if (control) XTestFakeKeyEvent(d, ctrl, False, 0);
  XFlush(d);
  pump_until([] { return false; }, 80);
}

// Printable ASCII typed key by key (capitals with Shift).
void type_text(const std::string& text) {
  for (char c : text) {
    const bool upper = c >= 'A' && c <= 'Z';
    KeySym sym = upper ? KeySym(c - 'A' + 'a') : c == ' ' ? XK_space : c == '.' ? XK_period : KeySym(c);
    press_key(sym, false, upper);
  }
}

// Answers the message box captioned `caption` once it shows, from a thread of its own (the box
// runs its own loop inside the page's call, so the case cannot answer it in line): Return in the
// box, as a user would, and the window manager's close request should the key not reach it.
class box_answerer {
 public:
  explicit box_answerer(std::string caption) : caption_(std::move(caption)) {
    worker_ = std::thread([this] {
      Display* d = XOpenDisplay(nullptr);
      if (!d) return;
      bool shown = false;
      int tries = 0;
      for (int i = 0; i < 200 && !stop_; ++i) {
        unsigned long w = hello_window::find_window(d, caption_);
        if (!w && shown) {
          seen_ = true;  // answered: the box has gone
          break;
        }
        if (w) {
          shown = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          if (tries++ < 5) {
            hello_window::activate(d, w);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            hello_window::key(d, XK_Return);
          } else {
            hello_window::request_close(d, w);
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      XCloseDisplay(d);
    });
  }
  ~box_answerer() {
    stop_ = true;
    worker_.join();
  }
  bool seen() const { return seen_; }

 private:
  std::string caption_;
  std::atomic<bool> stop_{false}, seen_{false};
  std::thread worker_;
};

class post_editor_on_display : public display_test::engine_frame_on_display {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/lx_post_editor_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home = dir;
    std::filesystem::create_directories(home + "/config/lunex-client");
    std::filesystem::create_directories(home + "/Documents");
    ASSERT_TRUE(server.start()) << server.error();
    std::ofstream(home + "/config/lunex-client/settings.json")
        << "{\"feedService\": \"" << server.base_url() << "\", \"imageHost\": \"" << server.base_url()
        << "\", \"imageHostKey\": \"" << image_key << "\", \"updateDescriptor\": \"\"}";
    std::ofstream(home + "/config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << home << "/Documents\"\n";
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    // The picture the chooser gives: bytes whose base64 the upload must carry.
    picture_bytes = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes for the upload";
    std::ofstream(home + "/Documents/picture.png", std::ios::binary) << picture_bytes;
    server.route("POST", "/1/upload", loopback::json(std::string("{\"image\": {\"url\": \"") + uploaded_link + "\"}}"));
    server.route("POST", "/feed", loopback::json("{\"ok\": true}"));

    std::string error;
    ASSERT_TRUE(tools::pack_folder(LX_SOURCE_DIR "/lunex/app", archive_bytes, error)) << error;
    archive = Velkin::api()->open_archive(archive_bytes.data(), uint32_t(archive_bytes.size()));
    ASSERT_TRUE(archive);
    pal::set_file_chooser_hook([this](const pal::file_chooser_setup& shown, std::vector<std::string>& chosen) {
      asked.push_back(shown);
      chosen = {home + "/Documents/picture.png"};
      return true;
    });
    // As the runner sets them: files, sockets and system information for the page's scripts.
    Velkin::api()->set_option(nullptr, 8, 15);
    if (!getenv("LX_SHOW")) testing::internal::CaptureStdout();
    if (!getenv("LX_SHOW")) testing::internal::CaptureStderr();
    engine_frame_on_display::SetUp();
  }

  void TearDown() override {
    engine_frame_on_display::TearDown();
    if (!getenv("LX_SHOW")) printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    pal::set_file_chooser_hook(nullptr);
    if (archive) Velkin::api()->close_archive(archive);
    server.stop();
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(home);
    EXPECT_EQ(printed.find(image_key), std::string::npos) << "the image host's key was printed";
    // The failures' own lines went into the capture too.
    if (HasFailure()) std::fputs(printed.c_str(), stdout);
  }

  // "this://app/..." from the archive, as the runner answers it.
  static uint32_t on_notification(VELKIN_CALLBACK_NOTIFICATION* n, void* param) {
    if (n->code != VELKIN_LOAD_DATA) return LOAD_OK;
    auto* self = static_cast<post_editor_on_display*>(param);
    auto* ld = reinterpret_cast<VELKIN_LOAD_DATA_NOTIFICATION*>(n);
    const std::u16string url(ld->uri ? ld->uri : u"");
    if (url.rfind(u"this://app/", 0) != 0) return LOAD_OK;
    const std::u16string path = url.substr(11);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!Velkin::api()->get_archive_item(self->archive, path.c_str(), &data, &length) || !length) return LOAD_DISCARD;
    Velkin::api()->data_ready(ld->hwnd, ld->uri, data, length);
    return LOAD_OK;
  }

  // The editor in a 900 x 760 frame, loaded by its mixed-case name; null when it did not show.
  mswin::window* open_editor() {
    html::window_params p(html::window_frame);
    p.x = 100, p.y = 60, p.width = 900, p.height = 760;
    p.client = 1;
    const std::string blank = "<html><body></body></html>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(blank.data()), blank.size());
    p.url = tool::string("about:blank");
    app->create_frame(view, p);
    auto* w = dynamic_cast<mswin::window*>(view.ptr());
    if (!w || !w->hwnd()) return nullptr;
    hwnd = reinterpret_cast<HWINDOW>(uintptr_t(w->hwnd()));
    Velkin::api()->set_callback(hwnd, &on_notification, this);
    pal::show_window(w->hwnd(), pal::SW_SHOW);
    if (!pump_until([&] {
          GtkWidget* top = pal::gtk_widget_of(w->hwnd());
          return top && gtk_widget_get_mapped(top) && w->frame_margins().top > 0;
        }))
      return nullptr;
    if (!Velkin::api()->load_file(hwnd, u"this://app/views/feedEditor.htm")) return nullptr;
    if (!pump_until([&] { return el(w, "feed-editor") && run(w, "stdout.println(!!$(richtext#content).toolbar);") == "true\n"; }))
      return nullptr;
    pump_until([] { return false; }, 300);
    return w;
  }

  // A point of the element the script expression names, `dx`, `dy` from its border box's corner
  // (its middle when both are negative), on the screen.
  point screen_point(mswin::window* w, const std::string& expr, int dx = -1, int dy = -1) {
    std::string t = run(w, "var e = " + expr + "; var x = e.box(#left, #border, #view), y = e.box(#top, #border, #view);"
                           "stdout.println(x, y, e.box(#width, #border), e.box(#height, #border));");
    int x = 0, y = 0, wd = 0, ht = 0;
    if (std::sscanf(t.c_str(), "%d %d %d %d", &x, &y, &wd, &ht) != 4) ADD_FAILURE() << expr << ": " << t;
    x += dx < 0 && dy < 0 ? wd / 2 : dx;
    y += dx < 0 && dy < 0 ? ht / 2 : dy;
    pal::client_to_screen(w->hwnd(), x, y);
    return {x, y};
  }
  void click_at(mswin::window* w, const std::string& expr) {
    click(screen_point(w, expr));
    pump_until([] { return false; }, 200);
  }

  std::string run(mswin::window* w, const std::string& text) { return mswin_test::run_script(w, text); }
  std::string source(mswin::window* w) { return run(w, "stdout.println($(richtext#content).source);"); }

  std::string home, picture_bytes, printed;
  std::vector<uint8_t> archive_bytes;
  HARCHIVE archive = nullptr;
  HWINDOW hwnd = nullptr;
  loopback::server server;
  std::vector<pal::file_chooser_setup> asked;
};

TEST_P(post_editor_on_display, TypedPostWithUploadedPictureFormattedContentAndSend) {
  mswin::window* w = open_editor();
  ASSERT_TRUE(w);
  EXPECT_EQ(run(w, "stdout.println($(#image-text).text);"), "No image selected\n");
  EXPECT_EQ(source(w), "<p>Content Goes Here ..</p>\n");

  // Typed fields.
  click_at(w, "$(#author)");
  type_text("Ann Lee");
  click_at(w, "$(#title)");
  type_text("Hello");
  click_at(w, "$(#categoryName)");
  type_text("news");
  EXPECT_EQ(run(w, "var v = $(form#post-form).value; stdout.println(v.author, '|', v.title, '|', v.categoryName);"),
            "Ann Lee | Hello | news\n");

  // The picture: the chooser as the page asks for it, the upload, then the link in place of the path.
  click_at(w, "$(#select-image)");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Select file to open");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].name, "Image Files");
  EXPECT_EQ(asked[0].filters[0].patterns, (std::vector<std::string>{"*.png", "*.jpeg", "*.jpg", "*.gif"}));
  EXPECT_EQ(asked[0].folder, home + "/Documents");
  ASSERT_TRUE(server.wait_for("POST", "/1/upload", 1, 5000));
  ASSERT_TRUE(pump_until([&] { return run(w, "stdout.println($(#image-text).text);") == std::string(uploaded_link) + "\n"; }));
  {
    const loopback::request up = server.requests("POST", "/1/upload")[0];
    EXPECT_EQ(up.query_value("key"), image_key);
    EXPECT_NE(up.header("content-type").find("application/json"), std::string::npos);
    // The body's image is the file's base64 text.
    EXPECT_NE(up.body.find("\"image\":\"" + base64(picture_bytes) + "\""), std::string::npos) << up.body;
  }

  // Toolbar buttons and Ctrl keys on the content: a word selected by a double click, bold from the
  // button with its checked state, italic from Ctrl+I, then Ctrl+Numpad2 makes the block a heading.
  {
    point at = screen_point(w, "$(richtext#content).area.$(p)", 12, 8);
    move_to(at);
    fake_button(1, true), fake_button(1, false);
    pump_until([] { return false; }, 60);
    fake_button(1, true), fake_button(1, false);
    pump_until([] { return false; }, 300);
  }
  EXPECT_EQ(run(w, "stdout.println($(richtext#content).button('font-size').state.disabled);"), "false\n");
  click_at(w, "$(richtext#content).button('bold')");
  pump_until([] { return false; }, 250);
  EXPECT_EQ(source(w), "<p><b>Content</b> Goes Here ..</p>\n");
  EXPECT_EQ(run(w, "stdout.println($(richtext#content).button('bold').state.checked);"), "true\n");
  press_key(XK_i, true);
  EXPECT_EQ(source(w), "<p><b><em>Content</em></b> Goes Here ..</p>\n");
  // Keypad "/" (a key NumLock leaves alone) makes the block a DIV.
  press_key(XK_KP_Divide, true);
  pump_until([] { return false; }, 250);
  EXPECT_EQ(source(w), "<div><b><em>Content</em></b> Goes Here ..</div>\n");
  EXPECT_EQ(run(w, "stdout.println($(richtext#content).button('italic').state.checked);"), "true\n");

  // The demo picture: its message box answered, then the image in the content.
  {
    box_answerer answer("information");
    click_at(w, "$(richtext#content).button('picture')");
    ASSERT_TRUE(pump_until([&] { return answer.seen(); }, 8000));
  }
  ASSERT_TRUE(pump_until([&] { return source(w).find("images/test.jpg") != std::string::npos; }));

  // A picture widened by its corner: selected by a click, its corner dragged 40 px to the right.
  run(w, "$(richtext#content).source = '<p id=pp>pic <img id=pic src=\"../images/logo.png\" width=60 height=40> end</p>';");
  pump_until([] { return false; }, 300);
  click(screen_point(w, "$(#pic)"));
  pump_until([] { return false; }, 400);
  EXPECT_EQ(run(w, "stdout.println($(#pic).isSelected());"), "true\n");
  move_to(screen_point(w, "$(#pic)", 57, 37));
  fake_button(1, true);
  pump_until([] { return false; }, 100);
  move_to(screen_point(w, "$(#pic)", 80, 37));
  move_to(screen_point(w, "$(#pic)", 97, 37));
  fake_button(1, false);
  pump_until([] { return false; }, 300);
  EXPECT_EQ(run(w, "stdout.println($(#pic).attributes['width']);"), "100\n");
  press_key(XK_z, true);
  EXPECT_EQ(run(w, "stdout.println($(#pic).attributes['width']);"), "60\n");
  press_key(XK_y, true);
  EXPECT_EQ(run(w, "stdout.println($(#pic).attributes['width']);"), "100\n");

  // The window as the user sees it now: typed fields, the link, the formatted toolbar states and
  // the widened picture with its corner handle (the pointer parked on the heading). Polled, so
  // that a frame still settling is not taken for the picture.
  move_to(screen_point(w, "$(.heading)", 4, 4));
  {
    Display* d = display_test::xdisplay();
    const unsigned long xw = hello_window::find_window(d, "Post Editor");
    ASSERT_TRUE(xw);
    const std::string reference = LX_SOURCE_DIR "/tests/lunex/client_editor/post_editor_resized.png";
    png_io::picture shot, expected;
    png_io::read(reference, expected);
    bool same = false;
    for (int i = 0; i < 40 && !same; ++i) {
      pump_until([] { return false; }, 100);
      same = hello_window::capture(d, xw, shot) && hello_window::same_picture(shot, expected);
    }
    if (getenv("LX_UPDATE_PICTURES")) png_io::write(reference, shot);
    else if (!same) ADD_FAILURE() << gool_test::picture_matches_file(shot, reference, "post_editor_resized").message();
  }

  // Send: the post as JSON, then the form reset, the image text and the content back, the box.
  {
    box_answerer answer("information");
    click_at(w, "$(#send)");
    ASSERT_TRUE(server.wait_for("POST", "/feed", 1, 5000));
    ASSERT_TRUE(pump_until([&] { return answer.seen(); }, 8000));
  }
  const loopback::request post = server.requests("POST", "/feed")[0];
  EXPECT_NE(post.header("content-type").find("application/json"), std::string::npos);
  for (const char* part : {"\"author\":\"Ann Lee\"", "\"title\":\"Hello\"", "\"categoryName\":\"news\"",
                           "\"categoryId\":0", "width=\\\"100\\\""})
    EXPECT_NE(post.body.find(part), std::string::npos) << part << " in " << post.body;
  EXPECT_NE(post.body.find(std::string("\"image\":\"") + uploaded_link + "\""), std::string::npos) << post.body;
  ASSERT_TRUE(pump_until([&] { return run(w, "stdout.println($(#image-text).text);") == "No image selected\n"; }));
  EXPECT_EQ(source(w), "<p>Content Goes Here ..</p>\n");
  EXPECT_EQ(run(w, "var v = $(form#post-form).value; stdout.println('[' + v.author + v.title + v.categoryName + ']');"), "[]\n");

  // The key is in no page: not in the document, not in the console.
  EXPECT_EQ(run(w, "stdout.println(view.root.html.indexOf('" + std::string(image_key) + "'));"), "-1\n");
  for (const auto& m : w->messages)
    EXPECT_EQ(std::string(tool::string(m.text.view()).c_str()).find(image_key), std::string::npos);
}

TEST_P(post_editor_on_display, FailedSendShowsTheWarningAndKeepsThePost) {
  server.route("POST", "/feed", loopback::json("{\"error\": \"no\"}", 500));
  mswin::window* w = open_editor();
  ASSERT_TRUE(w);
  click_at(w, "$(#author)");
  type_text("Bo");
  {
    box_answerer answer("warning");
    click_at(w, "$(#send)");
    ASSERT_TRUE(server.wait_for("POST", "/feed", 1, 5000));
    ASSERT_TRUE(pump_until([&] { return answer.seen(); }, 8000));
  }
  EXPECT_NE(server.requests("POST", "/feed")[0].body.find("\"image\":\"No image selected\""), std::string::npos);
  EXPECT_EQ(run(w, "stdout.println($(form#post-form).value.author);"), "Bo\n");
}

INSTANTIATE_TEST_SUITE_P(backends, post_editor_on_display, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return "backend" + std::to_string(i.param); });

}  // namespace
