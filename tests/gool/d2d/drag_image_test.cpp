// Drag sources rendered on the default backend: the bitmap and press offset the window's drag loop
// is handed, and the drag images of a bordered block and of a selection dragged out of an HTML
// area against their reference pictures.
#include "tests/gool/picture_check.h"
#include "tools/scenes/html/drag_page.h"

namespace {

const char* const page =
    "<html><head><style>"
    "html, body { margin: 0; padding: 0 }"
    "#d { margin: 30px 40px; width: 30px; height: 10px; border: 5px solid #3060c0; background: #f0c040 }"
    "#t { font: 12px sans-serif }"
    "</style></head><body><div id=d></div><div id=t>ab <span id=s>drag me</span> cd</div></body></html>";

TEST(DragSource, TheWindowGetsABitmapOfTheBorderBoxAndThePressOffset) {
  scenes::drag_capture c = scenes::drag_element(page, u"d", {52, 37});
  ASSERT_TRUE(c.started);
  ASSERT_EQ(c.calls, 1);
  ASSERT_TRUE(c.image);
  // Inclusive edges: the border box of 30 + 2 × 5 by 10 + 2 × 5 pixels.
  EXPECT_EQ(c.image->size().x, 40);
  EXPECT_EQ(c.image->size().y, 20);
  // The press at (52, 37) from the border box's corner at (40, 30).
  EXPECT_EQ(c.hot_spot.x, 12);
  EXPECT_EQ(c.hot_spot.y, 7);
  EXPECT_EQ(c.modes, 3u);
  // The element is the drag source while the loop runs, and no longer after it.
  EXPECT_TRUE(c.state_during_drag);
  EXPECT_FALSE(c.state_after_drag);
}

TEST(DragSource, AnInlineElementPaintsItsBlockWithinItsContentBounds) {
  scenes::drag_capture c = scenes::drag_element(page, u"s", {60, 55});
  ASSERT_TRUE(c.started);
  ASSERT_TRUE(c.image);
  // One line of text: narrower than its block (400 wide), a line high.
  EXPECT_GT(c.image->size().x, 10);
  EXPECT_LT(c.image->size().x, 120);
  EXPECT_GT(c.image->size().y, 5);
  EXPECT_LT(c.image->size().y, 30);
}

TEST(DragSource, AnElementTooLargeForABitmapStartsNoDrag) {
  const char* huge =
      "<html><body style='margin:0'><div id=h style='width:60000px; height:60000px; background:red'></div></body></html>";
  scenes::drag_capture c = scenes::drag_element(huge, u"h", {5, 5});
  EXPECT_FALSE(c.started);
  EXPECT_EQ(c.calls, 0);
}

TEST(DragSource, ASelectionLeavesAnHtmlAreaAsACopyWithAPictureOfItsRange) {
  const char* area =
      "<html><body style='margin:0'><div id=a style='behavior:htmlarea; margin:10px; width:180px; "
      "font:16px monospace'>one <b>two</b> three<br>four five</div></body></html>";
  scenes::drag_capture c = scenes::drag_selection(area, {48, 18}, {110, 18}, {70, 18});
  ASSERT_TRUE(c.started);
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(c.modes, 1u) << "the area is read-only: copy alone";
  ASSERT_TRUE(c.image);
  // Part of one line: wider than a letter, narrower than the line, a line high.
  EXPECT_GT(c.image->size().x, 30);
  EXPECT_LT(c.image->size().x, 100);
  EXPECT_GT(c.image->size().y, 10);
  EXPECT_LT(c.image->size().y, 30);
  // A press outside the selection drags nothing.
  EXPECT_FALSE(scenes::drag_selection(area, {48, 18}, {110, 18}, {150, 18}).started);
}

// "two th" in white on the selection colour, "two" bold, nothing else of the area.
TEST(DragSource, SelectionDragImagePicture) { EXPECT_TRUE(gool_test::picture_matches("selection_drag_image")); }

// The 40 × 20 block with its 5-pixel blue border, green inside: painted in the drag-source state.
TEST(DragSource, DragImagePicture) { EXPECT_TRUE(gool_test::picture_matches("drag_image")); }

}  // namespace
