// The application object: the command-line switches, the built-in behaviour names in their order
// and the replacement of earlier factories, the system fonts by name and resolution, fallback
// fonts, the window debug sink and a new application after shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gool/file_icon_list.h"
#include "gool/process_services.h"
#include "gool/resolution.h"
#include "html/view/behavior_makers.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "html/view/offscreen_view.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "mswin/window_debug_output.h"
#include "pal/display.h"
#include "pal/text/font_set.h"

namespace {

std::string narrow(const tool::wstring& w) { return tool::string(w.view()).c_str(); }

void give_switches(std::initializer_list<const char*> args) {
  tool::array<tool::string> list;
  for (const char* a : args) list.push(tool::string(a));
  mswin::set_switches(tool::slice<tool::string>(list.head(), list.size()));
}

// Puts the switches, the backend code, the theming flag and the application back.
struct switches_guard {
  int32_t code = mswin::backend_code();
  bool theming = gool::theming_flag();
  ~switches_guard() {
    give_switches({});
    if (mswin::application* a = mswin::application::instance()) a->shutdown();
    mswin::set_backend_code(code);
    gool::set_theming_flag(theming);
  }
};

TEST(application_switches, WholeTrimmedCaseSensitiveLastWins) {
  switches_guard guard;
  const struct {
    std::initializer_list<const char*> args;
    int32_t code;  // from 3
    bool theming;  // from true
  } cases[] = {
      {{"velkin-gfx=gdi"}, 1, true},
      {{"velkin-gfx=d2d-warp"}, 2, true},
      {{"velkin-gfx=skia"}, 4, true},
      {{"velkin-gfx=skia-opengl"}, 5, true},
      {{"velkin-gfx=gdi", "velkin-gfx=d2d"}, 3, true},
      {{"velkin-gfx=d2d", "other", "velkin-gfx=gdi", "more"}, 1, true},
      {{"  velkin-gfx=gdi \t"}, 1, true},
      {{"VELKIN-GFX=GDI"}, 3, true},
      {{"Velkin-gfx=gdi"}, 3, true},
      {{"--velkin-gfx=gdi"}, 3, true},
      {{"/velkin-gfx=gdi"}, 3, true},
      {{"velkin-gfx=gdi2"}, 3, true},
      {{"velkin-gfx"}, 3, true},
      {{"ux-theming"}, 3, false},
      {{" ux-theming\n", "velkin-gfx=d2d-warp"}, 2, false},
      {{"UX-THEMING"}, 3, true},
      {{"--ux-theming"}, 3, true},
      {{""}, 3, true},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const char* a : c.args) label += std::string("[") + a + "]";
    mswin::set_backend_code(3);
    gool::set_theming_flag(true);
    give_switches(c.args);
    mswin::parse_switches();
    EXPECT_EQ(mswin::backend_code(), c.code) << label;
    EXPECT_EQ(gool::theming_flag(), c.theming) << label;
  }
}

// Codes 4 and 5 lead to GDI+ and stay as chosen; each new application reads the switches again.
TEST(application_switches, ReadAgainForEachApplication) {
  switches_guard guard;
  if (mswin::application* a = mswin::application::instance()) a->shutdown();
  give_switches({"velkin-gfx=skia"});
  mswin::application* skia = mswin::application::instance();
  ASSERT_TRUE(skia);
  EXPECT_TRUE(skia->is_gdiplus());
  EXPECT_EQ(mswin::backend_code(), 4);
  EXPECT_EQ(mswin::application::instance(), skia);
  skia->shutdown();
  give_switches({"velkin-gfx=d2d"});
  mswin::application* d2d = mswin::application::instance();
  ASSERT_TRUE(d2d);
  EXPECT_FALSE(d2d->is_gdiplus());
  EXPECT_EQ(mswin::backend_code(), 3);
}

// The names in their fixed order, typed here.
const char* const expected_names[] = {
    "clickable", "button", "check", "radio", "switch", "label", "toggle", "frame", "history",
    "frame-set", "form", "style-bag", "hyperlink", "htmlarea", "textarea", "edit", "password",
    "select", "select-multiple", "select-checkmarks", "tree", "tree-view", "tree-checkmarks",
    "dropdown-select", "dropdown-multi-select", "file-icon", "shell-icon", "file-thumbnail",
    "calendar", "date", "time", "masked-edit", "slider", "progress", "menu-bar", "menu",
    "popup-menu", "popup-selector", "number", "integer", "decimal", "swipe", "swipe-touch",
    "scroll-bar", "column-resizer", "expandable-list", "collapsible-list", "virtual-list", "layer",
    "sticky-scroll", "marquee", "lottie", "richtext", "plaintext", "output", "video",
    "custom-video", "pager", "page-box", "page-content-box", "reactor", "windowed"};

