// A window's media variables: the written set from given inputs (lengths, ratios over a zero
// height, resolution names only when the axes agree, colour counts, theme flags and ambience), and
// what an engine window reads of itself and a test display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mswin/window_media.h"
#include "pal/display.h"
#include "tool/async/os_version.h"
#include "pal/window/monitors.h"
#include "tests/mswin/window_fixture.h"

namespace {

using namespace window_test;

const tool::value* var(const html::media_var_map& vars, const char* name) { return vars.find(tool::string(name)); }

std::string text_var(const html::media_var_map& vars, const char* name) {
  const tool::value* v = var(vars, name);
  if (!v || !v->is_string()) return "<none>";
  return std::string(tool::string(v->to_string().view()).view().start, tool::string(v->to_string().view()).length());
}

int px_var(const html::media_var_map& vars, const char* name) {
  const tool::value* v = var(vars, name);
  EXPECT_TRUE(v && v->type() == tool::value::t_length && v->units() == 7) << name;
  return v ? v->get_length_thousandths() : -1;
}

TEST(window_media, SizesAreLengthsInThousandthsAndRatiosOverZeroAreZero) {
  struct row {
    int width, height, work_width, work_height;
    double aspect, device_aspect;
    bool portrait, landscape;
  };
  const row rows[] = {
      {800, 600, 1920, 1040, 800.0 / 600.0, 1920.0 / 1040.0, false, true},
      {0, 0, 0, 0, 0.0, 0.0, false, false},  // nothing to divide by: 0, not infinity or NaN
      {300, 0, 600, 900, 0.0, 600.0 / 900.0, true, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.width);
    mswin::window_media_inputs in;
    in.window = {r.width, r.height};
    in.work_area = {r.work_width, r.work_height};
    in.full_screen = {1920, 1017};
    html::media_var_map vars;
    mswin::write_window_media_vars(vars, in);
    EXPECT_EQ(px_var(vars, "width"), r.width * 1000);
    EXPECT_EQ(px_var(vars, "height"), r.height * 1000);
    EXPECT_EQ(px_var(vars, "min-width"), 0);
    EXPECT_EQ(px_var(vars, "max-height"), 1017000);
    EXPECT_EQ(px_var(vars, "device-width"), r.work_width * 1000);
    EXPECT_DOUBLE_EQ(var(vars, "aspect-ratio")->get_double(-1), r.aspect);
    EXPECT_DOUBLE_EQ(var(vars, "device-aspect-ratio")->get_double(-1), r.device_aspect);
    EXPECT_EQ(var(vars, "orientation-portrait")->get_int(), r.portrait ? 1 : 0);
    EXPECT_EQ(var(vars, "orientation-landscape")->get_int(), r.landscape ? 1 : 0);
  }
}

TEST(window_media, NamesComeInTableOrderAndExistingNamesKeepTheirPlace) {
  html::media_var_map vars;
  vars[tool::string("platform")] = tool::value(u"old");  // set before: replaced where it is
  mswin::window_media_inputs in;
  mswin::write_window_media_vars(vars, in);
  std::vector<std::string> keys;
  for (const auto& p : vars) keys.push_back(std::string(p.key.view().start, p.key.view().length));
  ASSERT_GE(keys.size(), 12u);
  EXPECT_EQ(keys[0], "platform");
  const std::vector<std::string> first{"width", "height", "min-width", "min-height", "max-width", "max-height",
                                       "aspect-ratio", "monitors", "device-width", "device-height",
                                       "device-aspect-ratio"};
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 1, keys.begin() + 12), first);
  EXPECT_EQ(keys.back(), "ui-ambience");
  EXPECT_EQ(text_var(vars, "platform"), "Linux");
}

TEST(window_media, ResolutionNamesAreSingleOnlyWhenBothAxesAgree) {
  mswin::window_media_inputs in;
  in.ppi = {96, 96};
  in.ppcm = {37, 37};
  html::media_var_map same;
  mswin::write_window_media_vars(same, in);
  for (const char* name : {"resolution", "min-resolution", "max-resolution"}) EXPECT_EQ(var(same, name)->get_int(), 96) << name;
  EXPECT_EQ(var(same, "physical-resolution")->get_int(), 1);  // unset reads as 1
  for (const char* name : {"resolution-dpcm", "min-resolution-dpcm", "max-resolution-dpcm"})
    EXPECT_EQ(var(same, name)->get_int(), 37) << name;

  in.ppi = {120, 96};
  in.ppcm = {47, 37};
  in.physical_resolution = 2;
  html::media_var_map differ;
  mswin::write_window_media_vars(differ, in);
  EXPECT_EQ(var(differ, "resolution"), nullptr);
  EXPECT_EQ(var(differ, "physical-resolution"), nullptr);
  EXPECT_EQ(var(differ, "resolution-dpcm"), nullptr);
  EXPECT_EQ(var(differ, "min-resolution")->get_int(), 96);
  EXPECT_EQ(var(differ, "max-resolution")->get_int(), 120);
  EXPECT_EQ(var(differ, "min-resolution-dpcm")->get_int(), 37);
  EXPECT_EQ(var(differ, "max-resolution-dpcm")->get_int(), 47);

  in.ppi = {144, 144};
  html::media_var_map physical;
  mswin::write_window_media_vars(physical, in);
  EXPECT_EQ(var(physical, "physical-resolution")->get_int(), 2);
}

