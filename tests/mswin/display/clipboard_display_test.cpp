// The clipboard on a real X server (run through scripts/with-display): two engine windows share
// it through the process's GtkClipboard, a GTK widget of the process is read without the main
// loop, and xclip, another process, reads what the engine wrote and writes what the engine reads:
// text, HTML, a file list with a web address left out and a picture through image/png. Offers
// past the limits read as absent, and an owner that never answers costs one bounded wait during
// which the main loop does not run.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "html/view/window_params.h"
#include "mswin/clipboard.h"
#include "mswin/window.h"
#include "pal/window/clipboard.h"
#include "pal/window/event_loop.h"
#include "pal/window/focus.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

extern char** environ;

namespace {

using namespace html::clipboard;
using clock_type = std::chrono::steady_clock;

void pump_once() {
  pal::message m;
  while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  pal::wait_for_events(5);
}

Display* xdisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }
Window clipboard_owner() { return XGetSelectionOwner(xdisplay(), XInternAtom(xdisplay(), "CLIPBOARD", False)); }
// Held by a widget of this process (GDK also knows other programs' windows it answered).
bool owned_here() {
  Window w = clipboard_owner();
  GdkWindow* known = w != None ? gdk_x11_window_lookup_for_display(gdk_display_get_default(), w) : nullptr;
  gpointer widget = nullptr;
  if (known) gdk_window_get_user_data(known, &widget);
  return widget != nullptr;
}

pid_t spawn(const std::vector<std::string>& args, int* out_fd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out_fd) {
    if (pipe(pipe_fds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (out_fd) {
    close(pipe_fds[1]);
    fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    *out_fd = pipe_fds[0];
  }
  return pid;
}

// Runs xclip to print the clipboard's `target` while this process answers its requests.
bool xclip_out(const char* target, std::string& out) {
  int fd = -1;
  pid_t pid = spawn({"xclip", "-selection", "clipboard", "-o", "-t", target}, &fd);
  if (pid < 0) return false;
  out.clear();
  int status = 0;
  auto end = clock_type::now() + std::chrono::seconds(20);
  bool open = true;
  while (clock_type::now() < end) {
    char buffer[65536];
    ssize_t n;
    while (open && (n = read(fd, buffer, sizeof buffer)) != 0) {
      if (n < 0) break;
      out.append(buffer, size_t(n));
    }
    if (n == 0) open = false;
    if (!open && waitpid(pid, &status, WNOHANG) == pid) break;
    pump_once();
  }
  close(fd);
  if (open || !WIFEXITED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }
  return WEXITSTATUS(status) == 0;
}

// xclip holding the clipboard with `bytes` under `target` until the test ends it.
class xclip_owner {
 public:
  xclip_owner(const char* target, const std::string& bytes) {
    char name[] = "/tmp/lx-clipboard-XXXXXX";
    int fd = mkstemp(name);
    file = name;
    for (size_t at = 0; fd >= 0 && at < bytes.size();) {
      ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
    if (fd >= 0) close(fd);
    Window before = clipboard_owner();
    pid = spawn({"xclip", "-selection", "clipboard", "-i", "-quiet", "-t", target, file}, nullptr);
    auto end = clock_type::now() + std::chrono::seconds(20);
    while (pid > 0 && clock_type::now() < end && (clipboard_owner() == before || owned_here())) pump_once();
    ready = pid > 0 && clipboard_owner() != before && !owned_here();
  }
  ~xclip_owner() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status;
      waitpid(pid, &status, 0);
    }
    std::remove(file.c_str());
  }
  bool ready = false;

 private:
  pid_t pid = -1;
  std::string file;
};

bool empty_and_close() {
  if (!pal::open_clipboard()) return false;
  pal::empty_clipboard();
  return pal::close_clipboard();
}

intptr_t plain_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  return pal::default_window_procedure(w, code, wp, lp);
}

class clipboard_on_display : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_STREQ(pal::window_driver_name(), "gtk"); }
};

