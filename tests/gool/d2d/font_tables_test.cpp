// The default backend's fonts: pooling, realised metrics, family resolution, per-character
// fallback, memory fonts and the message font.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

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
               {u"", def.c_str()},
               // A missing family reaches its metric alias in its own turn of the list.
               {u"Arial", u"Liberation Sans"},
               {u"Times New Roman, sans-serif", u"Liberation Serif"},
               {u"nosuchfont, Courier New", u"Liberation Mono"},
               {u"Arial, DejaVu Serif", u"Liberation Sans"},
               {u"DejaVu Serif, Arial", u"DejaVu Serif"}};
  for (auto& c : cases) {
    tool::wstring got = app().resolve_family_name(c.list);
    EXPECT_EQ(std::u16string(got.c_str()), std::u16string(c.name))
        << tool::string(tool::wchars(c.list)).c_str();
  }
  // A missing family realises as fontconfig's best match; an aliased one as its alias.
  EXPECT_FALSE(name_of(app().create_font(u"nosuchfont", 12, 400, false, true)).empty());
  EXPECT_EQ(name_of(app().create_font(u"Times New Roman", 12, 700, true, true)), "Liberation Serif");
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

namespace {

struct listed {
  std::vector<std::u16string> names;
  std::map<std::u16string, std::vector<std::pair<uint32_t, uint32_t>>> ranges;
};

listed enumerate(d2d::application& a, bool with_ranges, size_t stop_after = SIZE_MAX) {
  listed l;
  std::u16string current;
  auto names = [&](tool::wchars n) {
    current.assign(n.start, n.length);
    l.names.push_back(current);
    return l.names.size() < stop_after;
  };
  auto ranges = [&](uint32_t first, uint32_t last) { l.ranges[current].push_back({first, last}); };
  EXPECT_TRUE(a.enum_font_families(names, with_ranges ? std::function<void(uint32_t, uint32_t)>(ranges)
                                                      : std::function<void(uint32_t, uint32_t)>()));
  return l;
}

TEST(D2dFontFamilies, InstalledThenMemoryFamiliesEachOnce) {
  tool::handle<d2d::application> a = d2d::create_application();
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/fuzz/corpus/memory_font/dejavu_subset.ttf",
                   std::ios::binary);
  std::vector<uint8_t> subset{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(subset.empty());
  tool::bytes b(subset.data(), subset.size());
  ASSERT_TRUE(a->add_memory_font(u"Made Up Listed", 400, false, b));
  ASSERT_TRUE(a->add_memory_font(u"Made Up Listed", 700, false, b));
  ASSERT_TRUE(a->add_memory_font(u"DejaVu Sans", 400, false, b));  // shadows an installed family
  EXPECT_FALSE(a->add_memory_font(u"Never Added", 400, false, tool::bytes()));

  listed l = enumerate(*a, true);
  std::set<std::u16string> once(l.names.begin(), l.names.end());
  EXPECT_EQ(once.size(), l.names.size());
  // CJK families carry localised names too: the English one is listed.
  for (const char16_t* n : {u"DejaVu Sans", u"Liberation Serif", u"Noto Sans Arabic", u"Noto Color Emoji",
                            u"Noto Sans CJK JP"})
    EXPECT_EQ(once.count(n), 1u);
  EXPECT_EQ(once.count(u"Never Added"), 0u);
  ASSERT_FALSE(l.names.empty());
  EXPECT_EQ(l.names.back(), u"Made Up Listed");  // memory families come last

  // Ranges: in order, apart, and covering what the face maps.
  for (const std::u16string& family : {std::u16string(u"DejaVu Sans"), std::u16string(u"Made Up Listed")}) {
    const auto& r = l.ranges[family];
    ASSERT_FALSE(r.empty());
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_LE(r[i].first, r[i].second);
      if (i) {
        EXPECT_GT(r[i].first, r[i - 1].second + 1);
      }
    }
  }
  auto covers = [&](const std::u16string& family, uint32_t ch) {
    for (auto& [first, last] : l.ranges[family])
      if (ch >= first && ch <= last) return true;
    return false;
  };
  EXPECT_TRUE(covers(u"DejaVu Sans", 'A'));
  EXPECT_TRUE(covers(u"DejaVu Sans", 0x0416));  // Cyrillic
  EXPECT_FALSE(covers(u"DejaVu Sans", 0x76F4));
  auto made_up = a->create_font(u"Made Up Listed", 16, 400, false, true);
  for (uint32_t ch : {uint32_t('A'), uint32_t('z'), 0x0416u, 0x05D0u})
    EXPECT_EQ(covers(u"Made Up Listed", ch), made_up->has_glyph(ch)) << ch;
}

TEST(D2dFontFamilies, TheNameCallbackStopsTheWalk) {
  tool::handle<d2d::application> a = d2d::create_application();
  listed l = enumerate(*a, false, 3);
  EXPECT_EQ(l.names.size(), 3u);
  EXPECT_TRUE(l.ranges.empty());
}

}  // namespace
