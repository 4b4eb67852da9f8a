// The clipboard stand-in without a display: the store as the clipboard (sessions, listing order,
// the formats the system makes from others), the byte layouts read within their blocks, and the
// desktop targets both ways with the limits on what other programs offer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "pal/window/clipboard.h"
#include "pal/window/clipboard_targets.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes of(std::string_view s) { return bytes(s.begin(), s.end()); }
std::string text(const pal::global_memory& m) { return m ? std::string(m->begin(), m->end()) : "<null>"; }
std::string text(const bytes& b) { return std::string(b.begin(), b.end()); }

std::vector<uint32_t> listed() {
  std::vector<uint32_t> out;
  for (uint32_t f = pal::enum_clipboard_formats(0); f; f = pal::enum_clipboard_formats(f)) out.push_back(f);
  return out;
}

// ---- The headless clipboard

TEST(clipboard_store, SessionsListAndSynthesize) {
  ASSERT_FALSE(pal::set_clipboard_data(pal::CF_TEXT, pal::narrow_block("x")));  // not open
  ASSERT_TRUE(pal::open_clipboard());
  ASSERT_TRUE(pal::open_clipboard());  // nests on the same thread
  bool other_thread = true;
  std::thread([&] { other_thread = pal::open_clipboard(); }).join();
  EXPECT_FALSE(other_thread);
  ASSERT_TRUE(pal::empty_clipboard());
  uint32_t html = pal::register_clipboard_format(u"HTML Format");
  ASSERT_TRUE(pal::set_clipboard_data(html, pal::narrow_block("<b>x</b>")));
  ASSERT_TRUE(pal::set_clipboard_data(pal::CF_UNICODETEXT, pal::utf16_block(u"h\u00e9")));
  ASSERT_TRUE(pal::set_clipboard_data(pal::CF_DIB, pal::narrow_block("dib")));
  ASSERT_TRUE(pal::set_clipboard_data(html, pal::narrow_block("<i>y</i>")));  // replaced in its place
  EXPECT_FALSE(pal::set_clipboard_data(pal::CF_HDROP, nullptr));
  EXPECT_TRUE(pal::close_clipboard());
  EXPECT_TRUE(pal::close_clipboard());
  EXPECT_FALSE(pal::close_clipboard());

  // Written order, then CF_TEXT and CF_BITMAP made from CF_UNICODETEXT and CF_DIB.
  EXPECT_EQ(listed(), (std::vector<uint32_t>{html, pal::CF_UNICODETEXT, pal::CF_DIB, pal::CF_TEXT, pal::CF_BITMAP}));
  EXPECT_EQ(pal::count_clipboard_formats(), 5);
  EXPECT_TRUE(pal::is_clipboard_format_available(pal::CF_TEXT));
  EXPECT_FALSE(pal::is_clipboard_format_available(pal::CF_HDROP));
  EXPECT_EQ(pal::get_clipboard_data(html), nullptr);  // reading needs the clipboard open
  ASSERT_TRUE(pal::open_clipboard());
  EXPECT_EQ(text(pal::get_clipboard_data(html)), std::string("<i>y</i>", 9));
  EXPECT_EQ(text(pal::get_clipboard_data(pal::CF_TEXT)), std::string("h\xC3\xA9", 4));
  EXPECT_EQ(text(pal::get_clipboard_data(pal::CF_BITMAP)), std::string("dib", 4));
  ASSERT_TRUE(pal::empty_clipboard());
  EXPECT_EQ(pal::count_clipboard_formats(), 0);
  pal::close_clipboard();
}

TEST(clipboard_store, RegisteredNamesIgnoreAsciiCase) {
  uint32_t a = pal::register_clipboard_format(u"LX Test Format");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(pal::register_clipboard_format(u"lx test FORMAT"), a);
  EXPECT_NE(pal::register_clipboard_format(u"LX Test Format 2"), a);
  EXPECT_EQ(pal::clipboard_format_name(a), u"LX Test Format");
  EXPECT_EQ(pal::register_clipboard_format(u""), 0u);
  EXPECT_EQ(pal::clipboard_format_name(pal::CF_TEXT), u"");
}

// ---- Byte layouts

