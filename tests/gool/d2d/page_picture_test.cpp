// Pictures of fixture pages under tests/pages/, rendered as tools/render_page renders them (the
// arguments in each page's leading comment), against their references.
#include "tests/gool/picture_check.h"

namespace {

// Rounded clipping of content and images, solid and dashed borders (double paints as one solid
// band), drop, inset and spread shadows, linear and radial gradients, a colour per border side.
TEST(PagePicture, Cards) { EXPECT_TRUE(gool_test::picture_matches("page_cards")); }

// Opacity, filter and backdrop layers inside transforms: the layer holds the whole turned element,
// text included, nested opacity multiplies, and a turned rounded box blurs the stripes behind it
// inside its own shape.
TEST(PagePicture, Layers) { EXPECT_TRUE(gool_test::picture_matches("page_layers")); }

// Shapes, roman, letter, decimal and index markers (each list numbered from 1, a value attribute
// restarting the count), and tree lines in solid, dotted and dashed styles, an item holding a
// nested list joined at its first line.
TEST(PagePicture, Markers) { EXPECT_TRUE(gool_test::picture_matches("page_markers")); }

// Outlines drawn after their container's content: cut by a clipping container, whole in a
// visible one; offsets, dashes, dots, glow, hatches and rounded corners.
TEST(PagePicture, Outlines) { EXPECT_TRUE(gool_test::picture_matches("page_outlines")); }

// render_page's --select: the selected paragraph's text in white on the selection blue.
TEST(PagePicture, Selection) { EXPECT_TRUE(gool_test::picture_matches("page_selection")); }

// The text painter: every decoration style, inline backgrounds behind their own runs only, a
// partial selection over the full line height, right-to-left text, and the four ellipses (the
// path ellipsis keeping "\file.txt").
TEST(PagePicture, Text) { EXPECT_TRUE(gool_test::picture_matches("page_text")); }

}  // namespace
