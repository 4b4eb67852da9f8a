// The runner in process, over headless windows: "res:" names, the appended parts of a file, the
// document chosen at start-up, the URLs its host callback serves, its script object and
// assembleExe, and the wrapper classes' group table and reference counts.
#include "lunex/runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/include/velkin_window.hpp"
#include "lunex/lunex_window.h"
#include "tool/archive_writer.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += char(c);
  return out;
}

// A temporary folder removed at the end of the test.
struct temp_folder {
  fs::path path;
  temp_folder() {
    char templ[] = "/tmp/lunex-test-XXXXXX";
    path = mkdtemp(templ);
  }
  ~temp_folder() { fs::remove_all(path); }
  std::u16string u16(const std::string& name = "") const {
    std::string s = (name.empty() ? path : path / name).string();
    return std::u16string(s.begin(), s.end());
  }
};

TEST(ResNames, TypeFromTheExtensionHtmlForHtmHtmlOrNone) {
  const struct {
    std::u16string name;
    const char* item;  // null: the name is refused
  } cases[] = {
      {u"about.png", "png/about"},
      {u"page.html", "html/page"},
      {u"page.HTM", "html/page"},
      {u"page", "html/page"},
      {u"res:page.Html", "html/page"},
      {u"//img.pic.gif", "gif/img.pic"},
      {u"", nullptr},
      {u"res:", nullptr},
      {std::u16string(259, u'a'), ""},
      {std::u16string(260, u'a'), nullptr},
  };
  for (const auto& c : cases) {
    std::u16string item;
    const bool ok = lunex::res_item_name(c.name, item);
    EXPECT_EQ(ok, c.item != nullptr) << narrow(c.name).substr(0, 20);
    if (ok && *c.item) {
      EXPECT_EQ(narrow(item), c.item);
    }
  }
  std::u16string item;
  ASSERT_TRUE(lunex::res_item_name(std::u16string(259, u'a'), item));
  EXPECT_EQ(item, u"html/" + std::u16string(259, u'a'));
}

// The executable part and the application archive found in a file's bytes.
TEST(Overlay, TrailerCountsOnlyWhenItsLengthFits) {
  auto trailer = [](std::vector<uint8_t> v, uint32_t length) {
    for (uint32_t x : {length, 0x0000AFEDu})
      for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
    return v;
  };
  const std::vector<uint8_t> image = bytes_of("ELF-IMAGE"), archive = bytes_of("ARCHIVE");
  std::vector<uint8_t> packed = image;
  packed.insert(packed.end(), archive.begin(), archive.end());
  packed = trailer(packed, uint32_t(archive.size()));
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    uint64_t archive_length;  // 0: no archive
  } cases[] = {
      {"no trailer", image, 0},
      {"tag alone, 4 bytes", {0xED, 0xAF, 0x00, 0x00}, 0},
      {"7 bytes ending in the tag", {1, 2, 3, 0xED, 0xAF, 0x00, 0x00}, 0},
      {"L = size - 8", trailer(bytes_of("abcd"), 4), 4},
      {"L = size - 7", trailer(bytes_of("abcd"), 5), 0},
      {"packed runner", packed, archive.size()},
  };
  for (const auto& c : cases) {
    lunex::exe_overlay o = lunex::overlay_of(c.file.data(), c.file.size());
    EXPECT_EQ(o.archive_length, c.archive_length) << c.what;
    if (c.archive_length) {
      EXPECT_EQ(o.archive + o.archive_length + 8, c.file.data() + c.file.size()) << c.what;
      EXPECT_EQ(o.executable_length, c.file.size() - 8 - c.archive_length) << c.what;
    } else {
      EXPECT_EQ(o.archive, nullptr) << c.what;
      EXPECT_EQ(o.executable_length, c.file.size()) << c.what;
    }
  }
  lunex::exe_overlay own;
  EXPECT_TRUE(lunex::read_exe_overlay(own));
  EXPECT_GT(own.image_length, 0u);
}

