// File and folder dialogs through the chooser hook, headless: what each kind asks the chooser for
// (folder, proposed name, filters, multiple selection, overwrite confirmation) and what comes back
// (full paths, the default extension, nothing on cancel, names that are not UTF-8 left out).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mswin/window_debug_output.h"
#include "pal/window/file_dialogs.h"
#include "tests/mswin/window_fixture.h"
#include "tool/utf8.h"

namespace {

using namespace window_test;

std::string narrow(const tool::wstring& s) {
  tool::string u = tool::to_utf8(s.view());
  return std::string(u.view().start, u.view().length);
}

std::vector<std::string> narrow(const tool::array<tool::wstring>& list) {
  std::vector<std::string> out;
  for (const tool::wstring& s : list) out.push_back(narrow(s));
  return out;
}

std::vector<std::u16string> printed;
void record_output(void*, unsigned, unsigned, const char16_t* text, size_t length) { printed.emplace_back(text, length); }

class file_dialogs : public engine_window {
 protected:
  void SetUp() override {
    engine_window::SetUp();
    pal::set_file_chooser_hook([this](const pal::file_chooser_setup& shown, std::vector<std::string>& chosen) {
      asked.push_back(shown);
      chosen = answer;
      return !cancel;
    });
  }
  void TearDown() override {
    pal::set_file_chooser_hook(nullptr);
    engine_window::TearDown();
  }
  recording_window* window() { return make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP | pal::WS_VISIBLE); }
  std::vector<pal::file_chooser_setup> asked;
  std::vector<std::string> answer;
  bool cancel = false;
};

TEST_F(file_dialogs, EachKindAsksForItsChooserAndAnswersFullPaths) {
  recording_window* w = window();
  struct row {
    int kind;
    pal::chooser_kind chooser;
    bool multiple, overwrite;
    std::vector<std::string> answer, expected;
  };
  const row rows[] = {
      {0, pal::chooser_kind::open, false, false, {"/srv/a.txt"}, {"/srv/a.txt"}},
      {1, pal::chooser_kind::open_many, true, false, {"/srv/a.txt", "/srv/b c.txt", "/srv/d/e"},
       {"/srv/a.txt", "/srv/b c.txt", "/srv/d/e"}},
      {1, pal::chooser_kind::open_many, true, false, {"/srv/only.txt"}, {"/srv/only.txt"}},
      {2, pal::chooser_kind::save, false, true, {"/srv/out.txt"}, {"/srv/out.txt"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.kind);
    asked.clear();
    answer = r.answer;
    auto result = w->open_file_dialog(r.kind, tool::wchars(u"Pick"), tool::wchars(u"/srv/a.txt"), tool::wchars(),
                                      tool::wchars(u"Text|*.txt;*.text|All|*"));
    EXPECT_EQ(narrow(result), r.expected);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, r.chooser);
    EXPECT_EQ(asked[0].select_multiple, r.multiple);
    EXPECT_EQ(asked[0].overwrite_confirmation, r.overwrite);
    EXPECT_EQ(asked[0].title, "Pick");
    EXPECT_EQ(asked[0].owner, w->hwnd());
    ASSERT_EQ(asked[0].filters.size(), 2u);
    EXPECT_EQ(asked[0].filters[0].name, "Text");
    EXPECT_EQ(asked[0].filters[0].patterns, (std::vector<std::string>{"*.txt", "*.text"}));
    EXPECT_EQ(asked[0].filters[1].patterns, (std::vector<std::string>{"*"}));
  }
  EXPECT_TRUE(w->open_file_dialog(3, {}, {}, {}, {}).is_empty());  // no such kind: no chooser
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(file_dialogs, ThePathGivesTheFolderItOpensInAndTheProposedName) {
  recording_window* w = window();
  std::filesystem::path temp = std::filesystem::temp_directory_path() / ("lx-dialogs-" + std::to_string(getpid()));
  std::filesystem::create_directories(temp / "d");
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(temp);
  struct row {
    const char16_t* path;
    std::string folder, name;
  };
  const row rows[] = {
      {u"d/a.txt", temp.string() + "/d", "a.txt"},  // relative: from the current folder
      {u"/srv/x/y.txt", "/srv/x", "y.txt"},
      {u"/z.txt", "/", "z.txt"},
      {u"d/", temp.string() + "/d", ""},
      {u"name.txt", temp.string() + "/name.txt", "name.txt"},  // no separator: the whole path for both
  };
  answer = {"/srv/chosen"};
  for (const row& r : rows) {
    SCOPED_TRACE(narrow(tool::wstring(r.path)));
    asked.clear();
    w->open_file_dialog(0, {}, tool::wchars(r.path), {}, {});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].folder, r.folder);
    EXPECT_EQ(asked[0].name, r.name);
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(temp);

  // Parts are cut at 260 bytes, never inside a character.
  std::u16string long_name = u"/srv/a" + std::u16string(258, u'\u00E9');  // 260 bytes end mid-character
  asked.clear();
  w->open_file_dialog(0, {}, tool::wchars(long_name.data(), long_name.size()), {}, {});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].name.size(), 259u);
  bool well_formed = false;
  tool::from_utf8(tool::chars(asked[0].name.data(), asked[0].name.size()), &well_formed);
  EXPECT_TRUE(well_formed);
}