TEST(window_media, ColourCountsAndPixelsPerCentimetre) {
  EXPECT_EQ(mswin::color_count_of(24, false, 0), 16777216);
  EXPECT_EQ(mswin::color_count_of(32, false, 0), -1);  // capped at 0xFFFFFFFF
  EXPECT_EQ(mswin::color_count_of(16, false, 0), 65536);
  EXPECT_EQ(mswin::color_count_of(8, true, 236), 236);
  EXPECT_EQ(mswin::pixels_per_cm(1920, 0, 96), 37);  // no physical size: 96 × 100 / 254
  EXPECT_EQ(mswin::pixels_per_cm(1920, 508, 96), 37);
  EXPECT_EQ(mswin::pixels_per_cm(3840, 600, 192), 64);
}

TEST(window_media, ThemeFlagsOnlyWithAThemeAndAmbienceFromTheWindowColour) {
  mswin::window_media_inputs in;
  html::media_var_map none;
  mswin::write_window_media_vars(none, in);
  EXPECT_EQ(var(none, "ux-themes"), nullptr);
  EXPECT_EQ(var(none, "new-themes"), nullptr);
  EXPECT_EQ(text_var(none, "ui-ambience"), "light");  // white

  in.theme = mswin::theme_presence::visual_styles;
  in.os_version_code = 0x150;
  in.window_color = 0x00202020;
  html::media_var_map styled;
  mswin::write_window_media_vars(styled, in);
  EXPECT_EQ(var(styled, "ux-themes")->get_int(), 1);
  EXPECT_EQ(var(styled, "old-themes")->get_int(), 0);
  EXPECT_EQ(var(styled, "new-themes")->get_int(), 1);
  EXPECT_EQ(text_var(styled, "ui-ambience"), "dark");

  in.theme = mswin::theme_presence::classic;
  in.window_color = 0x00FFFFFF;
  in.prefers_dark = true;
  in.composition = true;
  html::media_var_map classic;
  mswin::write_window_media_vars(classic, in);
  for (const char* name : {"ux-themes", "old-themes", "new-themes"}) EXPECT_EQ(var(classic, name)->get_int(), 0) << name;
  EXPECT_EQ(text_var(classic, "ui-ambience"), "dark");  // the desktop's preference wins over white
  EXPECT_EQ(var(classic, "ui-blurbehind")->get_int(), 1);
}

// A display with a chosen depth and devices.
class media_display : public pal::display_driver {
 public:
  pal::display_resolution resolution() override { return {96, 96}; }
  uint32_t sys_color(int index) override { return index == pal::color_window ? 0x00FFFFFF : 0; }
  pal::display_capabilities capabilities() override { return caps; }
  pal::display_capabilities caps;
};

class window_media_vars : public engine_window {
 protected:
  void TearDown() override {
    engine_window::TearDown();
    pal::set_display(nullptr);
    pal::set_headless_monitors({});
  }
};

TEST_F(window_media_vars, AnEngineWindowReportsItsClientAreaTheScreenAndTheSeat) {
  media_display display;
  display.caps.bits_per_pixel = 32;
  display.caps.touch_screen = display.caps.multi_touch = true;
  display.caps.mouse_wheel = false;
  pal::set_display(&display);
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP | pal::WS_VISIBLE, "<html><body>x</body></html>",
                             {0, 0, 799, 599});
  w->update_media_variables();
  const html::media_var_map& vars = w->variables;
  EXPECT_EQ(px_var(vars, "width"), 800000);
  EXPECT_EQ(px_var(vars, "height"), 600000);
  EXPECT_NEAR(var(vars, "aspect-ratio")->get_double(), 1.3333, 0.0001);
  EXPECT_EQ(px_var(vars, "device-width"), 1920000);
  EXPECT_EQ(px_var(vars, "device-height"), 1040000);
  EXPECT_EQ(var(vars, "monitors")->get_int(), 1);
  EXPECT_EQ(var(vars, "resolution")->get_int(), 96);
  EXPECT_EQ(var(vars, "resolution-dpcm")->get_int(), 37);  // the headless monitor has no millimetres
  EXPECT_EQ(var(vars, "color")->get_int(), 32);
  EXPECT_EQ(var(vars, "color-index")->get_int(), -1);
  EXPECT_EQ(var(vars, "has-touch-screen")->get_int(), 1);
  EXPECT_EQ(var(vars, "has-multi-touch")->get_int(), 1);
  EXPECT_EQ(var(vars, "has-mouse-wheel")->get_int(), 0);
  EXPECT_EQ(var(vars, "slow-machine")->get_int(), 0);
  EXPECT_EQ(text_var(vars, "platform"), "Linux");
  EXPECT_EQ(text_var(vars, "os"), std::string(tool::os_name()));
  EXPECT_EQ(var(vars, "graphics-layer")->get_int(), 0);  // the plain window draws with no backend
  EXPECT_EQ(var(vars, "screen")->get_int(), 1);          // the view's own ran first

  display.caps.bits_per_pixel = 24;
  pal::monitor_info m;
  m.bounds = {0, 0, 1920, 1200};
  m.work_area = {0, 0, 1920, 1200};
  m.primary = true;
  m.width_mm = 480, m.height_mm = 300;
  pal::set_headless_monitors({m});
  w->update_media_variables();
  EXPECT_EQ(var(vars, "color-index")->get_int(), 16777216);
  EXPECT_EQ(var(vars, "resolution-dpcm")->get_int(), 40);  // 1920 × 10 / 480 and 1200 × 10 / 300
  EXPECT_EQ(px_var(vars, "device-height"), 1200000);
}

}  // namespace