TEST(ChooseDocument, NamesBesideTheExecutableInOrderFoldersSkipped) {
  temp_folder f;
  const std::u16string folder = f.u16() + u"/";
  EXPECT_EQ(lunex::choose_document({}, folder), u"");
  fs::create_directory(f.path / "index.htm");  // a folder of a page's name is no page
  EXPECT_EQ(lunex::choose_document({}, folder), u"");
  write_file(f.path / "index.html", "x");
  EXPECT_EQ(lunex::choose_document({}, folder), f.u16("index.html"));
  write_file(f.path / "main.htm", "x");
  EXPECT_EQ(lunex::choose_document({}, folder), f.u16("main.htm"));
  write_file(f.path / "lunex.zip", "x");
  EXPECT_EQ(lunex::choose_document({}, folder), f.u16("lunex.zip"));
}

TEST(ChooseDocument, FirstArgumentOnlyAnExistingHtmOrHtmlFile) {
  temp_folder f;
  write_file(f.path / "page.html", "x");
  write_file(f.path / "page.htm", "x");
  write_file(f.path / "PAGE.HTM", "x");
  write_file(f.path / "page.txt", "x");
  fs::create_directory(f.path / "dir.html");
  const std::u16string none;
  EXPECT_EQ(lunex::choose_document({f.u16("page.html"), f.u16("page.htm")}, none), f.u16("page.html"));
  EXPECT_EQ(lunex::choose_document({f.u16("page.htm")}, none), f.u16("page.htm"));
  EXPECT_EQ(lunex::choose_document({f.u16("PAGE.HTM")}, none), none);  // patterns are case-sensitive
  EXPECT_EQ(lunex::choose_document({f.u16("missing.html")}, none), none);
  EXPECT_EQ(lunex::choose_document({f.u16("page.txt")}, none), none);
  EXPECT_EQ(lunex::choose_document({f.u16("dir.html")}, none), none);
  // A relative path is taken from the current folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(f.path);
  EXPECT_EQ(lunex::choose_document({u"page.html"}, none), f.u16("page.html"));
  fs::current_path(cwd);
}

// ---- The runner's window object

const VelkinApi* table() { return Velkin::api(); }

std::u16string string_of(const VALUE& v) {
  const VWCHAR* chars = nullptr;
  uint32_t n = 0;
  if (table()->value_string_data(&v, &chars, &n) != 0) return u"<not a string>";
  return std::u16string(chars, n);
}

void collect(const VWCHAR* s, uint32_t n, void* param) { static_cast<std::u16string*>(param)->assign(s, n); }

class RunnerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table()->set_option(nullptr, 8, 15));
    window = new lunex::lunex();
    window->asset_add_ref();  // the test's own, so that the object outlives the window
    hwnd = window->get_hwnd();
    ASSERT_NE(hwnd, nullptr);
    lunex::argument_list() = {u"/opt/app/lunex", u"first", u"zweite Ärgument"};
    // Attached, the handler's reference goes when the window does.
    window->attach_window_callbacks();
  }
  void TearDown() override {
    lunex::close_app_archive();
    if (hwnd) table()->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
    // The main window's end posted the quit message: the loop takes it.
    EXPECT_EQ(VelkinRunMessageLoop(), 0);
    window->asset_release();
  }
  void open_archive(std::vector<tool::archive_entry> items) {
    std::string error;
    ASSERT_TRUE(tool::build_archive(std::move(items), archive, error)) << error;
    ASSERT_TRUE(lunex::open_app_archive(archive.data(), uint32_t(archive.size())));
  }
  std::u16string root_text() {
    HELEMENT root = nullptr;
    if (table()->get_root_element(hwnd, &root) != 0 || !root) return u"<no root>";
    std::u16string text;
    table()->get_element_text(root, &collect, &text);
    return text;
  }
  uint32_t load_data(const std::u16string& url) {
    VELKIN_LOAD_DATA_NOTIFICATION n{};
    n.code = VELKIN_LOAD_DATA;
    n.hwnd = hwnd;
    n.uri = url.c_str();
    return Velkin::window::route_host_notification(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&n),
                                                   static_cast<Velkin::window*>(window));
  }
  // Evaluates script text in the window's document; the result's text form.
  std::u16string eval(const std::u16string& script) {
    VALUE r;
    table()->value_init(&r);
    if (!table()->eval(hwnd, script.c_str(), uint32_t(script.size()), &r)) return u"<failed>";
    table()->value_to_string(&r, 0);
    std::u16string text = string_of(r);
    table()->value_clear(&r);
    return text;
  }
  void load_page() {
    static const char page[] = "<html><body>page</body></html>";
    ASSERT_TRUE(
        table()->load_html(hwnd, reinterpret_cast<const uint8_t*>(page), sizeof page - 1, u"file:///tmp/page.htm"));
  }

  lunex::lunex* window = nullptr;
  HWINDOW hwnd = nullptr;
  std::vector<uint8_t> archive;
};

