// Emoji and grapheme clusters through the paragraph analysis: emoji presentation goes to the
// colour face whatever the base font has, every sequence stays one cluster in one run, U+FE0E
// keeps text presentation, and a character no face has leaves the words around it alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pal/text/clusters.h"
#include "tests/gool/picture_check.h"
#include "tools/scenes/paragraph.h"

namespace {

constexpr const char* colour = "Noto Color Emoji";

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

// The runs that hold characters [start, end), as "family" items.
std::vector<std::string> families_over(const scenes::paragraph& p, int32_t start, int32_t end) {
  std::vector<std::string> out;
  for (const auto& r : p.flow->spans)
    if (r.start < end && r.end() > start) out.push_back(scenes::paragraph::family_of(r));
  return out;
}

// Each piece: its text and whether it is shown as an emoji.
struct piece {
  std::u16string text;
  bool emoji;
};

std::u16string joined(const std::vector<piece>& pieces) {
  std::u16string s;
  for (const piece& p : pieces) s += p.text;
  return s;
}

TEST(TextEmoji, EverySequenceIsOneRunInTheColourFace) {
  const std::vector<std::vector<piece>> lines = {
      // The base font has U+1F600, U+2764 and U+263A; fontconfig would take U+1F44D and U+2B50
      // from a black-and-white symbol font.
      {{u"\U0001F600", true}, {u" ", false}, {u"\u2764\uFE0F", true}, {u" ", false},
       {u"\U0001F44D", true}, {u" ", false}, {u"\u2B50", true}, {u" ", false},
       {u"\U0001F389", true}},
      // A modifier, a joined family, a flag, a keycap and a tag-free joined flag.
      {{u"\U0001F44D\U0001F3FD", true}, {u" ", false},
       {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", true}, {u" ", false},
       {u"\U0001F1EB\U0001F1F7", true}, {u" ", false}, {u"1\uFE0F\u20E3", true}, {u" ", false},
       {u"\U0001F3F3\uFE0F\u200D\U0001F308", true}},
      // A tag sequence (the flag of England) between words.
      {{u"go ", false}, {u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", true},
       {u" go", false}},
      // Text presentation stays in the base font; emoji presentation does not.
      {{u"\u263A\uFE0E", false}, {u" vs ", false}, {u"\u263A\uFE0F", true}},
  };
  for (const auto& pieces : lines) {
    std::u16string text = joined(pieces);
    scenes::paragraph p(app(), text, u"sans-serif", 24);
    ASSERT_TRUE(p.analyzed);
    int32_t at = 0;
    for (const piece& q : pieces) {
      int32_t end = at + int32_t(q.text.size());
      std::vector<std::string> f = families_over(p, at, end);
      std::string where = "piece at " + std::to_string(at) + " of line " +
                          std::to_string(&pieces - lines.data());
      if (q.emoji) {
        ASSERT_EQ(f.size(), 1u) << where;
        EXPECT_EQ(f[0], colour) << where;
        // The run is the sequence, or holds it whole.
        for (const auto& r : p.flow->spans)
          if (r.start < end && r.end() > at) {
            EXPECT_TRUE(r.start <= at && r.end() >= end) << where;
          }
      } else {
        for (const std::string& name : f) EXPECT_EQ(name, "DejaVu Sans") << where;
      }
      at = end;
    }
  }
}

TEST(TextEmoji, SequencesStayWholeInRightToLeftText) {
  // Hebrew words around a modifier sequence, a flag, a keycap and a joined family.
  const std::u16string pieces[] = {u"\U0001F44D\U0001F3FD", u"\U0001F1EB\U0001F1F7",
                                   u"1\uFE0F\u20E3",
                                   u"\U0001F468\u200D\U0001F469\u200D\U0001F467"};
  for (const std::u16string& emoji : pieces) {
    std::u16string text = u"\u05E9\u05DC\u05D5\u05DD " + emoji + u" \u05E2\u05D5\u05DC\u05DD";
    scenes::paragraph p(app(), text, u"sans-serif", 24, "he", true);
    ASSERT_TRUE(p.analyzed);
    int32_t at = 5, end = at + int32_t(emoji.size());
    std::vector<std::string> f = families_over(p, at, end);
    ASSERT_EQ(f.size(), 1u) << emoji.size();
    EXPECT_EQ(f[0], colour);
  }
}

TEST(TextEmoji, ClustersAndPresentation) {
  struct {
    std::u16string text;
    size_t clusters;
    bool first_is_emoji;
  } cases[] = {
      {u"\U0001F44D\U0001F3FD", 1, true},
      {u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 2, true},  // two flags
      {u"1\uFE0F\u20E3", 1, true},
      {u"1\u20E3", 1, true},
      {u"\u263A", 1, false},          // text presentation by default
      {u"\u263A\uFE0F", 1, true},
      {u"\U0001F600\uFE0E", 1, false},
      {u"e\u0301x", 2, false},         // a letter with a combining accent, then a letter
      {u"\u0915\u094D\u0937", 1, false},  // a Devanagari conjunct
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> starts;
    pal::text::cluster_starts(c.text.data(), c.text.size(), starts);
    size_t n = 0, first_end = 0;
    for (size_t i = 0; i < c.text.size(); ++i) n += starts[i];
    for (first_end = 1; !starts[first_end]; ++first_end) {}
    EXPECT_EQ(n, c.clusters) << c.text.size();
    EXPECT_EQ(pal::text::is_emoji_cluster(c.text.data(), first_end), c.first_is_emoji)
        << c.text.size();
  }
}

// Code points of a line of emoji-test.txt before the ';'.
std::u16string sequence_of(const std::string& hex) {
  std::u16string s;
  std::istringstream in(hex);
  std::string item;
  while (in >> item) {
    char32_t c = char32_t(std::stoul(item, nullptr, 16));
    if (c >= 0x10000) {
      s += char16_t(0xD800 + ((c - 0x10000) >> 10));
      s += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      s += char16_t(c);
    }
  }
  return s;
}

TEST(TextEmoji, FullyQualifiedSequencesAreOneClusterAndOneRun) {
  std::ifstream in("/usr/share/unicode/emoji/emoji-test.txt");
  ASSERT_TRUE(in) << "emoji-test.txt (Debian unicode-data) is missing";
  tool::handle<gool::font> face = app().create_font(u"Noto Color Emoji", 24, 400, false, false);
  ASSERT_TRUE(face);
  std::string text;
  size_t checked = 0, skipped = 0;
  while (std::getline(in, text)) {
    size_t semi = text.find(';');
    if (text.empty() || text[0] == '#' || semi == std::string::npos) continue;
    if (text.find("; fully-qualified") == std::string::npos) continue;
    std::u16string s = sequence_of(text.substr(0, semi));
    // Only sequences the colour face covers, every code point but the selectors and joiners.
    bool covered = true;
    for (size_t i = 0; i < s.size(); ++i) {
      char32_t c = s[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size())
        c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
      if (c != 0xFE0F && c != 0x200D && !face->has_glyph(c)) covered = false;
    }
    if (!covered) {
      ++skipped;
      continue;
    }
    ++checked;
    std::vector<uint8_t> starts;
    pal::text::cluster_starts(s.data(), s.size(), starts);
    size_t clusters = 0;
    for (size_t i = 0; i < s.size(); ++i) clusters += starts[i];
    EXPECT_EQ(clusters, 1u) << text;
    scenes::paragraph p(app(), s, u"sans-serif", 24);
    ASSERT_TRUE(p.analyzed) << text;
    ASSERT_EQ(p.flow->spans.size(), 1u) << text;
    EXPECT_EQ(scenes::paragraph::family_of(p.flow->spans[0]), colour) << text;
  }
  EXPECT_GT(checked, 3000u);  // the file lists well over 3,000 fully-qualified sequences
  EXPECT_LT(skipped, checked / 10);
}

TEST(TextEmoji, ACharacterNoFaceHasIsOneReplacementGlyph) {
  for (const std::u16string& text : {std::u16string(u"\U0001F10D Hello world, a whole line"),
                                     std::u16string(u"Hello \U0001F10D world")}) {
    scenes::paragraph p(app(), text, u"sans-serif", 24);
    ASSERT_TRUE(p.analyzed);
    auto* f = dynamic_cast<d2d::font*>(p.flow->spans[0].font.ptr());
    ASSERT_TRUE(f);
    uint16_t replacement = f->glyph_index(0xFFFD);
    size_t replaced = 0, letters = 0;
    for (size_t i = 0; i < p.flow->glyph_indices.size(); ++i) {
      replaced += p.flow->glyph_indices[i] == replacement;
      letters += p.flow->glyph_indices[i] == f->glyph_index('l');
    }
    EXPECT_EQ(replaced, 1u);
    EXPECT_GE(letters, 3u);
  }
}

// Pictures of the whole text path from sans-serif at 24 px.
TEST(TextEmoji, Pictures) {
  EXPECT_TRUE(gool_test::picture_matches("d2d_text_path_emoji"));
  EXPECT_TRUE(gool_test::picture_matches("d2d_text_path_fallback"));
}

}  // namespace
