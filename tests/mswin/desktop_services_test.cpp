// The desktop services documents' controls reach: absent until installed, then the headless
// clipboard (replacing its content in one open, refused while another thread holds it) and the
// counted warning beep.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "html/view/clipboard_data.h"
#include "html/view/desktop_services.h"
#include "mswin/clipboard.h"
#include "mswin/desktop_services.h"
#include "pal/window/clipboard.h"
#include "pal/window/warning_beep.h"

namespace {

using html::clipboard::cf_html;
using html::clipboard::cf_text;

// Puts a text and an HTML block on the clipboard, as another program's copy would.
void fill_text_and_html() {
  ASSERT_TRUE(pal::open_clipboard());
  pal::empty_clipboard();
  html::clipboard::put_text(u"before");
  tool::array<tool::byte> block;
  html::clipboard::make_cf_html(tool::bytes(reinterpret_cast<const tool::byte*>("<b>x</b>"), 8), {}, block);
  html::clipboard::put_cf_html(block.as_slice());
  pal::close_clipboard();
}

TEST(desktop_services, TheStandInServesUntilInstalled) {
  html::desktop_services before = html::install_desktop_services({});
  html::reset_local_clipboard();
  fill_text_and_html();  // the system clipboard is not what controls see now
  tool::wstring text(u"kept");
  uint64_t counted = html::warning_beep_count();
  EXPECT_EQ(html::clipboard_kinds(), 0u);
  EXPECT_FALSE(html::read_clipboard_text(text));
  EXPECT_EQ(text, u"kept");
  ASSERT_TRUE(html::replace_clipboard_text(u"new\x01"));
  EXPECT_EQ(html::clipboard_kinds(), uint32_t(cf_text));
  ASSERT_TRUE(html::read_clipboard_text(text));
  EXPECT_EQ(text, u"new?");
  html::set_local_clipboard_open(false);
  EXPECT_FALSE(html::replace_clipboard_text(u"other"));
  EXPECT_EQ(html::clipboard_kinds(), 0u);
  html::reset_local_clipboard();
  html::warning_beep();
  EXPECT_EQ(html::warning_beep_count(), counted + 1);  // silent, but counted
  html::install_desktop_services(before);
}

TEST(desktop_services, TheClipboardReplacedAndRead) {
  mswin::install_desktop_services();
  fill_text_and_html();
  EXPECT_EQ(html::clipboard_kinds(), uint32_t(cf_text | cf_html));
  tool::wstring text;
  ASSERT_TRUE(html::read_clipboard_text(text));
  EXPECT_EQ(text, u"before");

  ASSERT_TRUE(html::replace_clipboard_text(u"after"));
  EXPECT_EQ(html::clipboard_kinds(), uint32_t(cf_text));  // the HTML went with the emptying
  ASSERT_TRUE(html::read_clipboard_text(text));
  EXPECT_EQ(text, u"after");
}

TEST(desktop_services, AClipboardHeldElsewhereIsLeftAsItWas) {
  mswin::install_desktop_services();
  fill_text_and_html();
  std::atomic<int> step{0};
  std::thread holder([&] {
    pal::open_clipboard();
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    pal::close_clipboard();
  });
  while (step.load() != 1) std::this_thread::yield();
  EXPECT_FALSE(html::replace_clipboard_text(u"after"));
  step = 2;
  holder.join();
  EXPECT_EQ(html::clipboard_kinds(), uint32_t(cf_text | cf_html));
  tool::wstring text;
  ASSERT_TRUE(html::read_clipboard_text(text));
  EXPECT_EQ(text, u"before");
}

TEST(desktop_services, BeepsSoundThroughTheWindowLayerAndAreCounted) {
  mswin::install_desktop_services();
  html::desktop_services now = html::install_desktop_services({});
  html::install_desktop_services(now);
  EXPECT_EQ(now.warning_beep, &pal::warning_beep);
  uint64_t beeps = html::warning_beep_count();
  html::warning_beep();
  html::warning_beep();
  EXPECT_EQ(html::warning_beep_count(), beeps + 2);
}

}  // namespace
