// The packaged client as a new user meets it, on a real X server (run through scripts/with-display):
// `lunex-client` started against a loopback server standing in for its feed service, update
// descriptor, download and picture host, with its settings and a Downloads folder in a temporary
// configuration folder, and a stand-in mail program registered as the desktop's mailto handler.
// The cases run in order over one run of the program, each a step a user takes: the window's
// picture is compared with tests/lunex/client_display/NAME.png (2 per channel, outside the
// rectangles where an animation plays) and the lines the program printed during the step with the
// step's list. A failing comparison writes NAME.actual.png and NAME.diff.png into the working
// folder; LX_UPDATE_PICTURES=1 writes the settled pictures as the new references instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/lunex/client_display/client_feed.h"
#include "tests/lunex/client_display/loopback_server.h"
#include "tests/lunex/hello_display/hello_window.h"

// Xlib's macros (None, Bool, Status) come after every other header.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using hello_window::now_ms;
using hello_window::sleep_ms;

const std::string pictures = LX_SOURCE_DIR "/tests/lunex/client_display/";

// A rectangle of the window, right and bottom excluded.
struct rect {
  int left, top, right, bottom;
};

bool updating_pictures() {
  const char* v = std::getenv("LX_UPDATE_PICTURES");
  return v && std::string(v) == "1";
}

// The search box's blinking caret: it has the focus from the start.
const rect caret = {46, 6, 60, 30};

// Pixels differing by more than 2 in a channel outside `masks` and the caret; -1 for pictures of
// other sizes. `diff` (when given) gets differing pixels in red on a grey copy, the masks in dark
// blue.
long differing(const png_io::picture& a, const png_io::picture& b, std::vector<rect> masks,
               png_io::picture* diff = nullptr) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  masks.push_back(caret);
  if (diff) *diff = a;
  long bad = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      size_t i = size_t(y) * size_t(a.width) + size_t(x);
      bool masked = false;
      for (const rect& m : masks) masked = masked || (x >= m.left && x < m.right && y >= m.top && y < m.bottom);
      bool same = masked;
      if (!masked) {
        same = true;
        for (int shift = 0; shift < 32; shift += 8)
          same = same && std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)) <= 2;
      }
      bad += !same;
      if (diff) {
        uint32_t grey = ((a.pixels[i] >> 8) & 0xFF) / 3 + 0x60;
        diff->pixels[i] = masked ? 0xFF202060u : same ? 0xFF000000u | grey << 16 | grey << 8 | grey : 0xFFFF0000u;
      }
    }
  return bad;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The names in a folder, sorted.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<FILE, int (*)(FILE*)> list(::popen(("ls -A '" + folder + "'").c_str(), "r"), ::pclose);
  char line[4096];
  while (list && std::fgets(line, sizeof line, list.get())) {
    std::string name(line);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    names.push_back(name);
  }
  return names;
}

// Everything one run of the client needs, kept for all the steps.
struct session {
  std::string root, config, data, downloads, opened;
  std::string key;  // the picture host's key: random per run, so that finding it in the output means it was printed
  loopback::server server;
  hello_window::child app;
  Display* display = nullptr;
  unsigned long window = 0;
  size_t consumed = 0;  // output already checked by a step
  std::string feed;     // the feed's JSON

