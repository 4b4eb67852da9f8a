// Drag and drop with another program on a real X server (run through scripts/with-display): the
// GTK peer in tests/peers drops a file list with a web address on an engine window (the file
// only), drops data past the block limit (that format refused, with a diagnostic), and receives
// text/plain, text/html and text/uri-list from a drag the engine starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "html/view/clipboard_data.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/clipboard_blocks.h"
#include "pal/window/drag_drop.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tests/mswin/debug_capture.h"
#include "tests/mswin/display/open_engine_window.h"
#include "tests/pal/display/display_pump.h"
#include "tool/utf8.h"

extern char** environ;

namespace {

using point = gool::geom::point_t<int>;

// An engine window whose view accepts every drag and keeps what was dropped.
class dnd_window : public mswin::window {
 public:
  using mswin::window::window;
  int entered = 0, overs = 0;
  tool::handle<html::clipboard::data> dropped;
  uint32_t drop_effect = 0;
  bool on_drag_enter(uint32_t*, html::clipboard::data*, point, html::element*) override { return ++entered, true; }
  bool on_drag_over(uint32_t*, html::clipboard::data*, point, html::element*) override { return ++overs, true; }
  bool on_drop(uint32_t* effect, html::clipboard::data* d, point, html::element*) override {
    dropped = d, drop_effect = *effect;
    return true;
  }
};

tool::handle<dnd_window> open_at(int x, int y) {
  return display_test::open_engine_window<dnd_window>(x, y, 200, 200, "<html><body>x</body></html>");
}

void close(dnd_window* w) {
  pal::destroy_window(w->hwnd());
}

// The peer program, its standard output read line by line while the engine's loop runs.
class peer {
 public:
  explicit peer(std::vector<std::string> args) {
    args.insert(args.begin(), DND_PEER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fd = fds[0];
  }
  ~peer() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    if (fd >= 0) ::close(fd);
  }

  // The lines printed so far.
  const std::vector<std::string>& lines() {
    char buffer[65536];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      printed.push_back(pending.substr(0, end));
    return printed;
  }
  // The first line starting with `prefix`, empty while there is none.
  std::string line(const std::string& prefix) {
    for (const std::string& l : lines())
      if (l.rfind(prefix, 0) == 0) return l;
    return {};
  }
  bool wait_for(const std::string& prefix) {
    return display_test::pump_until([&] { return !line(prefix).empty(); });
  }

 private:
  pid_t pid = -1;
  int fd = -1;
  std::string pending;
  std::vector<std::string> printed;
};

std::string narrow(const tool::wstring& s) { return std::string(tool::to_utf8(s.view()).c_str()); }

class drag_drop_peer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_STREQ(pal::window_driver_name(), "gtk"); }
};

