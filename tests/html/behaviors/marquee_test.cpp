// The marquee where a page would take too long or cannot look: the default motion run to its 100
// loops, the steering zones (an element of no size holds), and the parameters read exactly.
#include <gtest/gtest.h>

#include "html/behaviors/marquee_ctl.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::marquee_ctl;

struct marquee_page : editor_page {
  explicit marquee_page(const std::string& body)
      : editor_page((html::behavior::register_marquee_maker(),
                     "<style>.m { behavior: marquee; width: 50px; height: 20px; white-space: nowrap }"
                     " .m span { display: inline-block; width: 30px }</style>" + body)) {}
  marquee_ctl* marquee(const char* id) {
    return dynamic_cast<marquee_ctl*>(el(id)->find_behavior(tool::chars("marquee")));
  }
};

TEST(Marquee, WithoutParametersAFlowRowScrollsAroundAHundredTimes) {
  marquee_page p("<div id=m class=m style='flow: horizontal'><span>a</span></div>");
  marquee_ctl* m = p.marquee("m");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->horizontal);
  EXPECT_TRUE(m->forward);
  EXPECT_EQ(m->style, marquee_ctl::not_given);
  EXPECT_EQ(m->play_count, marquee_ctl::count_not_given);
  int steps = 0, delay = 0;
  int last = 0;
  while ((delay = m->step(p.view)) != 0 && steps < 100000) {
    EXPECT_EQ(delay, 32);
    int x = p.el("m")->scroll_position().x;
    // One pixel forward, or the jump back to before the box at a loop's end.
    if (x != last + 1) {
      EXPECT_LT(x, 0);
    }
    last = x;
    ++steps;
  }
  EXPECT_EQ(m->loops, 100);
  EXPECT_GT(steps, 100 * 50);
  // A later start stops again at once: the loops are never reset.
  EXPECT_EQ(m->step(p.view), 0);
}

TEST(Marquee, TheEighthsSteerAndANullSizeHolds) {
  marquee_page p("<div id=m class=m><span>a</span></div>");
  marquee_ctl* m = p.marquee("m");
  struct row {
    int at, size;
    uint32_t direction, speed;
  } rows[] = {
      {0, 80, 0, 3},   {10, 80, 0, 2},  {29, 80, 0, 1}, {30, 80, 0, 0},  {49, 80, 0, 0},
      {50, 80, 1, 1},  {60, 80, 1, 2},  {79, 80, 1, 3}, {80, 80, 1, 0},  {-10, 80, 1, 0},
      {-1, 80, 0, 3},  // (-8) / 80 truncates to zone 0
      {5, 0, 1, 0},    // no size along the axis: holds, never divides by it
      {-5, 0, 1, 0},
  };
  for (const row& r : rows) {
    m->steer(r.at, r.size);
    EXPECT_EQ(m->direction_override, r.direction) << r.at << "/" << r.size;
    EXPECT_EQ(m->dynamic_speed, r.speed) << r.at << "/" << r.size;
  }
  // Holding answers the slow delay without moving.
  int x = p.el("m")->scroll_position().x;
  EXPECT_EQ(m->step(p.view), 48);
  EXPECT_EQ(p.el("m")->scroll_position().x, x);
}

TEST(Marquee, ParametersAreComparedExactly) {
  marquee_page p(
      "<div id=a class=m marquee=vertical marquee-direction=reverse marquee-speed=slow"
      " marquee-play-count=3 marquee-style=slide><span>a</span></div>"
      "<div id=b class=m marquee=Vertical marquee-direction=Reverse marquee-speed=FAST"
      " marquee-play-count=infinite marquee-style=Alternate><span>b</span></div>"
      "<div id=c class=m style='overflow-y: hidden'><span>c</span></div>");
  marquee_ctl* a = p.marquee("a");
  marquee_ctl* b = p.marquee("b");
  marquee_ctl* c = p.marquee("c");
  EXPECT_FALSE(a->horizontal);
  EXPECT_FALSE(a->forward);
  EXPECT_EQ(a->speed, 1u);
  EXPECT_EQ(a->play_count, 3);
  EXPECT_EQ(a->style, uint32_t(marquee_ctl::style_slide));
  EXPECT_TRUE(b->horizontal);
  EXPECT_TRUE(b->forward);
  EXPECT_EQ(b->speed, 2u);
  EXPECT_EQ(b->play_count, marquee_ctl::count_not_given);
  EXPECT_EQ(b->style, marquee_ctl::not_given);
  EXPECT_FALSE(c->horizontal);  // vertical by its overflow-y
}

}  // namespace