  // The complete lines printed since the last call: at least `count` of them, waiting up to `ms`
  // milliseconds, then `quiet_ms` more for lines that follow.
  std::vector<std::string> new_lines(size_t count, int ms = 10000, int quiet_ms = 400) {
    auto complete = [&] {
      std::vector<std::string> lines;
      size_t at = consumed;
      for (size_t nl; (nl = app.output.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(app.output.substr(at, nl - at));
      return std::make_pair(lines, at);
    };
    const double end = now_ms() + ms;
    while (complete().first.size() < count && now_ms() < end)
      if (!hello_window::read_output(app, 20)) break;
    for (const double quiet = now_ms() + quiet_ms; now_ms() < quiet;)
      if (!hello_window::read_output(app, 20)) break;
    auto [lines, at] = complete();
    consumed = at;
    return lines;
  }

  // Waits for the window to show the reference picture `name` outside `masks`; with
  // LX_UPDATE_PICTURES=1 waits for a settled picture and writes it as the reference.
  ::testing::AssertionResult shows(const std::string& name, const std::vector<rect>& masks = {}, int ms = 10000) {
    png_io::picture shot, reference, previous;
    const std::string file = pictures + name + ".png";
    // A picture that comes again later in the walk is written where it first shows, then compared.
    static std::set<std::string> written;
    if (updating_pictures() && written.insert(name).second) {
      for (const double end = now_ms() + ms; now_ms() < end; sleep_ms(400)) {
        hello_window::read_output(app, 0);
        if (!hello_window::capture_screen(display, window, shot)) continue;
        if (differing(shot, previous, masks) == 0) {
          std::string error;
          if (!png_io::write(file, shot, &error)) return ::testing::AssertionFailure() << error;
          return ::testing::AssertionSuccess() << "wrote " << file;
        }
        previous = shot;
      }
      png_io::write(name + ".unsettled.png", shot);
      return ::testing::AssertionFailure() << name << ": the picture did not settle; wrote " << name
                                           << ".unsettled.png";
    }
    std::string error;
    if (!png_io::read(file, reference, &error)) return ::testing::AssertionFailure() << "no reference: " << error;
    long bad = -1;
    for (const double end = now_ms() + ms; now_ms() < end; sleep_ms(50)) {
      hello_window::read_output(app, 0);
      if (hello_window::capture_screen(display, window, shot) && (bad = differing(shot, reference, masks)) == 0)
        return ::testing::AssertionSuccess();
    }
    png_io::picture diff;
    differing(shot, reference, masks, &diff);
    png_io::write(name + ".actual.png", shot);
    if (bad > 0) png_io::write(name + ".diff.png", diff);
    return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ (size " << shot.width << "x"
                                         << shot.height << ", reference " << reference.width << "x" << reference.height
                                         << "); wrote " << name << ".actual.png";
  }

  // A click, then the pointer parked on an empty stretch at the view's right, so that no hover
  // look or tooltip of the clicked element shows in the pictures that follow.
  void click(int x, int y) {
    hello_window::click(display, window, x, y);
    sleep_ms(50);
    hello_window::move_pointer(display, window, 980, 600);
  }
};

session* s = nullptr;

// Runs once before the first step: folders, settings, the stand-in mail program, the server and
// the client with its window.
void start_session() {
  s = new session;
  char folder[] = "/tmp/lunex_client_display.XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  s->root = folder;
  s->config = s->root + "/config";
  s->data = s->root + "/data";
  s->downloads = s->root + "/home/Downloads";
  s->opened = s->root + "/mail-opened.txt";
  for (const std::string& f : {s->config, s->config + "/lunex-client", s->data, s->data + "/applications",
                               s->root + "/home", s->downloads, s->root + "/served"})
    ASSERT_EQ(::mkdir(f.c_str(), 0700), 0) << f;

  std::random_device random;
  std::mt19937_64 bits(random());
  for (int i = 0; i < 32; ++i) s->key += "0123456789abcdef"[bits() % 16];

  loopback::server& server = s->server;
  ASSERT_TRUE(server.start()) << server.error();
  const std::string base = server.base_url();

  // The desktop's mailto handler: a script that writes the address it is given.
  const std::string handler = s->root + "/mail-standin";
  ASSERT_TRUE(write_file(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + s->opened + "'\n"));
  ::chmod(handler.c_str(), 0700);
  ASSERT_TRUE(write_file(s->data + "/applications/lunex-test-mail.desktop",
                         "[Desktop Entry]\nType=Application\nName=Mail stand-in\nExec=" + handler +
                             " %u\nMimeType=x-scheme-handler/mailto;\nNoDisplay=true\n"));
  ASSERT_TRUE(write_file(s->config + "/mimeapps.list",
                         "[Default Applications]\nx-scheme-handler/mailto=lunex-test-mail.desktop\n"));
  ASSERT_TRUE(write_file(s->config + "/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + s->downloads + "\"\n"));
  ASSERT_TRUE(write_file(s->config + "/lunex-client/settings.json",
                         "{\n  \"feedService\": \"" + base + "\",\n  \"updateDescriptor\": \"" + base +
                             "/update.json\",\n  \"imageHost\": \"" + base + "\",\n  \"imageHostKey\": \"" + s->key +
                             "\"\n}\n"));

  // Three posts, each with a picture the server serves.
  s->feed = client_feed::serve_posts(server, base, s->root + "/served");
  // The first feed answer waits for the first step, so that the loading state shows.
  loopback::response held = loopback::json(s->feed);
  held.hold = true;
  server.route("GET", "/feeds/0", held);

  ::setenv("XDG_CONFIG_HOME", s->config.c_str(), 1);
  ::setenv("XDG_DATA_HOME", s->data.c_str(), 1);
  ::setenv("TZ", "UTC", 1);

  s->display = XOpenDisplay(nullptr);
  ASSERT_NE(s->display, nullptr) << "no X display (run through scripts/with-display)";
  ASSERT_TRUE(hello_window::spawn({LUNEX_CLIENT}, true, s->app)) << LUNEX_CLIENT;
  for (double end = now_ms() + 20000; !s->window && now_ms() < end; sleep_ms(20)) {
    hello_window::read_output(s->app, 0);
    s->window = hello_window::find_window(s->display, CLIENT_CAPTION);
  }
  ASSERT_NE(s->window, 0u) << "no viewable window captioned \"" CLIENT_CAPTION "\"; standard error:\n"
                           << s->app.errors;
}

class client : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_session(); }
  static void TearDownTestSuite() {
    if (!s) return;
    hello_window::kill_child(s->app);
    if (!s->app.errors.empty())
      std::fprintf(stderr, "---- lunex-client's standard error:\n%s----\n", s->app.errors.c_str());
    if (::testing::UnitTest::GetInstance()->failed_test_count() > 0) {
      std::fprintf(stderr, "---- requests the server read (%s):\n",
                   s->server.wait_idle(0) ? "all answered" : "some not answered in full");
      for (const loopback::request& q : s->server.requests())
        std::fprintf(stderr, "%s %s\n", q.method.c_str(), q.target.c_str());
      std::fprintf(stderr, "---- standard output:\n%s----\n", s->app.output.c_str());
    }
    s->server.stop();
    if (s->display) XCloseDisplay(s->display);
    if (!s->root.empty()) std::system(("rm -rf '" + s->root + "'").c_str());
    delete s;
    s = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s && s->window) << "the client did not start";
    ASSERT_GT(s->app.pid, 0) << "the client has ended";
  }
};

}  // namespace