TEST_F(file_dialogs, CancelAnswersNothingAndSavedNamesGetTheDefaultExtension) {
  recording_window* w = window();
  cancel = true;
  answer = {"/srv/ignored.txt"};
  EXPECT_TRUE(w->open_file_dialog(1, {}, {}, {}, {}).is_empty());
  EXPECT_TRUE(w->open_file_dialog(2, {}, {}, tool::wchars(u"txt"), {}).is_empty());
  cancel = false;
  struct row {
    int kind;
    std::string chosen;
    const char16_t* extension;
    std::string expected;
  };
  const row rows[] = {
      {2, "/srv/report", u"txt", "/srv/report.txt"},
      {2, "/srv/report", u".csv", "/srv/report.csv"},
      {2, "/srv/report.md", u"txt", "/srv/report.md"},
      {2, "/srv/v1.2/report", u"txt", "/srv/v1.2/report.txt"},  // a dot in a folder is no extension
      {2, "/srv/report", u"", "/srv/report"},
      {0, "/srv/report", u"txt", "/srv/report"},  // only saved names
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.expected);
    answer = {r.chosen};
    EXPECT_EQ(narrow(w->open_file_dialog(r.kind, {}, {}, tool::wchars(r.extension), {})),
              std::vector<std::string>{r.expected});
  }
}

TEST_F(file_dialogs, NamesThatAreNotUtf8AreLeftOutWithADiagnostic) {
  recording_window* w = window();
  mswin::install_debug_output(w, record_output, nullptr);
  printed.clear();
  answer = {"/srv/ok.txt", "/srv/bad\xff\xfe.txt", "/srv/caf\xc3\xa9.txt"};
  EXPECT_EQ(narrow(w->open_file_dialog(1, {}, {}, {}, {})),
            (std::vector<std::string>{"/srv/ok.txt", "/srv/caf\xc3\xa9.txt"}));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NE(printed[0].find(u"not valid UTF-8"), std::u16string::npos);
  answer = {"/srv/bad\xff"};
  EXPECT_TRUE(w->open_file_dialog(0, {}, {}, {}, {}).is_empty());
  mswin::install_debug_output(w, nullptr, nullptr);
}

TEST_F(file_dialogs, TheFolderDialogStartsAtThePathAndReplacesIt) {
  recording_window* w = window();
  tool::wstring path(u"/srv/start/");
  answer = {"/srv/picked"};
  EXPECT_TRUE(w->folder_dialog(tool::wchars(u"Folder"), path));
  EXPECT_EQ(narrow(path), "/srv/picked");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, pal::chooser_kind::folder);
  EXPECT_EQ(asked[0].folder, "/srv/start");
  EXPECT_EQ(asked[0].title, "Folder");
  cancel = true;
  EXPECT_FALSE(w->folder_dialog({}, path));
  EXPECT_EQ(narrow(path), "/srv/picked");
}

TEST_F(file_dialogs, WithoutAHookOrADisplayEveryChooserIsCancelled) {
  recording_window* w = window();
  pal::set_file_chooser_hook(nullptr);
  EXPECT_TRUE(w->open_file_dialog(0, {}, {}, {}, {}).is_empty());
  tool::wstring path(u"/srv");
  EXPECT_FALSE(w->folder_dialog({}, path));
}

}  // namespace
