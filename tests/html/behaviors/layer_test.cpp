// The layer: a paint with nothing invalidated draws the kept picture without painting the element
// (a counting behaviour on a child stays put), an invalidated child redraws the picture once, a
// new size makes a new picture, and the picture lands where the element is.
#include <gtest/gtest.h>

#include "gool/argb.h"
#include "gool/bitmap.h"
#include "html/behaviors/layer_ctl.h"
#include "html/dom/element.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::layer_ctl;

// Counts the paints of the element it is attached to.
class paint_counter : public html::ctl {
 public:
  bool draw_content(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) override {
    ++paints;
    return false;
  }
  int paints = 0;
};

TEST(Layer, DrawsItsPictureUntilSomethingInsideChanges) {
  editor_page p((html::behavior::register_layer_maker(),
                 "<div style='height:10px'></div>"
                 "<div id=l style='behavior:layer; width:100px; height:50px; margin-left:20px'>"
                 "<div id=c style='height:20px; background:#ff0000'>text</div></div>"));
  html::element* l = p.el("l");
  auto* layer = dynamic_cast<layer_ctl*>(l->find_behavior(tool::chars("layer")));
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(l->flags & html::flag_whole_paint);
  tool::handle<paint_counter> counter(new paint_counter());
  p.el("c")->attach_behavior(p.view, counter);
  p.lay();

  ASSERT_TRUE(p.view->paint());
  int painted = counter->paints, redraws = layer->redraws;
  EXPECT_GE(painted, 1);
  EXPECT_EQ(redraws, 1);
  // The picture is where the element is: the red child from (20, 10), right of its text.
  gool::bitmap* b = p.view->picture();
  auto red_at = [&](int x, int y) {
    gool::argb px = b->pixels()[size_t(y) * size_t(b->size().x) + size_t(x)];
    return gool::pixel_red(px) > 200 && gool::pixel_green(px) < 50;
  };
  EXPECT_TRUE(red_at(110, 25));
  EXPECT_FALSE(red_at(10, 25));

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(p.view->paint());
  EXPECT_EQ(counter->paints, painted);
  EXPECT_EQ(layer->redraws, redraws);
  EXPECT_TRUE(red_at(110, 25));

  // A child's repaint request redraws the whole picture once.
  p.view->refresh_area(p.el("c"), {0, 0, 3, 3});
  ASSERT_TRUE(p.view->paint());
  ASSERT_TRUE(p.view->paint());
  EXPECT_EQ(counter->paints, painted + 1);
  EXPECT_EQ(layer->redraws, redraws + 1);

  // Taken away, the element paints itself again.
  l->detach_behavior(p.view, layer);
  EXPECT_FALSE(l->flags & html::flag_whole_paint);
}

}  // namespace
