// Shaping runs with HarfBuzz: ligature features, right-to-left logical order and cluster maps.
#include <gtest/gtest.h>

#include <string>

#include <unicode/uscript.h>

#include "pal/gfx2d/font_factory.h"
#include "pal/text/face.h"
#include "pal/text/font_set.h"
#include "pal/text/shaper.h"

namespace {

using namespace pal::text;

tool::handle<face> open(const char* family) {
  static tool::handle<pal::gfx2d::font_factory> lib = pal::gfx2d::font_factory::create();
  static tool::handle<font_set> set = font_set::system();
  face_file f = set->match(family, 400, false);
  return face::open_file(lib->library(), f.path, f.index);
}

shaped_run shape(const char* family, const std::u16string& s, bool rtl, int script,
                 std::vector<shape_feature> features = {}) {
  auto f = open(family);
  EXPECT_TRUE(f) << family;
  auto sh = shaper::create(*f);
  EXPECT_TRUE(sh) << family;
  shaped_run r;
  EXPECT_TRUE(sh->shape(s.data(), s.size(), 0, s.size(), rtl, script, "", features, 16, r));
  return r;
}

TEST(Shaper, LigaturesFollowTheFeatures) {
  auto with = shape("DejaVu Sans", u"office", false, USCRIPT_LATIN);
  auto without = shape("DejaVu Sans", u"office", false, USCRIPT_LATIN,
                       {{{'l', 'i', 'g', 'a'}, 0}, {{'c', 'l', 'i', 'g'}, 0}});
  EXPECT_LT(with.glyphs.size(), without.glyphs.size());
  EXPECT_EQ(without.glyphs.size(), 6u);
  ASSERT_EQ(with.cluster_map.size(), 6u);
  // The characters of the ligature share its glyph.
  EXPECT_EQ(with.cluster_map[1], with.cluster_map[2]);
  for (float a : without.advances) EXPECT_GT(a, 0);
}

TEST(Shaper, RightToLeftGlyphsComeInLogicalOrder) {
  std::u16string s = u"\u0633\u0644\u0627\u0645";  // Arabic "salam"
  auto r = shape("Noto Sans Arabic", s, true, USCRIPT_ARABIC);
  ASSERT_EQ(r.cluster_map.size(), s.size());
  EXPECT_EQ(r.cluster_map[0], 0);
  for (size_t i = 1; i < s.size(); ++i) EXPECT_GE(r.cluster_map[i], r.cluster_map[i - 1]);
  EXPECT_LT(r.cluster_map.back(), r.glyphs.size());
  // The first glyph is the first letter's: its own shaping alone starts with the same glyph
  // when it stands at the start of a word (initial form).
  auto seen = shape("Noto Sans Arabic", u"\u0633\u0644", true, USCRIPT_ARABIC);
  EXPECT_EQ(seen.glyphs[0], r.glyphs[0]);
}

TEST(Shaper, RejectsRangesOutsideTheText) {
  auto f = open("DejaVu Sans");
  auto sh = shaper::create(*f);
  std::u16string s = u"abc";
  shaped_run r;
  EXPECT_FALSE(sh->shape(s.data(), s.size(), 2, 2, false, USCRIPT_LATIN, "", {}, 16, r));
  EXPECT_FALSE(sh->shape(s.data(), s.size(), 0, 0, false, USCRIPT_LATIN, "", {}, 16, r));
  // Lone surrogates shape to the missing glyph, not a failure.
  std::u16string odd = u"a\xD800" u"b";
  EXPECT_TRUE(sh->shape(odd.data(), odd.size(), 0, odd.size(), false, 0, "", {}, 16, r));
  EXPECT_EQ(r.cluster_map.size(), 3u);
}

}  // namespace
