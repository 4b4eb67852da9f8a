// Pictures of text drawn by the default backend against their references.
#include "tests/gool/picture_check.h"

namespace {

// "office affluent fifty" with common ligatures (ffi, ffl, fi joined) and with them turned off;
// Arabic joined and Hebrew, both laid leftwards from the grey marks at their origins.
TEST(d2d_text_pictures, scripts) { EXPECT_TRUE(gool_test::picture_matches("d2d_text_scripts")); }

// U+76F4 and U+9AA8 through the fallback from Liberation Sans under "ja", "zh-TW" and "zh-CN":
// three different regional forms of both characters.
TEST(d2d_text_pictures, han_regions) { EXPECT_TRUE(gool_test::picture_matches("d2d_text_han")); }

// U+1F680 and the family sequence (one glyph) in colour through the colour-glyph application,
// then as flat dark-blue shapes through the base application.
TEST(d2d_text_pictures, emoji) { EXPECT_TRUE(gool_test::picture_matches("d2d_text_emoji")); }

// Grey shadows with blur 0 (sharp), 0.6 and 3 (softer and wider); a red offset shadow with a blue
// one of the style's colour over it; yellow text outlined in navy; an underline and a
// strikethrough; the memory font "Quillwort" (a bold italic serif).
TEST(d2d_text_pictures, effects) { EXPECT_TRUE(gool_test::picture_matches("d2d_text_effects")); }

// "Text" and a full block: drawn in red; the same layout drawn again with colour 0, still red; a
// fresh layout drawn with colour 0, in the style's black.
TEST(d2d_text_pictures, text_layout_colours) { EXPECT_TRUE(gool_test::picture_matches("text_layout_colours")); }

}  // namespace