TEST_F(clipboard_on_display, OneWindowWritesAnotherReads) {
  pal::window_class cls;
  cls.name = u"clipboard-display-test";
  cls.procedure = plain_procedure;
  pal::register_class(cls);
  tool::handle<mswin::window> windows[2];
  pal::window_handle handles[2];
  for (int i = 0; i < 2; ++i) {
    pal::create_window_params c;
    c.class_name = cls.name;
    c.style = pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE;
    c.x = 50 + 200 * i, c.y = 50, c.width = c.height = 150;
    handles[i] = pal::create_window(c);
    ASSERT_NE(handles[i], 0u);
    windows[i] = new mswin::window(html::window_params(html::WINDOW_TYPE_FRAME));
    windows[i]->on_attach(handles[i]);
  }

  pal::set_focus(handles[0]);
  ASSERT_TRUE(empty_and_close());
  tool::handle<data> written(new data());
  written->set_item(new text_item(u"from the first window"));
  tool::array<tool::byte> block;
  make_cf_html(tool::bytes(reinterpret_cast<const tool::byte*>("<b>bold</b>"), 11), tool::bytes(), block);
  written->set_item(html_item_from_cf_html(block.as_slice()).ptr());
  ASSERT_TRUE(written->put());
  EXPECT_TRUE(owned_here());  // the process holds the selection and serves it

  pal::set_focus(handles[1]);
  for (int i = 0; i < 10; ++i) pump_once();
  tool::handle<data> read = get(0xFF);
  ASSERT_EQ(read->items.size(), 2u);
  EXPECT_EQ(read->get_text_item()->text, u"from the first window");
  EXPECT_EQ(std::string(read->get_html_item()->html.c_str()), "<html><!--StartFragment--><b>bold</b><!--EndFragment--></html>");

  for (int i = 0; i < 2; ++i) windows[i]->on_detach(), pal::destroy_window(handles[i]);
}

TEST_F(clipboard_on_display, AGtkWidgetOfThisProcessIsReadWithoutTheMainLoop) {
  ASSERT_TRUE(empty_and_close());
  // What a dialog's text field copies: the process's own GtkClipboard, not the layer's store.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "from a GTK field", -1);
  ASSERT_TRUE(owned_here());
  tool::wstring text;
  ASSERT_TRUE(get_text(text));
  EXPECT_EQ(text, u"from a GTK field");
}

TEST_F(clipboard_on_display, XclipReadsTextHtmlAndFiles) {
  ASSERT_TRUE(empty_and_close());
  ASSERT_TRUE(pal::open_clipboard());
  put_text(u"h\u00e9llo w\u00f6rld");
  std::string html = "<html><!--StartFragment--><i>x</i><!--EndFragment--></html>";
  put_cf_html(tool::bytes(reinterpret_cast<const tool::byte*>(html.data()), html.size()));
  tool::array<tool::wstring> files{tool::wstring(u"/tmp/a b.txt"), tool::wstring(u"file:///etc/hosts")};
  put_files(files);
  ASSERT_TRUE(pal::close_clipboard());

  std::string out;
  ASSERT_TRUE(xclip_out("TARGETS", out));
  for (const char* t : {"UTF8_STRING", "text/plain;charset=utf-8", "text/html", "text/uri-list",
                        "x-special/gnome-copied-files"})
    EXPECT_NE(out.find(t), std::string::npos) << t;
  ASSERT_TRUE(xclip_out("UTF8_STRING", out));
  EXPECT_EQ(out, "h\xC3\xA9llo w\xC3\xB6rld");
  ASSERT_TRUE(xclip_out("text/html", out));
  EXPECT_EQ(out, html);
  ASSERT_TRUE(xclip_out("text/uri-list", out));
  EXPECT_EQ(out, "file:///tmp/a%20b.txt\r\nfile:///etc/hosts\r\n");
}

