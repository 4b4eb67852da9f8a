// The default backend's fonts: pooling, realised metrics, family resolution, per-character
// fallback, memory fonts and the message font.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "gool/d2d/font_tables.h"
#include "pal/text/font_set.h"

namespace {

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

std::string name_of(const tool::handle<gool::font>& f) {
  auto* d = static_cast<d2d::font*>(f.ptr());
  return d && d->face() ? d->face()->family() : std::string();
}

std::vector<uint8_t> file_bytes(const std::string& family, int weight) {
  auto file = app().font_side()->fonts()->match(family, weight, false);
  std::ifstream in(file.path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(D2dFont, EqualRequestsShareOneFontAndNearOnesDoNot) {
  auto a = app().create_font(u"DejaVu Sans", 12, 400, false, true);
  EXPECT_EQ(a.ptr(), app().create_font(u"DejaVu Sans", 12, 400, false, true).ptr());
  EXPECT_NE(a.ptr(), app().create_font(u"DejaVu Sans", 12.0001f, 400, false, true).ptr());
  EXPECT_NE(app().create_font(u"Arial", 12, 400, false, true).ptr(),
            app().create_font(u"arial", 12, 400, false, true).ptr());
}

TEST(D2dFont, RealisedMetricsTruncateTheAscentAndRoundTheRest) {
  // DejaVu Sans: 2048 units, Windows ascent 1901 and descent 483.
  auto f = app().create_font(u"DejaVu Sans", 16, 400, false, true);
  auto* d = static_cast<d2d::font*>(f.ptr());
  ASSERT_TRUE(d->realized());
  EXPECT_EQ(d->face()->metrics().ascent, 1901);
  EXPECT_EQ(d->face()->metrics().descent, 483);
  EXPECT_EQ(d->ascent, 14);   // 14.85 truncated
  EXPECT_EQ(d->descent, 5);   // round(18.625) - 14
  EXPECT_EQ(d->x_height, int(d->face()->metrics().x_height * 16.0 / 2048 + 0.5));
  int asc = 0, desc = 0, xh = 0;
  d->metrics(asc, desc, xh, 32);  // stored values win over the size
  EXPECT_EQ(asc, 14);
  EXPECT_TRUE(d->has_glyph('A'));
  EXPECT_TRUE(d->has_glyph(9));
  EXPECT_FALSE(d->has_glyph(0x76F4));
  float w = 0, h = -1;
  ASSERT_TRUE(d->glyph_metrics(d->glyph_index('W'), 16, w, h));
  EXPECT_GT(w, 10);
  EXPECT_EQ(h, 0);
}

TEST(D2dFont, AnUnrealisedFontAnswersNothing) {
  d2d::font f(u"DejaVu Sans", 400, false, 16);
  int asc = 1, desc = 1, xh = 1;
  f.metrics(asc, desc, xh);
  EXPECT_EQ(asc + desc + xh, 0);
  EXPECT_FALSE(f.has_glyph('A'));
  EXPECT_EQ(f.glyph_index('A'), 0);
  float w = 0, h = 0;
  EXPECT_FALSE(f.glyph_metrics(1, 16, w, h));
}

TEST(D2dFont, FamilyListsResolve) {
  tool::wstring def = app().font_side()->default_family;
  EXPECT_EQ(tool::string(def.view()).c_str(), std::string("DejaVu Sans"));
  struct {
    const char16_t* list;
    const char16_t* name;
  } cases[] = {{u"SERIF, nosuchfont", u"Liberation Serif"},
               {u"nosuchfont; other missing", def.c_str()},
               {u" Liberation Mono ,serif", u"Liberation Mono"},
               {u"monospace", u"DejaVu Sans Mono"},
               {u"sans-serif", u"DejaVu Sans"},
               {u"system-ui", def.c_str()},
               {u"cursive", def.c_str()},
               {u"fantasy", def.c_str()},
               {u"", def.c_str()}};
  for (auto& c : cases) {
    tool::wstring got = app().resolve_family_name(c.list);
    EXPECT_EQ(std::u16string(got.c_str()), std::u16string(c.name))
        << tool::string(tool::wchars(c.list)).c_str();
  }
  // A missing family realises as fontconfig's best match.
  EXPECT_FALSE(name_of(app().create_font(u"nosuchfont", 12, 400, false, true)).empty());
}

TEST(D2dFont, FallbackFollowsScriptAndLanguage) {
  auto base = app().create_font(u"Liberation Sans", 16, 400, false, true);
  struct {
    uint32_t ch;
    const char16_t* lang;
    const char* family;
  } cases[] = {
      {0x76F4, u"zh-TW", "Noto Sans CJK TC"}, {0x76F4, u"zh-Hant", "Noto Sans CJK TC"},
      {0x76F4, u"ja-JP", "Noto Sans CJK JP"}, {0x76F4, u"", "Noto Sans CJK SC"},
      {0x76F4, u"zh-CN", "Noto Sans CJK SC"}, {0x3042, u"", "Noto Sans CJK JP"},
      {0x0627, u"", "Noto Sans Arabic"},      {0x05D0, u"", "Liberation Sans"},  // its own Hebrew
      {0xD55C, u"", "Noto Sans CJK KR"},      {0x1F468, u"", "Noto Color Emoji"},
  };
  for (auto& c : cases) {
    tool::handle<gool::font> out;
    ASSERT_TRUE(app().find_fallback_font(out, u"Liberation Sans", base.ptr(), c.lang, 0, c.ch));
    EXPECT_EQ(name_of(out), c.family) << std::hex << c.ch;
    EXPECT_TRUE(out->has_glyph(c.ch)) << std::hex << c.ch;
  }
  // A character no font has keeps the base font.
  tool::handle<gool::font> none;
  ASSERT_TRUE(app().find_fallback_font(none, u"Liberation Sans", base.ptr(), u"", 0, 0x10FFFD));
  EXPECT_EQ(none.ptr(), base.ptr());
}

TEST(D2dFont, EveryGenericFallbackListEnds) {
  auto base = app().create_font(u"DejaVu Sans", 16, 400, false, true);
  for (const char16_t* list : {u"monospace", u"sans-serif", u"serif", u"cursive", u"fantasy",
                               u"system-ui", u"nosuchfont", u"sans-serif,serif,monospace"}) {
    for (uint32_t ch : {uint32_t('A'), uint32_t(0x76F4), uint32_t(0x10FFFD)}) {
      tool::handle<gool::font> out;
      EXPECT_TRUE(app().find_fallback_font(out, list, base.ptr(), u"", 0, ch));
      EXPECT_TRUE(out);
    }
  }
}

TEST(D2dFont, ScriptListsCompareLanguageEndingsWithoutCase) {
  struct {
    const char16_t* lang;
    const char* list;
  } cases[] = {{u"zh-TW", "Noto Sans CJK TC,!"}, {u"zh-tw", "Noto Sans CJK TC,!"},
               {u"zh-Hant", "Noto Sans CJK TC,!"}, {u"JA", "Noto Sans CJK JP,!"},
               {u"zh", "Noto Sans CJK SC,!"}};
  for (auto& c : cases)
    EXPECT_EQ(std::string(tool::string(d2d::script_fallback_list(2, c.lang, false).view()).c_str()),
              c.list);
}

TEST(D2dFont, MemoryFontsWinUnderTheirOwnName) {
  auto bold = file_bytes("DejaVu Sans", 700);
  auto regular = file_bytes("DejaVu Sans", 400);
  ASSERT_FALSE(bold.empty());
  tool::bytes b(bold.data(), bold.size()), r(regular.data(), regular.size());
  ASSERT_TRUE(app().add_memory_font(u"Made Up Face", 700, false, b));
  ASSERT_TRUE(app().add_memory_font(u"Made Up Face", 400, false, r));
  // Same family, weight and slant again: registered once.
  ASSERT_TRUE(app().add_memory_font(u"Made Up Face", 700, false, b));
  std::vector<uint8_t> garbage(300, 0x41);
  EXPECT_FALSE(app().add_memory_font(u"Broken", 400, false, tool::bytes(garbage.data(), 300)));
  EXPECT_FALSE(app().add_memory_font(u"Broken", 400, false, tool::bytes()));

  auto* t = app().font_side();
  // 600 italic: the bold face (10100) beats the regular one (10200).
  const gool::memory_font_face* f = t->find_memory_face(u"Made Up Face", 600, true);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->weight, 700);
  EXPECT_EQ(t->find_memory_face(u"made up face", 400, false), nullptr);

  EXPECT_EQ(std::u16string(app().resolve_family_name(u"nosuch, Made Up Face").c_str()),
            u"Made Up Face");
  auto font = app().create_font(u"Made Up Face", 20, 700, false, true);
  auto* d = static_cast<d2d::font*>(font.ptr());
  ASSERT_TRUE(d->realized());
  EXPECT_TRUE(d->face()->data());  // from memory, not from a file
  EXPECT_EQ(d->face()->weight(), 700);
}

TEST(D2dFont, MemoryFontStreamsCheckKeysAndFragments) {
  d2d::memory_font_registry reg;
  auto data = std::make_shared<const std::vector<uint8_t>>(100, uint8_t(1));
  d2d::font_file_stream s(data);
  struct {
    uint64_t offset, length;
    bool ok;
  } cases[] = {{0, 100, true},  {100, 0, true},  {99, 1, true},
               {99, 2, false},  {101, 0, false}, {1, ~uint64_t(0), false}};
  for (auto& c : cases) {
    const uint8_t* start = reinterpret_cast<const uint8_t*>(1);
    auto r = s.read_file_fragment(start, c.offset, c.length);
    EXPECT_EQ(r == d2d::font_result::ok, c.ok) << c.offset << "+" << c.length;
    if (!c.ok) {
      EXPECT_EQ(start, nullptr);
    }
  }
  d2d::font_file_loader loader(&reg);
  std::unique_ptr<d2d::font_file_stream> out;
  uint64_t key8 = 0;
  uint32_t key4 = 7;  // past the list: empty data
  EXPECT_EQ(loader.create_stream_from_key(&key8, 8, out), d2d::font_result::invalid_arg);
  ASSERT_EQ(loader.create_stream_from_key(&key4, 4, out), d2d::font_result::ok);
  uint64_t size = 1;
  out->get_file_size(size);
  EXPECT_EQ(size, 0u);
}

TEST(D2dFont, MessageFontIsTheDefaultFamily) {
  tool::wstring kind;
  int size = 0, weight = 0;
  bool italic = true;
  ASSERT_TRUE(app().system_font(kind, size, weight, italic));
  EXPECT_EQ(std::string(tool::string(kind.view()).c_str()), "DejaVu Sans");
  EXPECT_EQ(size, 12);
  EXPECT_EQ(weight, 400);
  EXPECT_FALSE(italic);
}

}  // namespace