TEST_F(RunnerWindow, ServesTheArchiveUnderThisApp) {
  open_archive({{u"index.htm", bytes_of("<html><body>index page</body></html>")},
                {u"sub/main.htm", bytes_of("<html><body>main page</body></html>")}});
  window->attach_window_callbacks();  // a second time changes nothing
  ASSERT_TRUE(table()->load_file(hwnd, u"this://app/index.htm"));
  EXPECT_EQ(root_text(), u"index page");
  ASSERT_TRUE(table()->load_file(hwnd, u"this://app/sub/main.htm"));
  EXPECT_EQ(root_text(), u"main page");
  // A second "//" after the prefix is skipped.
  ASSERT_TRUE(table()->load_file(hwnd, u"this://app///index.htm"));
  EXPECT_EQ(root_text(), u"index page");
  EXPECT_FALSE(table()->load_file(hwnd, u"this://app/missing.htm"));
}

TEST_F(RunnerWindow, AnswersByScheme) {
  EXPECT_EQ(load_data(u"this://app/index.htm"), uint32_t(LOAD_DISCARD));  // no archive yet
  open_archive({{u"index.htm", bytes_of("<p>x</p>")}});
  EXPECT_EQ(load_data(u"this://app/index.htm"), uint32_t(LOAD_OK));
  EXPECT_EQ(load_data(u"this://app///index.htm"), uint32_t(LOAD_OK));
  EXPECT_EQ(load_data(u"this://app/nothing.htm"), uint32_t(LOAD_DISCARD));
  // The test program carries no resources: every "res:" name is settled empty.
  EXPECT_EQ(load_data(u"res:page.html"), uint32_t(LOAD_DISCARD));
  EXPECT_EQ(load_data(u"res:" + std::u16string(300, u'n') + u".png"), uint32_t(LOAD_DISCARD));
  // Anything else the engine loads itself.
  EXPECT_EQ(load_data(u"file:///tmp/page.htm"), uint32_t(LOAD_OK));
  EXPECT_EQ(load_data(u"https://example.org/"), uint32_t(LOAD_OK));
}

TEST_F(RunnerWindow, AttachBehaviorFindsNothingInTheEmptyList) {
  VELKIN_ATTACH_BEHAVIOR_NOTIFICATION n{};
  n.code = VELKIN_ATTACH_BEHAVIOR;
  n.behavior_name = "any-behavior";
  EXPECT_EQ(Velkin::window::route_host_notification(reinterpret_cast<VELKIN_CALLBACK_NOTIFICATION*>(&n),
                                                    static_cast<Velkin::window*>(window)),
            0u);
  EXPECT_EQ(n.element_proc, nullptr);
}