// Each case runs in a process of its own: the registration happens once per process.
void in_child(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

class test_factory : public html::ctl_factory {
 public:
  using html::ctl_factory::ctl_factory;
  tool::handle<html::ctl> create(html::element*) override { return nullptr; }
};

tool::handle<html::ctl> make_plain(html::element*) { return new html::ctl(); }

TEST(application_behaviors, SixtyTwoNamesInOrderWindowedLast) {
  in_child([] {
    EXPECT_EQ(mswin::idle_message(), 0u);
    ASSERT_TRUE(mswin::application::instance());
    // The child class and its messages are registered with the application.
    EXPECT_NE(mswin::idle_message(), 0u);
    static_assert(std::size(expected_names) == 62);
    for (size_t i = 0; i < std::size(expected_names); ++i) {
      tool::handle<html::ctl_factory> f = html::ctl_factory::at(int(i));
      ASSERT_TRUE(f) << i;
      EXPECT_STREQ(f->name.c_str(), expected_names[i]) << i;
    }
    EXPECT_FALSE(html::ctl_factory::at(62));
    // A second application registers nothing new.
    mswin::application::instance()->shutdown();
    ASSERT_TRUE(mswin::application::instance());
    EXPECT_FALSE(html::ctl_factory::at(62));
  });
}

TEST(application_behaviors, BuiltInsReplaceEarlierFactoriesAndMakeWhatTheirMakerMakes) {
  in_child([] {
    tool::handle<html::ctl_factory> early(new test_factory("reactor"));
    html::ctl_factory::register_factory(early);
    ASSERT_TRUE(mswin::application::instance());
    const int index = html::ctl_factory::find_index("reactor");
    EXPECT_EQ(index, 0);  // replaced in its place
    tool::handle<html::ctl_factory> reactor = html::ctl_factory::at(index);
    ASSERT_TRUE(reactor);
    EXPECT_NE(reactor.ptr(), early.ptr());
    EXPECT_EQ(html::ctl_factory::at(1)->name, tool::string("clickable"));
    // Nothing until the control registers its maker.
    EXPECT_FALSE(reactor->create(nullptr));
    html::set_behavior_maker("reactor", make_plain);
    EXPECT_TRUE(reactor->create(nullptr));
    // A built-in whose maker is taken away makes nothing either.
    html::set_behavior_maker("frame-set", nullptr);
    EXPECT_FALSE(html::ctl_factory::at(html::ctl_factory::find_index("frame-set"))->create(nullptr));
    // The Lottie player's maker is set with the application.
    tool::handle<html::ctl> player = html::ctl_factory::at(html::ctl_factory::find_index("lottie"))->create(nullptr);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name(), tool::chars("lottie"));
    // So are the pager's and its page boxes'.
    for (const char* n : {"pager", "page-box", "page-content-box"})
      EXPECT_TRUE(html::find_behavior_maker(tool::chars(n))) << n;
    html::set_behavior_maker("reactor", nullptr);
    EXPECT_FALSE(reactor->create(nullptr));
  });
}

TEST(application_behaviors, FilePicturesAndWindowedElementsHaveTheirMakers) {
  in_child([] {
    ASSERT_TRUE(mswin::application::instance());
    // The three file picture factories stand in their order, each making its own behaviour.
    const int first = html::ctl_factory::find_index("file-icon");
    ASSERT_GE(first, 0);
    const char* const names[] = {"file-icon", "shell-icon", "file-thumbnail", "windowed"};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(names[i]);
      const int index = html::ctl_factory::find_index(names[i]);
      if (i < 3) {
        EXPECT_EQ(index, first + i);
      }
      tool::handle<html::ctl> made = html::ctl_factory::at(index)->create(nullptr);
      ASSERT_TRUE(made);
      EXPECT_EQ(made->name(), tool::chars(names[i]));
    }
  });
}