// The peer's window is at (100, 200), the engine's at (500, 200); the pointer presses on the peer,
// moves over the engine's window until `ready` holds, then releases there.
TEST_F(drag_drop_peer, PeerDropsOnEngine) {
  const std::string big = std::to_string(pal::max_offered_block + 1);
  struct row {
    const char* name;
    std::vector<std::string> offers;
    bool accepted;                       // the view saw the drag, and the drop happened
    std::vector<std::string> files;      // the dropped file item's entries
    const char* text;                    // the dropped text, or null for none
    const char* diagnostic;              // printed for the refused block, or null
  };
  const row rows[] = {
      {"a file and a web address: the file only",
       {"text/uri-list=# a comment\r\nfile:///tmp/dnd%20peer/a%20b.txt\r\nhttp://example.com/page\r\n"},
       true, {"file:///tmp/dnd%20peer/a%20b.txt"}, nullptr, nullptr},
      {"oversized markup beside small text: the text only",
       {"text/html#" + big, "text/plain=small"}, true, {}, "small", "\"text/html\""},
      {"oversized text alone: the drag is refused", {"text/plain#" + big}, false, {}, nullptr, "\"text/plain\""},
  };
  tool::handle<dnd_window> to = open_at(500, 200);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mswin_test::debug_capture seen;
    to->entered = to->overs = 0, to->dropped = nullptr;
    std::vector<std::string> args = {"source", "100", "200"};
    args.insert(args.end(), r.offers.begin(), r.offers.end());
    peer source(args);
    ASSERT_TRUE(source.wait_for("ready"));
    display_test::fake_motion(175, 275);
    display_test::pump_until([] { return false; }, 100);
    display_test::fake_button(1, true);
    // The engine answers no action until every offered target arrived, then the view decides.
    auto ready = [&] { return r.accepted ? to->overs > 0 : seen.text.find(r.diagnostic) != std::string::npos; };
    int step = 0;
    bool got = display_test::pump_until([&] {
      if (ready()) return true;
      display_test::fake_motion(590 + step % 2 * 10, 300), ++step;
      display_test::pump_until([] { return false; }, 50);
      return false;
    });
    EXPECT_TRUE(got);
    display_test::fake_motion(600, 305);
    display_test::pump_until([] { return false; }, 50);
    display_test::fake_button(1, false);
    EXPECT_TRUE(display_test::pump_until([&] { return !source.line("end").empty() || !source.line("failed").empty(); }));
    if (r.diagnostic) {
      EXPECT_NE(seen.text.find(r.diagnostic), std::string::npos) << seen.text;
    }
    if (!r.accepted) {
      EXPECT_EQ(to->entered, 0);
      EXPECT_EQ(to->dropped, nullptr) << (to->dropped ? to->dropped->items.size() : 0) << seen.text;
      EXPECT_NE(source.line("failed"), "") << source.line("end");
      continue;
    }
    EXPECT_EQ(source.line("end"), "end copy");
    ASSERT_TRUE(to->dropped);
    EXPECT_EQ(to->drop_effect, pal::DROPEFFECT_COPY);
    EXPECT_EQ(to->dropped->get_html_item(), nullptr);
    html::clipboard::file_item* files = to->dropped->get_file_item();
    ASSERT_EQ(files != nullptr, !r.files.empty());
    std::vector<std::string> got_files;
    if (files)
      for (const tool::wstring& f : files->files) got_files.push_back(narrow(f));
    EXPECT_EQ(got_files, r.files);
    html::clipboard::text_item* text = to->dropped->get_text_item();
    ASSERT_EQ(text != nullptr, r.text != nullptr);
    if (text) {
      EXPECT_EQ(narrow(text->text), r.text);
    }
    EXPECT_EQ(to->dropped->items.size(), 1u);
  }
  close(to.ptr());
}

struct plan {
  peer* target;
  int step = 0;
  bool released = false;
};

// Moves the pointer over the peer until it reports the drag (at most 100 steps), then releases.
gboolean drive(gpointer p) {
  auto* s = static_cast<plan*>(p);
  if (!s->target->line("over").empty() || s->step >= 100) {
    display_test::fake_button(1, false);
    s->released = true;
    return G_SOURCE_REMOVE;
  }
  display_test::fake_motion(s->step == 0 ? 340 : 670 + s->step % 2 * 10, 275);
  ++s->step;
  return G_SOURCE_CONTINUE;
}

TEST_F(drag_drop_peer, EngineDropsOnPeer) {
  tool::handle<dnd_window> from = open_at(200, 200);
  peer target({"target", "600", "200"});
  ASSERT_TRUE(target.wait_for("ready"));
  display_test::fake_motion(300, 300);
  display_test::fake_button(1, true);
  display_test::pump_until([] { return false; }, 200);
  plan s{&target};
  guint source_id = g_timeout_add(100, drive, &s);
  tool::handle<html::clipboard::data> d(new html::clipboard::data());
  d->set_item(new html::clipboard::text_item(u"h\u00e9llo"));
  tool::handle<html::clipboard::html_item> h(new html::clipboard::html_item());
  h->html = tool::string("<b>x</b>");
  d->set_item(h.ptr());
  d->set_item(new html::clipboard::file_item(tool::array<tool::wstring>{tool::wstring(u"/tmp/a b"), tool::wstring(u"/c")}));
  uint32_t modes = pal::DROPEFFECT_COPY;
  EXPECT_TRUE(from->do_drag(d, modes, nullptr, nullptr, {0, 0}));
  if (!s.released) g_source_remove(source_id), display_test::fake_button(1, false);
  EXPECT_EQ(modes, pal::DROPEFFECT_COPY);
  EXPECT_TRUE(target.wait_for("done"));
  EXPECT_EQ(target.line("text/plain"), "text/plain h\\xc3\\xa9llo");
  EXPECT_EQ(target.line("text/html"), "text/html <b>x</b>");
  EXPECT_EQ(target.line("text/uri-list"), "text/uri-list file:///tmp/a%20b\\x0d\\x0afile:///c\\x0d\\x0a");
  close(from.ptr());
}

}  // namespace