TEST_F(RunnerWindow, ScriptObjectLunex) {
  load_page();
  EXPECT_EQ(eval(u"Asset.typeOf(view.lunex)"), u"lunex");
  EXPECT_EQ(eval(u"view.lunex.argv.length"), u"3");
  EXPECT_EQ(eval(u"view.lunex.argv[0] + '|' + view.lunex.argv[2]"), u"/opt/app/lunex|zweite Ärgument");
  // argv is read-only: a write leaves the arguments as they were.
  eval(u"try { view.lunex.argv = 1; } catch (e) {}");
  EXPECT_EQ(eval(u"view.lunex.argv.length"), u"3");
  // Its asset answers the object-model interface name only.
  void* out = nullptr;
  EXPECT_FALSE(window->asset_get_interface("another", &out));
  EXPECT_TRUE(window->asset_get_interface(Velkin::om::asset_interface, &out));
  EXPECT_EQ(out, window->as_asset());
  window->asset_release();
}

TEST_F(RunnerWindow, AssembleExeThroughTheScriptMethod) {
  temp_folder f;
  write_file(f.path / "runner", std::string(4096, 'R'));
  write_file(f.path / "app.var", "ARCHIVE");
  load_page();
  const std::string dir = f.path.string();
  auto call = [&](const std::string& exe, const std::string& out, const std::string& options) {
    std::string s =
        "view.lunex.assembleExe(\"" + exe + "\", \"" + dir + "/app.var\", \"" + out + "\", " + options + ")";
    return eval(std::u16string(s.begin(), s.end()));
  };
  EXPECT_EQ(call(dir + "/missing", dir + "/out1", "undefined"), u"-1");
  EXPECT_EQ(call(dir + "/runner", dir + "/no/such/folder/out", "undefined"), u"-2");
  EXPECT_EQ(call(dir + "/runner", dir + "/out1", "\"text\""), u"1");
  EXPECT_EQ(call(dir + "/runner", dir + "/out2", "{productName: \"App\"}"), u"1");
  const std::string ico = std::string(LX_SOURCE_DIR) + "/lunex/lunex.ico";
  EXPECT_EQ(call(dir + "/runner", dir + "/out3", "{icofile: \"" + ico + "\"}"), u"0");
  struct stat st;
  ASSERT_EQ(stat((f.path / "out3").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_GT(fs::file_size(f.path / "out3"), fs::file_size(f.path / "out1"));  // the icon's images

  // Without file access the method raises the error saving bytes raises, and writes nothing.
  ASSERT_TRUE(table()->set_option(hwnd, 8, 0));
  const std::u16string raised =
      eval(u"try { view.lunex.assembleExe(\"" + f.u16("runner") + u"\", \"" + f.u16("app.var") + u"\", \"" +
           f.u16("out4") + u"\", undefined); 'written' } catch (e) { e.toString() }");
  EXPECT_NE(raised.find(u"operation FILE IO is not available"), std::u16string::npos) << narrow(raised);
  EXPECT_FALSE(fs::exists(f.path / "out4"));
  ASSERT_TRUE(table()->set_option(hwnd, 8, 15));
}

// ---- The wrapper classes

// A window whose operations are counted and whose end is recorded.
struct probe_window : Velkin::window {
  explicit probe_window(int* ends) : Velkin::window(SW_TITLEBAR | SW_CONTROLS, RECT{0, 0, 0, 0}), ended(ends) {}
  LRESULT on_window_message(HWINDOW, uint32_t, WPARAM, LPARAM, bool&) override {
    EXPECT_EQ(*ended, 0) << "a message after the object's end";
    ++messages;
    return 0;
  }
  int* ended;
  int messages = 0;

 protected:
  ~probe_window() override { ++*ended; }
};

TEST(WindowWrapper, LastReleaseAfterTheWindowsLastCall) {
  int ends = 0;
  auto* w = new probe_window(&ends);
  const HWINDOW hwnd = w->get_hwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(w->reference_count(), 3);
  table()->set_callback(hwnd, &Velkin::window::route_host_notification, static_cast<Velkin::window*>(w));
  ASSERT_EQ(table()->window_attach_event_handler(hwnd, &Velkin::route_element_event,
                                                 static_cast<Velkin::event_handler*>(w), HANDLE_ALL),
            0);
  static const char page[] = "<html><body>x</body></html>";
  ASSERT_TRUE(table()->load_html(hwnd, reinterpret_cast<const uint8_t*>(page), sizeof page - 1, u"file:///tmp/w.htm"));
  const int before = w->messages;
  table()->proc(hwnd, 0x0005 /* WM_SIZE */, 0, 0);
  EXPECT_GT(w->messages, before);  // the delegate hands messages to the object
  EXPECT_EQ(ends, 0);
  table()->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
  for (int i = 0; i < 20; ++i) VelkinPumpMessages(0);
  EXPECT_EQ(ends, 1);
}

TEST(WindowWrapper, CreationFailedLeavesOnlyTheHandlersReference) {
  int ends = 0;
  struct failing : Velkin::window {
    explicit failing(int* e) : Velkin::window(SW_CHILD, RECT{0, 0, 10, 10}, nullptr), ended(e) {}
    int* ended;
    ~failing() override { ++*ended; }
  };
  auto* w = new failing(&ends);  // a child window needs a parent
  EXPECT_EQ(w->get_hwnd(), nullptr);
  EXPECT_EQ(w->reference_count(), 1);
  INITIALIZATION_PARAMS detached{0};
  EXPECT_EQ(
      Velkin::route_element_event(static_cast<Velkin::event_handler*>(w), nullptr, HANDLE_INITIALIZATION, &detached),
      1u);
  EXPECT_EQ(ends, 1);
}

// The element procedure by event group.
struct counted_handler : Velkin::event_handler {
  counted_handler() : Velkin::event_handler(2) {}
  vom_passport_t* asset_get_passport() override { return &passport; }
  vom_passport_t passport{};
};

TEST(EventHandler, GroupTable) {
  auto* h = new counted_handler();
  void* tag = static_cast<Velkin::event_handler*>(h);
  SUBSCRIPTION_PARAMS sub{0xFFFFFFFFu};
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, uint32_t(SUBSCRIPTIONS_REQUEST), &sub), 1u);
  EXPECT_EQ(sub.mask, 0xFFFFu);
  INITIALIZATION_PARAMS attached{1};
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_INITIALIZATION, &attached), 1u);
  EXPECT_EQ(h->reference_count(), 2);
  ASSET_PARAMS asset{0, 0, nullptr};
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_ASSET, &asset), 1u);
  EXPECT_EQ(asset.result, &h->passport);
  asset = {1, 0, nullptr};
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_ASSET, &asset), 1u);
  EXPECT_EQ(asset.result, h->as_asset());
  asset = {2, 0, nullptr};
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_ASSET, &asset), 0u);
  MOUSE_PARAMS mouse{};
  KEY_PARAMS key{};
  TIMER_PARAMS timer{7};
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_MOUSE, &mouse), 0u);
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_KEY, &key), 0u);
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_TIMER, &timer), 0u);
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_SIZE, nullptr), 0u);
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, 0x4000, nullptr), 0u);  // no such group
  // The asset record forwards to the object; a detach gives back the handler's reference.
  vom_asset_t* a = h->as_asset();
  EXPECT_EQ(a->isa->add_ref(a), 3);
  EXPECT_EQ(a->isa->get_passport(a), &h->passport);
  EXPECT_EQ(a->isa->release(a), 2);
  INITIALIZATION_PARAMS detached{0};
  EXPECT_EQ(Velkin::route_element_event(tag, nullptr, HANDLE_INITIALIZATION, &detached), 1u);
  EXPECT_EQ(h->reference_count(), 1);
  h->asset_release();
}

}  // namespace
