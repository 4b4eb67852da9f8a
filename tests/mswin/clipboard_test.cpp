// The clipboard functions over the headless clipboard: the CF_HTML block's exact bytes and its
// parsing (offsets held to the block), text, links and file lists read within their blocks, the
// packed DIB both ways with crafted headers, and data objects written and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "mswin/application.h"
#include "mswin/clipboard.h"
#include "pal/window/clipboard.h"

namespace {

using namespace html::clipboard;
using bytes = std::vector<uint8_t>;

tool::bytes view(std::string_view s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }
std::string str(const tool::array<tool::byte>& a) { return std::string(reinterpret_cast<const char*>(a.head()), a.size()); }

// Empties the headless clipboard, then writes the blocks given.
void fill(std::initializer_list<std::pair<uint32_t, pal::global_memory>> blocks) {
  ASSERT_TRUE(pal::open_clipboard());
  pal::empty_clipboard();
  for (const auto& b : blocks) pal::set_clipboard_data(b.first, b.second);
  pal::close_clipboard();
}

// ---- CF_HTML

TEST(cf_html, TheBlockOfAShortFragment) {
  tool::array<tool::byte> block;
  make_cf_html(view("abc"), view("u"), block);
  EXPECT_EQ(str(block),
            "Version:1.0\r\nStartHTML:00000110\r\nEndHTML:00000164\r\nStartFragment:00000116\r\nEndFragment:00000139\r\n"
            "SourceUrl:u\r\n<html><!--StartFragment-->abc<!--EndFragment--></html>");
  tool::handle<html_item> item = html_item_from_cf_html(block.as_slice());
  EXPECT_EQ(item->html.length(), 54u);
  EXPECT_EQ(std::string(item->html.c_str()), "<html><!--StartFragment-->abc<!--EndFragment--></html>");
  EXPECT_EQ(std::string(item->url.c_str()), "u");

  make_cf_html(view("<!--StartFragment-->x<!--EndFragment-->"), view(""), block);
  EXPECT_NE(str(block).find("SourceUrl:\r\n<html><!--StartFragment-->x<!--EndFragment--></html>"), std::string::npos);
  EXPECT_EQ(str(block).find("<!--StartFragment-->"), str(block).rfind("<!--StartFragment-->"));  // not wrapped again
  make_cf_html(view("<!--StartFragment-->x"), view(""), block);
  EXPECT_TRUE(block.is_empty());  // no end marker
}

TEST(cf_html, MarkersInTheSourceUrlDoNotCount) {
  tool::array<tool::byte> block;
  make_cf_html(view("abc"), view("<!--StartFragment--><!--EndFragment-->"), block);
  std::string b = str(block);
  size_t html = b.find("<html>");
  EXPECT_EQ(b.substr(b.find("StartFragment:") + 14, 8), std::to_string(100000000 + html + 6).substr(1));
  EXPECT_EQ(html_item_from_cf_html(block.as_slice())->html.length(), 54u);
}

TEST(cf_html, AFragmentPastEightDigitsGivesNoBlock) {
  std::string big(99999999 - 164 + 3 + 1, 'x');
  tool::array<tool::byte> block;
  make_cf_html(view(big), view("u"), block);
  EXPECT_TRUE(block.is_empty());
  big.pop_back();
  make_cf_html(view(big), view("u"), block);
  EXPECT_EQ(block.size(), 99999999u);
}

TEST(cf_html, ParsingHoldsEveryOffsetToTheBlock) {
  struct row {
    std::string block;
    std::string html;
    std::string url;
  };
  const std::string tail = "<html>x</html>";
  const row rows[] = {
      // Keys in any case; the header's own length is 47 bytes.
      {"starthtml:47\r\nENDHTML:61\r\nSourceURL:http://a/\r\n" + tail, tail, "http://a/"},
      {"<b>plain</b>", "<b>plain</b>", ""},                                  // no header: the whole block
      {"StartHTML:20\r\nEndHTML:20\r\n" + tail, "StartHTML:20\r\nEndHTML:20\r\n" + tail, ""},  // not below
      {"StartHTML:50\r\nEndHTML:99999999999999999999999999\r\n<a>", "<a>", ""},  // end held to the block
      {"StartHTML:99999999999999999999\r\nEndHTML:5\r\nab", "StartHTML:99999999999999999999\r\nEndHTML:5\r\nab", ""},
      {"StartHTML:-5\r\nEndHTML:3\r\n", "Sta", ""},  // a negative offset is 0
      {"StartHTML:" + std::string(38, '0') + "64\r\nEndHTML:78\r\n" + tail, tail, ""},  // a long run of zeros
      {std::string("StartHTML:26\r\nEndHTML:99\r\n<html>x</html>\0junk", 45), tail, ""},  // up to its NUL
      {std::string("<b>x</b>\0junk", 13), "<b>x</b>", ""},
      {std::string("\0StartHTML:1", 12), "", ""},
      {"", "", ""},
  };
  for (const row& r : rows) {
    tool::handle<html_item> item = html_item_from_cf_html(view(r.block));
    EXPECT_EQ(std::string(item->html.c_str(), item->html.length()), r.html) << r.block;
    EXPECT_EQ(std::string(item->url.c_str()), r.url) << r.block;
  }
}

// ---- Text, links and files

TEST(clipboard_text, ControlsBecomeQuestionMarks) {
  fill({{pal::CF_UNICODETEXT, pal::utf16_block(u"a\u0001\tb\r\n\u001f")}});
  tool::wstring text;
  ASSERT_TRUE(get_text(text));
  EXPECT_EQ(text, u"a?\tb\r\n?");
  fill({{pal::CF_TEXT, pal::narrow_block("\xE9" "A\x02")}});
  ASSERT_TRUE(get_text(text));
  EXPECT_EQ(text, u"\uFFFDA?");  // the "ANSI" code page is UTF-8: a lone E9 is no character
  fill({});
  text = u"kept";
  EXPECT_FALSE(get_text(text));
  EXPECT_EQ(text, u"kept");
  // A block without its NUL is read to its end, not past it.
  fill({{pal::CF_UNICODETEXT, pal::global_copy(bytes{'h', 0, 'i', 0})}});
  ASSERT_TRUE(get_text(text));
  EXPECT_EQ(text, u"hi");
}

TEST(clipboard_text, BothTextFormatsGiveOneItemFromTheWideOne) {
  fill({{pal::CF_TEXT, pal::narrow_block("narrow")}, {pal::CF_UNICODETEXT, pal::utf16_block(u"wide")}});
  tool::handle<data> d = get(cf_text | cf_html);
  ASSERT_EQ(d->items.size(), 1u);
  EXPECT_EQ(d->get_text_item()->text, u"wide");
}

TEST(clipboard_link, CaptionFromTheDescriptor) {
  uint32_t url = registered_format(url_format_slot);
  uint32_t descriptor = registered_format(file_group_descriptor_slot);
  fill({{url, pal::utf16_block(u"http://x/")}, {descriptor, pal::make_file_group_descriptor(u"Page.url")}});
  tool::wstring u, caption;
  ASSERT_TRUE(get_link(u, caption));
  EXPECT_EQ(u, u"http://x/");
  EXPECT_EQ(caption, u"Page");
  tool::handle<data> d = get(cf_link);
  ASSERT_NE(d->get_link_item(), nullptr);
  EXPECT_EQ(d->get_link_item()->caption, u"Page");

  fill({{url, pal::utf16_block(u"http://x/")}});
  ASSERT_TRUE(get_link(u, caption));
  EXPECT_EQ(caption, u"http://x/");
  fill({{url, pal::utf16_block(u"http://x/")}, {descriptor, pal::make_file_group_descriptor(u".url")}});
  ASSERT_TRUE(get_link(u, caption));
  EXPECT_EQ(caption, u"http://x/");  // a name that is only ".url" leaves the URL's text
  fill({{url, pal::utf16_block(u"")}});
  EXPECT_FALSE(get_link(u, caption));
}

TEST(clipboard_files, UrlsLoseTheSchemeAndPathsKeepTheirSeparators) {
  ASSERT_TRUE(pal::open_clipboard());
  pal::empty_clipboard();
  tool::array<tool::wstring> entries{tool::wstring(u"file:///tmp/a%20b"), tool::wstring(u"file://"),
                                     tool::wstring(u"C:\\dir\\f"), tool::wstring(u"/home/u/x")};
  ASSERT_TRUE(put_files(entries));
  pal::global_memory block = pal::get_clipboard_data(pal::CF_HDROP);
  pal::close_clipboard();
  ASSERT_TRUE(block);
  std::vector<std::u16string> read;
  ASSERT_TRUE(pal::read_dropfiles(pal::bytes_of(block), read));
  // The empty rest of "file://" is left out: an empty entry would end the list.
  EXPECT_EQ(read, (std::vector<std::u16string>{u"/tmp/a b", u"C:\\dir\\f", u"/home/u/x"}));
  tool::array<tool::wstring> files;
  ASSERT_TRUE(get_files(files));
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[2], u"/home/u/x");
}

