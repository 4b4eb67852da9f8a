// The clipboard data model: one item per kind kept in place, the byte forms of text, link and
// file items, and the two text sinks a selection is written through.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/ostream.h"
#include "html/view/clipboard_data.h"

namespace {

using namespace html::clipboard;

std::string str(tool::bytes b) { return std::string(reinterpret_cast<const char*>(b.start), b.length); }

TEST(clipboard_data, ASecondItemOfAKindTakesThePlaceOfTheFirst) {
  tool::handle<data> d(new data());
  EXPECT_EQ(d->get_text_item(), nullptr);  // an empty list
  d->set_item(new text_item(u"one"));
  d->set_item(new link_item(u"c", u"u"));
  EXPECT_EQ(d->get_html_item(), nullptr);  // no item of that kind
  d->set_item(text_item::construct(u"two"));
  ASSERT_EQ(d->items.size(), 2u);
  EXPECT_EQ(d->items[0]->kind, uint32_t(cf_text));
  ASSERT_NE(d->get_text_item(), nullptr);
  EXPECT_EQ(d->get_text_item()->text, u"two");
  EXPECT_EQ(d->get_link_item(), d->items[1].ptr());
  tool::handle<gool::image> none;
  d->set_item(new image_item(none.ptr()));
  EXPECT_TRUE(d->get_image_item()->name() == tool::chars("picture"));
}

TEST(clipboard_data, ByteFormsOfTheItems) {
  struct row {
    tool::handle<item> it;
    std::string bytes;
  };
  tool::array<tool::wstring> two{tool::wstring(u"a"), tool::wstring(u"b")};
  tool::array<tool::wstring> none;
  html_item* html = new html_item();
  html->html = "<html></html>";
  const row rows[] = {
      {new link_item(u"c", u"u"), std::string("u\0c", 3)},
      {new link_item(u"", u""), std::string(1, '\0')},
      {new file_item(two), std::string("a\0b", 3)},
      {new file_item(none), ""},
      {new text_item(u"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80"},  // no byte-order signature
      {new json_item("{\"a\":1}"), "{\"a\":1}"},
      {html, ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(str(r.it->bytes()), r.bytes) << std::string(r.it->name().start, r.it->name().length);
    EXPECT_EQ(r.it->bytes().start, r.it->bytes().start);  // computed once and kept
  }
  EXPECT_TRUE(two.is_empty());  // the file item took the list over
}

TEST(clipboard_data, SinksWriteUtf8AndUnits) {
  html::ostream_8 out8;
  const char16_t pair[] = {0xD83D, 0xDE00};
  out8.write(tool::wchars(pair, 2));
  ASSERT_EQ(out8.data.size(), 4u);
  EXPECT_EQ(str(out8.data.as_slice()), "\xF0\x9F\x98\x80");
  html::ostream_w outw;
  outw.write_ascii(tool::chars("\xE9", 1));
  ASSERT_EQ(outw.data.size(), 1u);
  EXPECT_EQ(outw.data[0], u'\x00E9');
}

}  // namespace