TEST(application_shutdown, DestroysTheFiveSharedIconLists) {
  in_child([] {
    ASSERT_TRUE(mswin::application::instance());
    gool::icon::file_icon_list* lists[] = {
        gool::icon::file_icon_list::shared_0(), gool::icon::file_icon_list::shared_1(),
        gool::icon::file_icon_list::shared_2(), gool::icon::file_icon_list::shared_3(),
        gool::icon::file_icon_list::shared_4()};
    for (gool::icon::file_icon_list* l : lists) EXPECT_TRUE(l);
    EXPECT_EQ(gool::icon::file_icon_list::shared_1(), lists[1]);  // made once
    EXPECT_EQ(gool::icon::file_icon_list::shared(5), nullptr);
    const int before = gool::icon::file_icon_list::shared_destroyed.load();
    mswin::application::instance()->shutdown();
    EXPECT_EQ(gool::icon::file_icon_list::shared_destroyed.load(), before + 5);
    // A second shutdown has nothing left to destroy; asked again, a list is made anew.
    ASSERT_TRUE(mswin::application::instance());
    mswin::application::instance()->shutdown();
    EXPECT_EQ(gool::icon::file_icon_list::shared_destroyed.load(), before + 5);
    EXPECT_TRUE(gool::icon::file_icon_list::shared_3());
  });
}

TEST(application_behaviors, ButtonFamilyComesFirstAndAnswersItsNames) {
  in_child([] {
    ASSERT_TRUE(mswin::application::instance());
    struct row {
      const char* name;
      int kind;
    } rows[] = {{"clickable", 4}, {"button", 5}, {"check", 6}, {"radio", 7},
                {"switch", 7},    {"label", 38}, {"toggle", 6}};
    for (size_t i = 0; i < std::size(rows); ++i) {
      EXPECT_EQ(html::ctl_factory::find_index(rows[i].name), int(i)) << rows[i].name;
      tool::handle<html::ctl> made = html::ctl_factory::at(int(i))->create(nullptr);
      ASSERT_TRUE(made) << rows[i].name;
      EXPECT_EQ(made->name(), tool::chars(rows[i].name));
      EXPECT_EQ(made->control_kind(), rows[i].kind) << rows[i].name;
    }
  });
}

TEST(application_behaviors, LookupIsCaseSensitiveAndALaterFactoryTakesTheSlot) {
  in_child([] {
    ASSERT_TRUE(mswin::application::instance());
    EXPECT_EQ(html::ctl_factory::find_index("form"), 10);
    EXPECT_EQ(html::ctl_factory::find_index("Form"), -1);
    EXPECT_EQ(html::ctl_factory::find_index("Form"), -1) << "a lookup adds nothing";
    tool::handle<html::ctl_factory> first = html::ctl_factory::at(10);
    const int32_t held = first->ref_count();
    tool::handle<html::ctl_factory> second(new test_factory("form"));
    html::ctl_factory::register_factory(second);
    EXPECT_EQ(html::ctl_factory::find_index("form"), 10);
    EXPECT_EQ(html::ctl_factory::at(10).ptr(), second.ptr());
    EXPECT_EQ(first->ref_count(), held - 1) << "the registry let go of the first";
    EXPECT_EQ(second->ref_count(), 2);
    html::ctl_factory::register_factory(second);  // the same factory again changes nothing
    EXPECT_EQ(second->ref_count(), 2);
    // Inserting gives the next index to a new name and nothing to a known one.
    EXPECT_EQ(html::ctl_factory::find_index("fresh-name", true), 62);
    EXPECT_EQ(html::ctl_factory::find_index("fresh-name", true), 62);
    EXPECT_FALSE(html::ctl_factory::at(62));
    // Registered, yet it makes nothing, whatever maker the name has.
    html::set_behavior_maker("sticky-scroll", make_plain);
    tool::handle<html::ctl_factory> sticky = html::ctl_factory::at(html::ctl_factory::find_index("sticky-scroll"));
    ASSERT_TRUE(sticky);
    EXPECT_FALSE(sticky->create(nullptr));
    html::set_behavior_maker("sticky-scroll", nullptr);
  });
}