TEST(clipboard_blocks, DropfilesBytesAndReading) {
  pal::global_memory m = pal::make_dropfiles({u"/a", u"b\\c"});
  const std::string expected("\x14\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\x01\0\0\0"
                             "/\0a\0\0\0" "b\0\\\0c\0\0\0" "\0\0", 20 + 6 + 8 + 2);
  EXPECT_EQ(text(m), expected);
  std::vector<std::u16string> entries;
  ASSERT_TRUE(pal::read_dropfiles(pal::bytes_of(m), entries));
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"/a", u"b\\c"}));
  EXPECT_EQ(text(pal::make_dropfiles({})), std::string("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0\0\0", 22));

  // An entry that runs to the end of the block is left out; a pFiles past it reads nothing.
  bytes cut(m->begin(), m->begin() + 20 + 6 + 4);
  ASSERT_TRUE(pal::read_dropfiles(cut, entries));
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"/a"}));
  bytes far = *m;
  far[0] = 200;
  EXPECT_FALSE(pal::read_dropfiles(far, entries));
  EXPECT_FALSE(pal::read_dropfiles(bytes(19, 0), entries));
  // 8-bit entries are UTF-8.
  std::string narrow("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0/\xC3\xA9\0/b\0\0", 28);
  ASSERT_TRUE(pal::read_dropfiles(of(narrow), entries));
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"/\u00e9", u"/b"}));
}

TEST(clipboard_blocks, OneFileDescriptor) {
  pal::global_memory m = pal::make_file_group_descriptor(u"Page.url");
  ASSERT_EQ(m->size(), 596u);
  EXPECT_EQ(text(bytes(m->begin(), m->begin() + 8)), std::string("\x01\0\0\0\0\0\0\x80", 8));
  EXPECT_EQ(pal::first_descriptor_name(pal::bytes_of(m)), u"Page.url");
  EXPECT_EQ((*m)[76], 'P');

  // A long name keeps 259 units and its ".url" ending, so the block keeps its 596 bytes.
  std::u16string long_name(400, u'x');
  std::u16string name = pal::first_descriptor_name(pal::bytes_of(pal::make_file_group_descriptor(long_name + u".url")));
  EXPECT_EQ(name.size(), 259u);
  EXPECT_EQ(name.substr(255), u".url");
  EXPECT_EQ(pal::first_descriptor_name(pal::bytes_of(pal::make_file_group_descriptor(long_name))).size(), 259u);

  // The name is read within the block and its 260 units: no NUL needed, nothing read past either.
  bytes short_block(pal::bytes_of(m).begin(), pal::bytes_of(m).begin() + 80);
  EXPECT_EQ(pal::first_descriptor_name(short_block), u"Pa");
  bytes full(700, 'A');
  full[0] = 1;
  for (size_t i = 76; i < 700; i += 2) full[i + 1] = 0;
  EXPECT_EQ(pal::first_descriptor_name(full).size(), 260u);
  EXPECT_EQ(pal::first_descriptor_name(bytes(60, 1)), u"");
  bytes no_items = *m;
  no_items[0] = 0;
  EXPECT_EQ(pal::first_descriptor_name(no_items), u"");
}

// ---- Desktop targets

TEST(clipboard_targets, UriListsIntoPaths) {
  struct row {
    const char* list;
    bool copied;
    std::vector<std::string> paths;
  };
  const row rows[] = {
      {"file:///tmp/a%20b.txt\r\nhttp://example.org/x\r\n# comment\r\nfile://localhost/etc/hosts\r\n", false,
       {"/tmp/a b.txt", "/etc/hosts"}},
      {"file:///one\nfile:///two", false, {"/one", "/two"}},  // LF lines, no final break
      {"FILE:/short/form\r\n", false, {"/short/form"}},
      {"file://otherhost/x\r\nfile:relative\r\nfile:///\r\n", false, {"/"}},
      {"file:///a%00b\r\nfile:///%FF\r\nfile:///ok%C3%A9\r\n", false, {"/ok\xC3\xA9"}},  // NUL, not UTF-8
      {"file:///x?q#frag\r\nfile:///%zz\r\n", false, {"/x", "/%zz"}},
      {"copy\nfile:///a\nfile:///b", true, {"/a", "/b"}},
      {"copy\nfile:///a", false, {"/a"}},
      {"", false, {}},
  };
  for (const row& r : rows) {
    std::vector<std::string> paths;
    EXPECT_TRUE(pal::paths_of_uri_list(r.list, r.copied, paths)) << r.list;
    EXPECT_EQ(paths, r.paths) << r.list;
  }
}

