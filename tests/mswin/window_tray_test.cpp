// The tray icon of engine windows, headless: what the window asks the platform layer for (adds,
// modifies and deletes of identifier 0, the callback message, the picture and the tip), the cut of
// long tips, detach removing the icon, and no location without a tray.
#include <gtest/gtest.h>

#include <string>

#include "gool/bitmap.h"
#include "pal/window/tray_icon.h"
#include "tests/mswin/window_fixture.h"

namespace {

using window_test::engine_window;

pal::tray_icon_record record_of(mswin::window* w) {
  pal::tray_icon_record r;
  EXPECT_TRUE(pal::tray_icon_record_of(w->hwnd(), 0, r));
  return r;
}

// A 2 x 2 bitmap of one premultiplied colour.
tool::handle<gool::bitmap> picture(gool::argb colour) {
  tool::handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
  for (int i = 0; i < 4; ++i) b->pixels()[i] = colour;
  return b;
}

TEST_F(engine_window, SettingTheTrayIconTwiceAddsOnceAndModifiesOnce) {
  auto* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  pal::tray_icon_record r;
  EXPECT_FALSE(pal::tray_icon_record_of(w->hwnd(), 0, r));  // nothing asked yet
  EXPECT_EQ(w->tray_state, -1);

  EXPECT_TRUE(w->set_tray_icon(picture(0x80800000u), u"first"));
  r = record_of(w);
  EXPECT_EQ(r.adds, 1);
  EXPECT_EQ(r.modifies, 0);
  EXPECT_TRUE(r.present);
  EXPECT_EQ(r.callback_message, mswin::tray_callback_message());
  EXPECT_NE(r.callback_message, 0u);
  EXPECT_EQ(r.tip, u"first");
  // The icon is the 64 x 64 bitmap the image answers (a bitmap answers itself), straight alpha.
  ASSERT_EQ(r.icon.width, 2);
  ASSERT_EQ(r.icon.height, 2);
  EXPECT_EQ(r.icon.hot_x, 0);
  EXPECT_EQ(r.icon.hot_y, 0);
  EXPECT_EQ(r.icon.pixels[0], 0x80FF0000u);
  EXPECT_EQ(w->tray_state, 1);
  EXPECT_EQ(w->tray_icon.pixels, r.icon.pixels);

  EXPECT_TRUE(w->set_tray_icon(picture(0xFF0000FFu), u"second"));
  r = record_of(w);
  EXPECT_EQ(r.adds, 1);
  EXPECT_EQ(r.modifies, 1);
  EXPECT_EQ(r.tip, u"second");
  EXPECT_EQ(r.icon.pixels[0], 0xFF0000FFu);

  // Removing it twice deletes once.
  EXPECT_TRUE(w->remove_tray_icon());
  EXPECT_TRUE(w->remove_tray_icon());
  r = record_of(w);
  EXPECT_EQ(r.deletes, 1);
  EXPECT_FALSE(r.present);
  EXPECT_EQ(w->tray_state, 0);
  EXPECT_TRUE(w->tray_icon.is_empty());

  // After a remove, the next set adds again.
  EXPECT_TRUE(w->set_tray_icon(nullptr, u"again"));
  r = record_of(w);
  EXPECT_EQ(r.adds, 2);
  EXPECT_EQ(r.modifies, 1);
  EXPECT_TRUE(r.present);
}

TEST_F(engine_window, ANullTrayImageOrAnEmptyTipKeepsWhatWasSet) {
  auto* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  EXPECT_TRUE(w->set_tray_icon(picture(0xFF00FF00u), u"tip"));
  EXPECT_TRUE(w->set_tray_icon(nullptr, u"other tip"));
  pal::tray_icon_record r = record_of(w);
  EXPECT_EQ(r.modifies, 1);
  ASSERT_EQ(r.icon.pixels.size(), 4u);
  EXPECT_EQ(r.icon.pixels[0], 0xFF00FF00u);
  EXPECT_EQ(w->tray_icon.pixels, r.icon.pixels);  // the remembered icon stays too
  EXPECT_EQ(r.tip, u"other tip");

  EXPECT_TRUE(w->set_tray_icon(nullptr, u""));
  r = record_of(w);
  EXPECT_EQ(r.modifies, 2);
  EXPECT_EQ(r.tip, u"other tip");
  EXPECT_EQ(r.icon.pixels[0], 0xFF00FF00u);
}

TEST_F(engine_window, ALongTrayTipIsCutTo128UnitsWithoutSplittingAPair) {
  auto* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  std::u16string long_tip(200, u'a');
  EXPECT_TRUE(w->set_tray_icon(nullptr, tool::wchars(long_tip.data(), long_tip.size())));
  EXPECT_EQ(record_of(w).tip, std::u16string(128, u'a'));

  // A pair at units 127 and 128 goes whole: the tip ends before it.
  std::u16string paired(127, u'b');
  paired += u"\U0001F600tail";
  EXPECT_TRUE(w->set_tray_icon(nullptr, tool::wchars(paired.data(), paired.size())));
  EXPECT_EQ(record_of(w).tip, std::u16string(127, u'b'));

  // A pair that ends at unit 128 is kept.
  std::u16string fits(126, u'c');
  fits += u"\U0001F600tail";
  EXPECT_TRUE(w->set_tray_icon(nullptr, tool::wchars(fits.data(), fits.size())));
  EXPECT_EQ(record_of(w).tip, std::u16string(126, u'c') + u"\U0001F600");

  // Exactly 128 units stay as they are.
  std::u16string exact(128, u'd');
  EXPECT_TRUE(w->set_tray_icon(nullptr, tool::wchars(exact.data(), exact.size())));
  EXPECT_EQ(record_of(w).tip, exact);
}

TEST_F(engine_window, DetachRemovesAnAddedTrayIcon) {
  auto* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  EXPECT_TRUE(w->set_tray_icon(picture(0xFFFFFFFFu), u"tip"));
  w->detach();
  pal::tray_icon_record r = record_of(w);
  EXPECT_EQ(r.deletes, 1);
  EXPECT_FALSE(r.present);
  EXPECT_EQ(w->tray_state, 0);

  // A window that never set one asks for nothing when it goes.
  auto* other = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  other->detach();
  EXPECT_FALSE(pal::tray_icon_record_of(other->hwnd(), 0, r));
}

TEST_F(engine_window, WithoutATrayTheIconHasNoLocation) {
  auto* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  gool::geom::rect_t<int> where(1, 2, 3, 4);
  EXPECT_FALSE(w->tray_icon_location(where));
  EXPECT_TRUE(w->set_tray_icon(picture(0xFFFFFFFFu), u"tip"));
  EXPECT_FALSE(w->tray_icon_location(where));
  EXPECT_EQ(where, (gool::geom::rect_t<int>(1, 2, 3, 4)));  // untouched
}

TEST(view_tray_icon, TheBaseViewAnswersFalse) {
  tool::handle<html::view> v(new html::view());
  gool::geom::rect_t<int> where;
  EXPECT_FALSE(v->set_tray_icon(nullptr, u"tip"));
  EXPECT_FALSE(v->remove_tray_icon());
  EXPECT_FALSE(v->tray_icon_location(where));
}

TEST(pal_tray_icon, TheLayerRefusesWhatTheShellRefuses) {
  pal::tray_icon_data data;
  data.window = 0;
  EXPECT_FALSE(pal::notify_tray_icon(pal::NIM_ADD, data));  // no window
  EXPECT_FALSE(pal::notify_tray_icon(pal::NIM_MODIFY, data));
  EXPECT_FALSE(pal::notify_tray_icon(pal::NIM_DELETE, data));
  EXPECT_FALSE(pal::notify_tray_icon(7, data));
  pal::window_rect r;
  EXPECT_FALSE(pal::tray_icon_rect(0, 0, r));
}

}  // namespace