TEST(application_behaviors, PlainTextEditorsComeInOrderAndAnswerTheirNames) {
  in_child([] {
    ASSERT_TRUE(mswin::application::instance());
    struct row {
      const char* name;
      int kind;
    } rows[] = {{"textarea", 11}, {"edit", 2}, {"password", 13}};
    int previous = -1;
    for (const row& r : rows) {
      const int index = html::ctl_factory::find_index(r.name);
      EXPECT_EQ(index, previous < 0 ? index : previous + 1) << r.name << " follows the one before";
      previous = index;
      tool::handle<html::ctl> made = html::ctl_factory::at(index)->create(nullptr);
      ASSERT_TRUE(made) << r.name;
      EXPECT_EQ(made->name(), tool::chars(r.name));
      EXPECT_EQ(made->control_kind(), r.kind) << r.name;
    }
  });
}

// A desktop with a distinct font per kind.
class fonts_display : public pal::display_driver {
 public:
  pal::display_resolution resolution() override { return {96, 96}; }
  uint32_t sys_color(int) override { return 0; }
  pal::ui_font_info ui_font(pal::ui_font_kind kind) override {
    switch (kind) {
      case pal::ui_font_caption: return {"Caption Face", 15, 700, false};
      case pal::ui_font_menu: return {"Menu Face", -13, 400, false};
      case pal::ui_font_status: return {"Status Face", 11, 400, true};
      default: return message;
    }
  }
  pal::ui_font_info message{"Message Face", 12, 400, false};
};

class application_fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::set_display(&desktop);
    resolution.set_pixels_per_inch({96, 96});
    previous = gool::set_current_resolution_provider(&resolution);
  }
  void TearDown() override {
    gool::set_current_resolution_provider(previous);
    pal::set_display(nullptr);
  }
  mswin::application app;
  fonts_display desktop;
  gool::_resolution_provider resolution;
  gool::resolution_provider* previous = nullptr;
};

TEST_F(application_fonts, SystemFontByExactName) {
  const struct {
    const char16_t* name;
    const char* family;
    int size, weight;
    bool italic;
  } cases[] = {
      {u"system", "Message Face", 12, 400, false},
      {u"system-caption", "Caption Face", 15, 700, false},
      {u"system-menu", "Menu Face", 13, 400, false},
      {u"system-status", "Status Face", 11, 400, true},
      {u"System-Caption", "Message Face", 12, 400, false},
      {u"SYSTEM-MENU", "Message Face", 12, 400, false},
      {u"system-caption ", "Message Face", 12, 400, false},
      {u"", "Message Face", 12, 400, false},
      {u"caption", "Message Face", 12, 400, false},
  };
  for (const auto& c : cases) {
    tool::wstring name(c.name);
    int size = 0, weight = 0;
    bool italic = !c.italic;
    ASSERT_TRUE(app.system_font(name, size, weight, italic)) << narrow(tool::wstring(c.name));
    EXPECT_EQ(narrow(name), c.family) << narrow(tool::wstring(c.name));
    EXPECT_EQ(size, c.size) << narrow(tool::wstring(c.name));
    EXPECT_EQ(weight, c.weight) << narrow(tool::wstring(c.name));
    EXPECT_EQ(italic, c.italic) << narrow(tool::wstring(c.name));
  }
}

TEST_F(application_fonts, SizeIsScaledToNinetySixPixelsPerInch) {
  desktop.message = {"Message Face", 9, 400, false};
  resolution.set_pixels_per_inch({144, 144});
  tool::wstring name(u"system");
  int size = 0, weight = 0;
  bool italic = false;
  ASSERT_TRUE(app.system_font(name, size, weight, italic));
  EXPECT_EQ(size, 6);
  desktop.message.pixel_height = -9;  // a height given as a character height
  ASSERT_TRUE(app.system_font(name, size, weight, italic));
  EXPECT_EQ(size, 6);
  desktop.message.pixel_height = 13;  // integer arithmetic: 13 × 96 / 144 = 8.67
  ASSERT_TRUE(app.system_font(name, size, weight, italic));
  EXPECT_EQ(size, 8);
  // No font named: false, the name kept.
  desktop.message.family.clear();
  name = u"system";
  EXPECT_FALSE(app.system_font(name, size, weight, italic));
  EXPECT_EQ(narrow(name), "system");
}

TEST_F(application_fonts, HeadlessUiFontIsFontconfigsSansSerifAtTwelvePixels) {
  pal::set_display(nullptr);
  const int ppi = pal::display().resolution().y;
  resolution.set_pixels_per_inch({ppi, ppi});
  tool::wstring name(u"system-caption");
  int size = 0, weight = 0;
  bool italic = true;
  ASSERT_TRUE(app.system_font(name, size, weight, italic));
  tool::handle<pal::text::font_set> fonts = pal::text::font_set::system();
  ASSERT_TRUE(fonts);
  EXPECT_EQ(narrow(name), fonts->best_family("sans-serif"));
  EXPECT_EQ(size, 12);
  EXPECT_EQ(weight, 400);
  EXPECT_FALSE(italic);
}