namespace {

using lines = std::vector<std::string>;

// A route change renders the main element's content afresh: the bar and the tooltip go and come
// back with the views.
lines route_change(const std::string& from, const std::string& to) {
  return {"NavigationBar gone", "ProgressTooltip gone", from + " gone", "@ NavigationBar", "@ ProgressTooltip",
          "@ " + to};
}

// The lines of a start: the main component's first navigation renders its content afresh, so the
// bar and the tooltip of its first render may go before they were shown; those lines are dropped.
lines started(lines printed) {
  while (!printed.empty() && (printed[0] == "NavigationBar gone" || printed[0] == "ProgressTooltip gone"))
    printed.erase(printed.begin());
  return printed;
}
const lines start_lines = {"@ NavigationBar", "@ ProgressTooltip", "@ Home"};

// Where the user clicks, in window pixels (measured on the reference pictures).
namespace at {
constexpr int home[] = {313, 20}, messages[] = {397, 20}, services[] = {490, 20}, team[] = {580, 20},
              settings[] = {654, 20}, update_item[] = {654, 92}, minimize[] = {889, 20}, maximize[] = {934, 20},
              close[] = {978, 20};
constexpr int tag_application[] = {161, 69}, second_preview[] = {465, 200}, back[] = {37, 73}, old_link[] = {220, 612},
              first_mail_button[] = {165, 202};
}  // namespace at

void click(const int (&where)[2]) { s->click(where[0], where[1]); }

// The rectangles where animations play: the loading worm, the error cross, the envelope.
const std::vector<rect> loading_animation = {{395, 110, 605, 262}};
const std::vector<rect> messages_animation = {{395, 110, 605, 262}};

TEST_F(client, home_shows_loading_then_three_previews) {
  EXPECT_EQ(started(s->new_lines(3)), start_lines);
  ASSERT_TRUE(s->server.wait_for("GET", "/feeds/0", 1, 10000)) << "the feed was not asked for";
  EXPECT_TRUE(s->shows("home_loading", loading_animation));
  s->server.release("GET", "/feeds/0");
  EXPECT_TRUE(s->shows("home_feed"));
  // Each preview's picture came from the server.
  for (const char* picture : {"/images/harbour.png", "/images/office.png", "/images/release.png"})
    EXPECT_TRUE(s->server.wait_for("GET", picture, 1, 5000)) << picture;
  s->server.route("GET", "/feeds/0", loopback::json(s->feed));
}

TEST_F(client, a_tag_click_marks_that_tag) {
  click(at::tag_application);
  EXPECT_TRUE(s->shows("home_tag"));
  EXPECT_EQ(s->new_lines(0), lines{});
}

TEST_F(client, a_preview_opens_the_post_and_back_returns_home) {
  click(at::second_preview);
  EXPECT_EQ(s->new_lines(6), route_change("Home", "FeedViewer"));
  EXPECT_TRUE(s->shows("feedviewer"));
  click(at::back);
  EXPECT_EQ(s->new_lines(6), route_change("FeedViewer", "Home"));
  EXPECT_TRUE(s->shows("home_feed"));
}

TEST_F(client, a_link_to_an_unknown_route_shows_home) {
  click(at::second_preview);
  EXPECT_EQ(s->new_lines(6), route_change("Home", "FeedViewer"));
  EXPECT_TRUE(s->shows("feedviewer"));
  click(at::old_link);  // "/nowhere", inside the post's text
  EXPECT_EQ(s->new_lines(6), route_change("FeedViewer", "Home"));
  EXPECT_TRUE(s->shows("home_feed"));
}

TEST_F(client, team_shows_its_cards_and_mail_reaches_the_desktop_handler) {
  click(at::team);
  EXPECT_EQ(s->new_lines(6), route_change("Home", "About"));
  EXPECT_TRUE(s->shows("team"));
  click(at::first_mail_button);
  std::string opened;
  for (const double end = now_ms() + 10000; opened.empty() && now_ms() < end; sleep_ms(50)) opened = read_file(s->opened);
  EXPECT_EQ(opened.rfind("mailto:", 0), 0u) << "the stand-in mail program got \"" << opened << "\"";
  EXPECT_NE(opened.find("@example.com"), std::string::npos) << opened;
}

TEST_F(client, messages_services_and_home_again) {
  click(at::messages);
  EXPECT_EQ(s->new_lines(6), route_change("About", "Messages"));
  EXPECT_TRUE(s->shows("messages", messages_animation));
  click(at::services);
  EXPECT_EQ(s->new_lines(6), route_change("Messages", "Services"));
  EXPECT_TRUE(s->shows("services"));
  click(at::home);  // "/index" shows Home
  EXPECT_EQ(s->new_lines(6), route_change("Services", "Home"));
  EXPECT_TRUE(s->shows("home_feed"));
}

// The update descriptor the server answers.
void describe_update(int version, const std::string& file_name) {
  s->server.route("GET", "/update.json",
                  loopback::json("{\"version\": " + std::to_string(version) + ", \"link\": \"" + s->server.base_url() +
                                 "/download/lunex-client-2.bin\", \"fileName\": \"" + file_name + "\"}"));
}

// A fresh document on Home: the Settings menu shows as new only in a fresh document (on its second
// use in one document it comes without its padding, a focus frame round "Update"; an open fault of
// the window layer).
void fresh_home_page() {
  hello_window::key(s->display, XK_F5);
  // The document goes as a whole: only the bar and the tooltip say they are gone, then it starts.
  EXPECT_EQ(started(s->new_lines(5)), start_lines);
  EXPECT_TRUE(s->shows("home_feed"));
}

void check_for_update() {
  click(at::settings);
  EXPECT_TRUE(s->shows("settings_menu"));
  click(at::update_item);
  EXPECT_EQ(s->new_lines(1), lines{"Checking for update"});
}

TEST_F(client, an_update_check_finding_the_same_version_downloads_nothing) {
  fresh_home_page();
  describe_update(1, "lunex-client-2.bin");
  check_for_update();
  EXPECT_TRUE(s->shows("update_latest"));
  EXPECT_EQ(s->server.requests("GET", "/update.json").size(), 1u);
  EXPECT_TRUE(s->shows("home_feed", {}, 8000)) << "the message goes after 4 s, Home as it was";
  EXPECT_TRUE(s->server.requests("GET", "/download/lunex-client-2.bin").empty());
  EXPECT_EQ(folder_names(s->downloads), lines{});
}

TEST_F(client, a_newer_version_downloads_into_the_downloads_folder) {
  std::string file(300000, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = char(i * 7 + i / 251);
  loopback::response download;
  download.content_type = "application/octet-stream";
  download.body = file;
  download.hold = true;
  download.hold_after = file.size() / 2;
  s->server.route("GET", "/download/lunex-client-2.bin", download);
  describe_update(2, "lunex-client-2.bin");
  fresh_home_page();
  check_for_update();
  ASSERT_TRUE(s->server.wait_for("GET", "/download/lunex-client-2.bin", 1, 10000));
  EXPECT_TRUE(s->shows("update_progress")) << "half the file came: the bar shows half";
  s->server.release("GET", "/download/lunex-client-2.bin");
  EXPECT_TRUE(s->shows("update_done"));
  EXPECT_EQ(folder_names(s->downloads), lines{"lunex-client-2.bin"});
  EXPECT_TRUE(read_file(s->downloads + "/lunex-client-2.bin") == file) << "the stored file differs from the served one";
  struct stat st;
  EXPECT_TRUE(::stat((s->downloads + "/lunex-client-2.bin").c_str(), &st) == 0 && (st.st_mode & 0111) == 0)
      << "the download is stored, not made a program";
  EXPECT_TRUE(s->shows("home_feed", {}, 8000)) << "the message goes after 4 s, Home as it was";
}

TEST_F(client, a_file_name_that_leaves_the_downloads_folder_writes_nothing) {
  s->server.route("GET", "/download/lunex-client-2.bin", loopback::json("{}"));
  for (const char* name : {"../x", ".."}) {
    SCOPED_TRACE(name);
    describe_update(2, name);
    fresh_home_page();
    check_for_update();
    EXPECT_TRUE(s->shows("update_bad_name"));  // the error text stays: only news hide
  }
  EXPECT_EQ(folder_names(s->downloads), lines{"lunex-client-2.bin"});
  EXPECT_EQ(folder_names(s->root + "/home"), lines{"Downloads"});
  EXPECT_FALSE(exists(s->root + "/home/x"));
}

// F5 after the update steps: the document loads anew, on Home.
TEST_F(client, f5_reloads_the_document) {
  size_t asked = s->server.requests("GET", "/feeds/0").size();
  hello_window::key(s->display, XK_F5);
  EXPECT_EQ(started(s->new_lines(5)), start_lines);
  EXPECT_TRUE(s->server.wait_for("GET", "/feeds/0", asked + 1, 5000));
  EXPECT_TRUE(s->shows("home_feed"));
}

TEST_F(client, a_failed_feed_shows_the_error_animation) {
  s->server.route("GET", "/feeds/0", loopback::json("{\"error\": \"down\"}", 500));
  click(at::services);
  EXPECT_EQ(s->new_lines(6), route_change("Home", "Services"));
  click(at::home);
  EXPECT_EQ(s->new_lines(6), route_change("Services", "Home"));
  EXPECT_TRUE(s->shows("home_error", loading_animation));
  // The service back: Home shows the feed again once it is opened anew.
  s->server.route("GET", "/feeds/0", loopback::json(s->feed));
  click(at::services);
  EXPECT_EQ(s->new_lines(6), route_change("Home", "Services"));
  click(at::home);
  EXPECT_EQ(s->new_lines(6), route_change("Services", "Home"));
  EXPECT_TRUE(s->shows("home_feed"));
}

TEST_F(client, maximise_and_restore) {
  hello_window::window_state state;
  const hello_window::window_state before = hello_window::state_of(s->display, s->window);
  click(at::maximize);
  EXPECT_TRUE(hello_window::state_becomes(
      s->display, s->window, [](const hello_window::window_state& w) { return w.maximized && w.width > 1000; }, 5000,
      state));
  EXPECT_TRUE(s->shows("maximized"));
  // The window buttons keep to the right edge: the maximise button is as far from it as before.
  s->click(state.width - (before.width - at::maximize[0]), at::maximize[1]);
  EXPECT_TRUE(hello_window::state_becomes(
      s->display, s->window,
      [&](const hello_window::window_state& w) {
        return !w.maximized && w.width == before.width && w.height == before.height;
      },
      5000, state))
      << state.width << "x" << state.height;
  EXPECT_TRUE(s->shows("home_feed"));
  EXPECT_EQ(s->new_lines(0, 0, 200), lines{});
}

// Brought back from the task bar, the window paints itself again.
TEST_F(client, minimise_and_restore_from_the_task_bar) {
  hello_window::window_state state;
  click(at::minimize);
  EXPECT_TRUE(hello_window::state_becomes(
      s->display, s->window, [](const hello_window::window_state& w) { return w.iconic && !w.viewable; }, 5000, state));
  hello_window::activate(s->display, s->window);
  EXPECT_TRUE(hello_window::state_becomes(
      s->display, s->window, [](const hello_window::window_state& w) { return !w.iconic && w.viewable; }, 5000, state));
  // The pointer left the button while the window was away: the first move over it takes the hover off.
  hello_window::move_pointer(s->display, s->window, 970, 590);
  hello_window::move_pointer(s->display, s->window, 980, 600);
  EXPECT_TRUE(s->shows("home_feed"));
}

TEST_F(client, the_route_shown_again_updates_without_a_new_view) {
  const size_t asked = s->server.requests("GET", "/feeds/0").size();
  click(at::home);  // "/index" while Home shows: no route change, an update of the main component
  EXPECT_EQ(s->new_lines(0, 0, 800), lines{});
  EXPECT_TRUE(s->shows("home_feed"));
  EXPECT_EQ(s->server.requests("GET", "/feeds/0").size(), asked) << "Home kept its feed: it asks for none";
}

TEST_F(client, close_ends_with_status_0_and_the_key_never_shows) {
  click(at::close);
  int status = 0;
  ASSERT_TRUE(hello_window::wait_exit(s->app, 10000, status)) << "still running 10 s after the close button";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  // Closing tears the window down without taking its views out one by one: no line but a view's
  // own "gone" may come.
  for (const std::string& line : s->new_lines(0, 0, 0))
    EXPECT_TRUE(line.size() > 5 && line.compare(line.size() - 5, 5, " gone") == 0) << line;
  EXPECT_EQ(s->app.output.find(s->key), std::string::npos) << "the picture host's key on standard output";
  EXPECT_EQ(s->app.errors.find(s->key), std::string::npos) << "the picture host's key on standard error";
  for (const char* report : {"Sanitizer", "runtime error:"})
    EXPECT_EQ(s->app.errors.find(report), std::string::npos) << "a sanitizer report on standard error";
}

}  // namespace