// ---- Packed DIBs

TEST(clipboard_dib, TwoByTwoIsFiftySixBytesTopDown) {
  tool::handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
  const gool::argb px[4] = {0xFF0000FFu, 0x80800000u, 0x00000000u, 0xFFFFFFFFu};
  std::memcpy(b->pixels(), px, sizeof px);
  pal::global_memory dib = mswin::application::make_dib(*b);
  ASSERT_TRUE(dib);
  ASSERT_EQ(dib->size(), 56u);
  const std::string header("\x28\0\0\0\x02\0\0\0\xFE\xFF\xFF\xFF\x01\0\x20\0", 16);
  EXPECT_EQ(std::string(dib->begin(), dib->begin() + 16), header);
  EXPECT_EQ(std::string(dib->begin() + 16, dib->begin() + 40), std::string(24, '\0'));
  EXPECT_EQ(std::memcmp(dib->data() + 40, px, sizeof px), 0);

  tool::handle<gool::image> back = image_from_packed_dib(tool::bytes(dib->data(), dib->size()));
  ASSERT_TRUE(back);
  auto* bb = static_cast<gool::bitmap*>(back.ptr());
  EXPECT_EQ(std::memcmp(bb->pixels(), px, sizeof px), 0);
}

// A DIB header with the fields these cases change.
bytes dib(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0, uint32_t size = 40,
          uint16_t planes = 1, uint32_t used = 0) {
  bytes b(std::max<uint32_t>(size, 40), 0);  // a biSize below 40 still comes with 40 bytes
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, size, 4), put(4, uint32_t(width), 4), put(8, uint32_t(height), 4), put(12, planes, 2), put(14, bits, 2);
  put(16, compression, 4), put(32, used, 4);
  return b;
}
bytes operator+(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(clipboard_dib, CraftedHeadersReadOnlyWithinTheBlock) {
  struct row {
    const char* what;
    bytes block;
  };
  const row refused[] = {
      {"shorter than the header", bytes(39, 0)},
      {"biSize below 40", dib(1, 1, 32, 0, 12) + bytes(40, 0)},
      {"biSize past the block", [] { bytes b = dib(1, 1, 32); b[0] = 200; return b + bytes(4, 0); }()},
      {"two planes", dib(1, 1, 32, 0, 40, 2) + bytes(4, 0)},
      {"no width", dib(0, 1, 32) + bytes(4, 0)},
      {"16,385 wide", dib(16385, 1, 32) + bytes(16385 * 4, 0)},
      {"the most negative height", dib(1, INT32_MIN, 32) + bytes(4, 0)},
      {"pixels one byte short", dib(2, 2, 32) + bytes(15, 0)},
      {"a 24-bit row without its padding", dib(1, 2, 24) + bytes(6, 0)},
      {"run-length", dib(1, 1, 8, 1) + bytes(1028, 0)},
      {"more colours than 8 bits hold", dib(1, 1, 8, 0, 40, 1, 257) + bytes(257 * 4 + 4, 0)},
      {"masks past the block", dib(1, 1, 32, 3) + bytes(8, 0)},
      {"7 bits", dib(1, 1, 7) + bytes(4, 0)},
  };
  for (const row& r : refused)
    EXPECT_FALSE(image_from_packed_dib(tool::bytes(r.block.data(), r.block.size()))) << r.what;
  EXPECT_FALSE(image_from_packed_dib(tool::bytes()));

  auto first_pixels = [](const bytes& block, int n) {
    tool::handle<gool::image> img = image_from_packed_dib(tool::bytes(block.data(), block.size()));
    std::vector<uint32_t> out;
    if (img) out.assign(static_cast<gool::bitmap*>(img.ptr())->pixels(), static_cast<gool::bitmap*>(img.ptr())->pixels() + n);
    return out;
  };
  // 24 bits, bottom-up: the last row in the block is the first one shown.
  EXPECT_EQ(first_pixels(dib(1, 2, 24) + bytes{1, 2, 3, 0, 4, 5, 6, 0}, 2),
            (std::vector<uint32_t>{0xFF060504u, 0xFF030201u}));
  // 8 bits with a two-colour palette, top-down.
  EXPECT_EQ(first_pixels(dib(2, -1, 8, 0, 40, 1, 2) + bytes{10, 20, 30, 0, 40, 50, 60, 0} + bytes{1, 0, 0, 0}, 2),
            (std::vector<uint32_t>{0xFF3C3228u, 0xFF1E140Au}));
  // 1 bit: the high bit is the first pixel.
  EXPECT_EQ(first_pixels(dib(2, 1, 1) + bytes{0, 0, 0, 0, 255, 255, 255, 0} + bytes{0x40, 0, 0, 0}, 2),
            (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
  // 16 bits as 5-6-5 bit fields after a 40-byte header.
  bytes masks{0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  EXPECT_EQ(first_pixels(dib(1, 1, 16, 3) + masks + bytes{0x00, 0xF8, 0, 0}, 1), (std::vector<uint32_t>{0xFFFF0000u}));
  // A version 5 header (124 bytes) is skipped whole; colours above alpha are held to it.
  EXPECT_EQ(first_pixels(dib(1, 1, 32, 0, 124) + bytes{200, 100, 50, 100}, 1), (std::vector<uint32_t>{0x64326464u}));
  // A palette given for a 32-bit picture is skipped.
  EXPECT_EQ(first_pixels(dib(1, 1, 32, 0, 40, 1, 1) + bytes{9, 9, 9, 9} + bytes{1, 2, 3, 255}, 1),
            (std::vector<uint32_t>{0xFF030201u}));
}

// ---- Data objects

TEST(clipboard_data_put, ItemsWrittenAndReadBack) {
  fill({});
  tool::handle<data> d(new data());
  d->set_item(new text_item(u"text"));
  tool::handle<html_item> html(new html_item());
  html->html = "<html><!--StartFragment-->h<!--EndFragment--></html>";
  d->set_item(html.ptr());
  tool::array<tool::wstring> files{tool::wstring(u"/a"), tool::wstring(u"/b")};
  d->set_item(new file_item(files));
  tool::handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
  for (int i = 0; i < 4; ++i) b->pixels()[i] = 0xFF102030u;
  d->set_item(new image_item(b.ptr()));
  d->set_item(new link_item(u"c", u"http://x/"));
  ASSERT_TRUE(d->put());

  tool::handle<data> back = get(0xFF);
  ASSERT_EQ(back->items.size(), 5u);
  // The reverse of the order the clipboard lists the formats in.
  const uint32_t kinds[] = {cf_link, cf_picture, cf_file, cf_html, cf_text};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(back->items[i]->kind, kinds[i]);
  EXPECT_EQ(back->get_text_item()->text, u"text");
  EXPECT_EQ(std::string(back->get_html_item()->html.c_str()), std::string(html->html.c_str()));
  ASSERT_EQ(back->get_file_item()->files.size(), 2u);
  EXPECT_EQ(back->get_file_item()->files[1], u"/b");
  auto* picture = static_cast<gool::bitmap*>(back->get_image_item()->image.ptr());
  EXPECT_EQ(picture->size(), (gool::geom::point_t<int>{2, 2}));
  EXPECT_EQ(picture->pixels()[3], 0xFF102030u);
  EXPECT_EQ(back->get_link_item()->url, u"http://x/");
  EXPECT_EQ(back->get_link_item()->caption, u"c");

  tool::handle<data> only(get(cf_file | cf_text));
  ASSERT_EQ(only->items.size(), 2u);
  EXPECT_EQ(only->items[0]->kind, uint32_t(cf_file));

  // JSON keeps its bytes; a link without a caption reads back without one.
  tool::handle<data> more(new data());
  more->set_item(new link_item(u"", u"http://y/"));
  more->set_item(new json_item("[1,2]"));
  fill({});
  ASSERT_TRUE(more->put());
  back = get(cf_link | cf_json);
  ASSERT_NE(back->get_json_item(), nullptr);
  EXPECT_EQ(std::string(back->get_json_item()->text.c_str()), "[1,2]");
  EXPECT_EQ(back->get_link_item()->url, u"http://y/");
  EXPECT_EQ(back->get_link_item()->caption, u"");

  // A clipboard that takes no block: nothing written is no success.
  pal::set_headless_clipboard_refusing(true);
  EXPECT_FALSE(more->put());
  EXPECT_FALSE(set_text(u"t"));
  pal::set_headless_clipboard_refusing(false);
}

TEST(clipboard_sequence, GrowsWithEveryWriteSession) {
  uint32_t before = pal::clipboard_sequence_number();
  ASSERT_TRUE(set_text(u"a"));
  uint32_t after = pal::clipboard_sequence_number();
  EXPECT_GT(after, before);
  // A session that reads only changes nothing.
  tool::wstring text;
  ASSERT_TRUE(get_text(text));
  EXPECT_EQ(pal::clipboard_sequence_number(), after);
}

TEST(clipboard_kinds, AKindRefusedIsReportedAgain) {
  fill({{pal::CF_UNICODETEXT, pal::utf16_block(u"a")}, {pal::CF_TEXT, pal::narrow_block("a")},
        {pal::CF_HDROP, pal::make_dropfiles({u"/f"})}});
  std::vector<uint32_t> seen;
  int text_calls = 0;
  EXPECT_EQ(enum_formats([&](uint32_t kind) {
              seen.push_back(kind);
              return kind != cf_text || ++text_calls > 1;
            }),
            1);
  EXPECT_EQ(seen, (std::vector<uint32_t>{cf_text, cf_text, cf_file}));
  fill({});
  EXPECT_EQ(enum_formats([](uint32_t) { return true; }), 0);
  EXPECT_TRUE(get(0xFF)->items.is_empty());
}

}  // namespace