TEST(clipboard_targets, UriListLimits) {
  std::vector<std::string> paths;
  std::string longest = "file:///" + std::string(4095, 'a');
  ASSERT_TRUE(pal::paths_of_uri_list(longest, false, paths));
  EXPECT_EQ(paths[0].size(), 4096u);
  EXPECT_FALSE(pal::paths_of_uri_list(longest + "a", false, paths));
  std::string many;
  for (int i = 0; i < 65536; ++i) many += "file:///f\r\nhttp://x/\r\n";
  ASSERT_TRUE(pal::paths_of_uri_list(many, false, paths));
  EXPECT_EQ(paths.size(), 65536u);
  EXPECT_FALSE(pal::paths_of_uri_list(many + "file:///g\r\n", false, paths));
}

// Offers made of fixed target bytes, recording what was asked.
struct offer {
  std::map<std::string, bytes> targets;
  std::vector<std::string> asked;
  pal::target_fetch fetch() {
    return [this](const char* t) -> const bytes* {
      asked.emplace_back(t);
      auto it = targets.find(t);
      return it == targets.end() ? nullptr : &it->second;
    };
  }
};

TEST(clipboard_targets, OffersBecomeBlocks) {
  uint32_t url = pal::register_clipboard_format(pal::url_format_name);
  uint32_t descriptor = pal::register_clipboard_format(pal::file_group_descriptor_name);
  uint32_t json = pal::register_clipboard_format(pal::json_format_name);
  std::vector<std::string> names = {"TARGETS", "text/uri-list", "STRING", "UTF8_STRING", "_NETSCAPE_URL",
                                    "application/json"};
  EXPECT_EQ(pal::formats_of_targets(names, false),
            (std::vector<uint32_t>{pal::CF_HDROP, pal::CF_UNICODETEXT, pal::CF_TEXT, url, descriptor}));
  EXPECT_EQ(pal::formats_of_targets(names, true).back(), json);

  offer o;
  o.targets["STRING"] = of("caf\xE9");
  o.targets["UTF8_STRING"] = of(std::string("caf\xC3\xA9\0rest", 10));
  EXPECT_EQ(text(pal::block_from_targets(pal::CF_UNICODETEXT, o.fetch())), std::string("c\0a\0f\0\xE9\0\0\0", 10));
  EXPECT_EQ(o.asked, (std::vector<std::string>{"UTF8_STRING"}));  // the preferred target only
  o.targets.erase("UTF8_STRING");
  EXPECT_EQ(text(pal::block_from_targets(pal::CF_TEXT, o.fetch())), std::string("caf\xC3\xA9", 6));  // Latin-1

  // Mozilla's link is UTF-16: URL, LF, caption; the caption also names a descriptor.
  std::u16string moz = u"http://x/\ncap";
  o.targets["text/x-moz-url"] = bytes(reinterpret_cast<const uint8_t*>(moz.data()),
                                      reinterpret_cast<const uint8_t*>(moz.data() + moz.size()));
  EXPECT_EQ(pal::utf16_text_of(pal::bytes_of(pal::block_from_targets(url, o.fetch()))), u"http://x/");
  EXPECT_EQ(pal::first_descriptor_name(pal::bytes_of(pal::block_from_targets(descriptor, o.fetch()))), u"cap.url");
  o.targets["text/x-moz-url"] = of("http://y/");  // UTF-8, no caption: no descriptor
  EXPECT_EQ(pal::utf16_text_of(pal::bytes_of(pal::block_from_targets(url, o.fetch()))), u"http://y/");
  EXPECT_EQ(pal::block_from_targets(descriptor, o.fetch()), nullptr);

  // A list without a local file yields no block, so the second list is tried.
  o.targets["text/uri-list"] = of("http://x/\r\n");
  o.targets["x-special/gnome-copied-files"] = of("cut\nfile:///c");
  std::vector<std::u16string> entries;
  ASSERT_TRUE(pal::read_dropfiles(pal::bytes_of(pal::block_from_targets(pal::CF_HDROP, o.fetch())), entries));
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"/c"}));
  o.targets["application/json"] = of("[1]");
  EXPECT_EQ(text(pal::block_from_targets(json, o.fetch())), "[1]");
}