TEST_F(application_fonts, FallbackFontsCoverTheCharacter) {
  tool::handle<pal::text::font_set> fonts = pal::text::font_set::system();
  ASSERT_TRUE(fonts);
  for (const char16_t* language : {u"zh-TW", u"ja", u""}) {
    tool::array<tool::wstring> list;
    ASSERT_TRUE(app.fallback_fonts(language, 0x4E2D, list)) << narrow(tool::wstring(language));
    ASSERT_GT(list.size(), 0u);
    EXPECT_LE(list.size(), 64u);
    std::vector<std::string> seen;
    for (const tool::wstring& f : list) {
      const std::string family = narrow(f);
      EXPECT_TRUE(fonts->family_has_char(family, 400, false, 0x4E2D)) << family;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), family), 0) << family;
      seen.push_back(family);
    }
  }
  // Proportional families only: the monospaced DejaVu face is left out for a Latin letter.
  tool::array<tool::wstring> latin;
  ASSERT_TRUE(app.fallback_fonts(u"en", 'A', latin));
  std::vector<std::string> names;
  for (const tool::wstring& f : latin) names.push_back(narrow(f));
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "DejaVu Sans Mono"), names.end());
  // A private-use character no font has, and a value past Unicode.
  tool::array<tool::wstring> none;
  EXPECT_FALSE(app.fallback_fonts(u"en", 0x10FFFD, none));
  EXPECT_FALSE(app.fallback_fonts(u"en", 0x110000, none));
  EXPECT_EQ(none.size(), 0u);
}

struct received {
  void* param = nullptr;
  unsigned subsystem = 0, severity = 0;
  std::u16string text;
  int calls = 0;
};

void record_output(void* param, unsigned subsystem, unsigned severity, const char16_t* text,
                   size_t length) {
  auto* r = static_cast<received*>(param);
  r->param = param;
  r->subsystem = subsystem, r->severity = severity;
  r->text.assign(text, length);
  ++r->calls;
}

TEST(window_debug_output, HandsTheHostTheTextWithItsLength) {
  received r;
  tool::handle<mswin::window_debug_output> sink(new mswin::window_debug_output(record_output, &r));
  const char16_t text[] = u"line one\0tail";
  EXPECT_EQ(sink->output(3, 2, tool::wchars(text, 13)), 1);
  EXPECT_EQ(r.param, &r);
  EXPECT_EQ(r.subsystem, 3u);
  EXPECT_EQ(r.severity, 2u);
  EXPECT_EQ(r.text, std::u16string(text, 13));
  tool::handle<mswin::window_debug_output> silent(new mswin::window_debug_output(nullptr, &r));
  EXPECT_EQ(silent->output(0, 0, u"x"), 0);
  EXPECT_EQ(r.calls, 1);
  // Without a window the callback becomes the process-wide channel.
  const tool::debug_output_pair before = tool::get_debug_output();
  mswin::install_debug_output(nullptr, record_output, &r);
  EXPECT_EQ(tool::get_debug_output().callback, &record_output);
  EXPECT_EQ(tool::get_debug_output().param, &r);
  tool::set_debug_output(before);
}

// A window's sink replaces the view's previous one and receives its messages; null removes it.
TEST(window_debug_output, InstalledInAView) {
  tool::handle<html::offscreen_view> view(new html::offscreen_view(nullptr, {200, 100}, {96, 96}));
  received first, second;
  mswin::install_debug_output(view, record_output, &first);
  tool::handle<html::view_debug_output> installed = view->diagnostics.get_debug_output();
  ASSERT_TRUE(dynamic_cast<mswin::window_debug_output*>(installed.ptr()));
  mswin::install_debug_output(view, record_output, &second);
  EXPECT_NE(view->diagnostics.get_debug_output(), installed.ptr());
  view->debug_output(1, 2, u"to the host");
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.text, u"to the host");
  mswin::install_debug_output(view, nullptr, nullptr);
  EXPECT_EQ(view->diagnostics.get_debug_output(), nullptr);
}

}  // namespace