TEST_F(clipboard_on_display, XclipWritesTextHtmlAndFiles) {
  {
    xclip_owner owner("UTF8_STRING", "ol\xC3\xA1 \xF0\x9F\x98\x80");
    ASSERT_TRUE(owner.ready);
    tool::wstring text;
    ASSERT_TRUE(get_text(text));
    EXPECT_EQ(text, u"ol\u00e1 \U0001F600");
  }
  {
    xclip_owner owner("text/html", "<b>x</b>");
    ASSERT_TRUE(owner.ready);
    tool::handle<data> d = get(0xFF);
    ASSERT_EQ(d->items.size(), 1u);
    ASSERT_TRUE(d->get_html_item());
    EXPECT_EQ(std::string(d->get_html_item()->html.c_str()), "<html><!--StartFragment--><b>x</b><!--EndFragment--></html>");
  }
  {
    xclip_owner owner("text/uri-list", "file:///tmp/a%20b\r\nhttp://example.org/page\r\n# note\r\nfile:///etc/hosts\r\n");
    ASSERT_TRUE(owner.ready);
    tool::handle<data> d = get(0xFF);
    ASSERT_TRUE(d->get_file_item());
    const auto& files = d->get_file_item()->files;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], u"/tmp/a b");
    EXPECT_EQ(files[1], u"/etc/hosts");
  }
}

TEST_F(clipboard_on_display, APictureRoundTripsThroughPng) {
  tool::handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
  const gool::argb px[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u};
  std::memcpy(b->pixels(), px, sizeof px);
  ASSERT_TRUE(empty_and_close());
  ASSERT_TRUE(pal::open_clipboard());
  ASSERT_TRUE(put_image(*b));
  ASSERT_TRUE(pal::close_clipboard());
  std::string png;
  ASSERT_TRUE(xclip_out("image/png", png));
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");

  xclip_owner owner("image/png", png);
  ASSERT_TRUE(owner.ready);
  tool::handle<data> d = get(cf_picture);
  ASSERT_TRUE(d->get_image_item());
  auto* back = static_cast<gool::bitmap*>(d->get_image_item()->image.ptr());
  ASSERT_EQ(back->size(), (gool::geom::point_t<int>{2, 2}));
  EXPECT_EQ(std::memcmp(back->pixels(), px, sizeof px), 0);
}

TEST_F(clipboard_on_display, AHundredMebibytesReadAsAbsent) {
  xclip_owner owner("UTF8_STRING", std::string(size_t(100) << 20, 'a'));
  ASSERT_TRUE(owner.ready);
  ASSERT_TRUE(pal::open_clipboard());
  EXPECT_TRUE(pal::is_clipboard_format_available(pal::CF_UNICODETEXT));  // offered, but not read
  EXPECT_EQ(pal::get_clipboard_data(pal::CF_UNICODETEXT), nullptr);
  pal::close_clipboard();
}

TEST_F(clipboard_on_display, AnOwnerThatNeverAnswersGivesNoItemWithinTheLimit) {
  // An owner on a connection of its own that never reads its requests.
  Display* silent = XOpenDisplay(nullptr);
  ASSERT_TRUE(silent);
  Window w = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), w, CurrentTime);
  XSync(silent, False);
  ASSERT_EQ(clipboard_owner(), w);

  // A main-loop source due during the wait shows whether the loop ran.
  bool loop_ran = false;
  guint source = g_timeout_add(50, [](gpointer p) -> gboolean {
    *static_cast<bool*>(p) = true;
    return G_SOURCE_REMOVE;
  }, &loop_ran);
  auto start = clock_type::now();
  tool::handle<data> d = get(0xFF);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - start).count();
  EXPECT_TRUE(d->items.is_empty());
  EXPECT_GE(took, 1900);
  EXPECT_LT(took, 3000);
  EXPECT_FALSE(loop_ran);
  if (!loop_ran) g_source_remove(source);
  XCloseDisplay(silent);
}

}  // namespace