TEST(clipboard_targets, BlocksBecomeOffers) {
  uint32_t html = pal::register_clipboard_format(pal::html_format_name);
  uint32_t url = pal::register_clipboard_format(pal::url_format_name);
  uint32_t descriptor = pal::register_clipboard_format(pal::file_group_descriptor_name);
  std::map<uint32_t, pal::global_memory> held = {
      {pal::CF_UNICODETEXT, pal::utf16_block(u"t\u00e9")},
      {html, pal::narrow_block("<html>x</html>")},
      {url, pal::utf16_block(u"http://x/")},
      {descriptor, pal::make_file_group_descriptor(u"Page.url")},
      {pal::CF_HDROP, pal::make_dropfiles({u"/tmp/a b", u"http://x/", u"relative"})},
  };
  pal::block_lookup lookup = [&](uint32_t f) { return held.count(f) ? held[f] : nullptr; };
  EXPECT_EQ(pal::targets_of_formats({pal::CF_UNICODETEXT, pal::CF_TEXT, html, url, descriptor, pal::CF_HDROP}),
            (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "text/html", "text/x-moz-url",
                                      "_NETSCAPE_URL", "text/uri-list", "x-special/gnome-copied-files"}));
  struct row {
    const char* target;
    std::string bytes;
  };
  const row rows[] = {
      {"UTF8_STRING", "t\xC3\xA9"},
      {"text/html", "<html>x</html>"},  // as written, without its NUL
      {"_NETSCAPE_URL", "http://x/\nPage"},
      {"text/x-moz-url", std::string("h\0t\0t\0p\0:\0/\0/\0x\0/\0\n\0P\0a\0g\0e\0", 28)},
      {"text/uri-list", "file:///tmp/a%20b\r\nhttp://x/\r\n"},
      {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b\nhttp://x/"},
  };
  for (const row& r : rows) {
    bytes out;
    EXPECT_TRUE(pal::target_from_blocks(r.target, lookup, out)) << r.target;
    EXPECT_EQ(text(out), r.bytes) << r.target;
  }
  bytes out;
  EXPECT_FALSE(pal::target_from_blocks("image/png", lookup, out));
  held.erase(descriptor);
  ASSERT_TRUE(pal::target_from_blocks("_NETSCAPE_URL", lookup, out));
  EXPECT_EQ(text(out), "http://x/\nhttp://x/");  // without a descriptor the caption is the URL
}

TEST(clipboard_targets, MarkupAndPicturesGoThroughTheCodecs) {
  uint32_t html = pal::register_clipboard_format(pal::html_format_name);
  std::vector<std::string> calls;
  pal::clipboard_codecs codecs;
  codecs.html_block = [&](std::string_view markup, std::string_view url) {
    calls.push_back("html " + std::string(markup) + " " + std::string(url));
    return std::string("block");
  };
  codecs.dib_from_png = [&](pal::block_bytes png) {
    calls.push_back("png " + std::to_string(png.size()));
    return pal::narrow_block("dib");
  };
  pal::set_clipboard_codecs(codecs);
  EXPECT_EQ(pal::formats_of_targets({"image/png", "text/html"}, false),
            (std::vector<uint32_t>{pal::CF_DIB, pal::CF_BITMAP, html}));

  offer o;
  o.targets["text/html"] = of(std::string("\xFF\xFE<\0b\0>\0", 8));  // UTF-16 with its mark
  std::u16string page = u"http://page/";
  o.targets["text/x-moz-url-priv"] = bytes(reinterpret_cast<const uint8_t*>(page.data()),
                                           reinterpret_cast<const uint8_t*>(page.data() + page.size()));
  EXPECT_EQ(text(pal::block_from_targets(html, o.fetch())), std::string("block", 6));  // with its NUL
  // A PNG header promising more than 16,384 pixels a side, or 256 MiB, is not decoded.
  auto png = [](uint32_t w, uint32_t h) {
    bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
      for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    return b;
  };
  for (auto [w, h, read] : {std::tuple{16384u, 4096u, true}, {16385u, 1u, false}, {16384u, 4097u, false}, {0u, 1u, false}}) {
    o.targets["image/png"] = png(w, h);
    EXPECT_EQ(pal::block_from_targets(pal::CF_DIB, o.fetch()) != nullptr, read) << w << " x " << h;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"html <b> http://page/", "png 24"}));
  pal::set_clipboard_codecs({});
  EXPECT_EQ(pal::block_from_targets(html, o.fetch()), nullptr);  // no codec, no block
}

TEST(clipboard_targets, TextOfAnOffer) {
  EXPECT_EQ(pal::text_of_offer(of(std::string("\xFF\xFEh\0i\0", 6))), u"hi");
  EXPECT_EQ(pal::text_of_offer(of(std::string("\xFE\xFF\0h\0i", 6))), u"hi");
  EXPECT_EQ(pal::text_of_offer(of(std::string("h\0i\0\0\0x\0", 8))), u"hi");
  EXPECT_EQ(pal::text_of_offer(of("h\xC3\xA9")), u"h\u00e9");
  EXPECT_EQ(pal::text_of_offer(of(std::string("\xFF\xFEh", 3))), u"");  // an odd byte is not read
}

}  // namespace
