// Settings and system information from script: the wallpaper setting through `parameters`, the
// user's language and country as symbols, and the millisecond counter.
#include <stdlib.h>
#include <unistd.h>

#include "tests/vks/system/system_fixture.h"
#include "tool/async/os_identity.h"

namespace vks::testing {
namespace {

using Settings = SystemRun;

TEST_F(Settings, WallpaperRoundTripsThroughTheSetting) {
  // GSettings keeps what this process writes in memory: the desktop's own setting is not touched.
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  EXPECT_EQ(run("var p = DIR + '/picture.png';\n"
                "stdout.println(System.parameters(#set, 'desktop.wallpaper', p));\n"
                "stdout.println(System.parameters(#get, 'desktop.wallpaper') == p);\n"
                "stdout.println(System.parameters(#set, 'desktop.wallpaperX', 'other'), System.parameters(#get, 'desktop'));\n"
                "stdout.println(System.parameters(#whatever, 'desktop.wallpaper') == p);"),
            "true\ntrue\nnull null\ntrue\n");
  EXPECT_EQ(run("System.parameters(#set, 'desktop.wallpaper', 5);"),
            "error 6: Wrong type - Integer(5), expected instance of string");
  EXPECT_EQ(run("System.parameters('get', 'desktop.wallpaper');"),
            "error 6: Wrong type - String(\"get\"), expected instance of Symbol");
}

TEST_F(Settings, WallpaperWithoutTheSchemaIsNullAndCannotBeSet) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // No schema folder at all: GSettings finds no "org.gnome.desktop.background".
        ::setenv("XDG_DATA_DIRS", "/nonexistent", 1);
        ::setenv("XDG_DATA_HOME", "/nonexistent", 1);
        ::unsetenv("GSETTINGS_SCHEMA_DIR");
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        std::string printed = run("stdout.println(System.parameters(#get, 'desktop.wallpaper'),"
                                  " System.parameters(#set, 'desktop.wallpaper', '/x.png'));");
        ::_exit(printed == "null false\n" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Settings, LanguageAndCountryAreSymbols) {
  tool::wstring language, country;
  bool known = tool::user_locale_names(language, country);
  tool::set_user_locale_names(u"de", u"AT");
  EXPECT_EQ(run("stdout.println(System.language === #de, System.country === #AT);"), "true true\n");
  tool::set_user_locale_names(u"fr", u"");
  EXPECT_EQ(run("stdout.println(System.language, System.country);"), "fr undefined\n");
  if (known) tool::set_user_locale_names(language.view(), country.view());
}

TEST_F(Settings, TicksCountMillisecondsUpwards) {
  EXPECT_EQ(run("var a = System.ticks; var b = System.ticks; stdout.println(typeof a, b >= a, a >= 0);"),
            "integer true true\n");
}

}  // namespace
}  // namespace vks::testing
