// The progress bar: the value kept within [0, max] with :busy while strictly between, the filled
// share of the foreground in its three directions (and clipped with "-bar: clip"), and the sweep
// of the list-style image under the view's clock.
#include <gtest/gtest.h>

#include <string>

#include "gool/argb.h"
#include "html/behaviors/progress_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::progress_ctl;
using rect = gool::geom::rect_t<int>;

// ---- The filled part

TEST(ProgressBar, FilledPartStaysInsideTheArea) {
  const rect wide{0, 0, 199, 9}, tall{0, 0, 9, 99};
  struct row {
    rect area;
    double value, max;
    bool rtl;
    rect filled;
  } rows[] = {
      {wide, 30, 100, false, {0, 0, 59, 9}},     // 30 % of 200 pixels: 0 to 59
      {wide, 30, 100, true, {140, 0, 199, 9}},   // the right 60 in right-to-left
      {tall, 30, 100, false, {0, 70, 9, 99}},    // from the bottom up
      {wide, 0, 100, false, {0, 0, -1, 9}},      // nothing: an empty part
      {wide, 150, 100, false, {0, 0, 199, 9}},   // beyond max: the whole area, no further
      {wide, 150, 100, true, {0, 0, 199, 9}},
      {tall, 150, 100, false, {0, 0, 9, 99}},
      {wide, -3, 100, false, {0, 0, -1, 9}},     // below 0: nothing, never an inverted part
      {wide, 0.5, -5, false, {0, 0, 99, 9}},     // a max of 0 or less counts as 1
      {{10, 5, 209, 14}, 50, 100, false, {10, 5, 109, 14}},
  };
  for (const row& r : rows) {
    rect f = progress_ctl::filled_part(r.area, r.value, r.max, r.rtl);
    EXPECT_EQ(f, r.filled) << r.value << "/" << r.max << (r.rtl ? " rtl" : "");
  }
}

// ---- On a page

constexpr const char* sweep_png =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAECAIAAAA8r+mnAAAAEElEQVR4nGNgYPiPA1FNAgAanh/hASyMewAAAABJRU5ErkJggg==";

struct progress_page : editor_page {
  explicit progress_page(const std::string& body)
      : editor_page((html::behavior::register_progress_maker(),
                     "<style>.bar { behavior: progress; display: block; width: 200px; height: 10px;"
                     " foreground-repeat: no-repeat }"
                     " .red { foreground-color: #ff0000 } .tall { width: 10px; height: 100px }</style>" + body)) {}
  progress_ctl* bar(const char* id) {
    html::element* e = el(id);
    return e ? dynamic_cast<progress_ctl*>(e->find_behavior(tool::chars("progress"))) : nullptr;
  }
  // Moves the view's clock and steps the animations that fall due.
  void tick(uint32_t ms) {
    now += ms;
    view->set_clock(now);
    view->animation_tick(now);
  }
  uint32_t now = 1000;
  bool busy(const char* id) { return (el(id)->state & html::state_busy) != 0; }
  void set(const char* id, const tool::value& v) { bar(id)->set_value(view, el(id), v); }
  // The picture's pixel at a point of the element's border box.
  gool::argb pixel(const char* id, int x, int y) {
    rect box = el(id)->border_box(view, 4);
    gool::bitmap* b = view->picture();
    int px = box.left + x, py = box.top + y;
    return b->pixels()[size_t(py) * size_t(b->size().x) + size_t(px)];
  }
  bool red(const char* id, int x, int y) {
    gool::argb p = pixel(id, x, y);
    return gool::pixel_red(p) > 200 && gool::pixel_green(p) < 50;
  }
  // The columns (rows when vertical) painted red, as a text like "0-59".
  std::string red_span(const char* id, int extent, bool vertical = false) {
    int first = -1, last = -1;
    for (int i = 0; i < extent; ++i)
      if (vertical ? red(id, 5, i) : red(id, i, 5)) {
        if (first < 0) first = i;
        last = i;
      }
    return first < 0 ? "none" : std::to_string(first) + "-" + std::to_string(last);
  }
};

TEST(ProgressBar, ValueKeepsItsRangeAndBusyState) {
  progress_page p("<div class='bar red' id=a max=100 value=30></div><div class='bar red' id=b max=100 value=150></div>"
                  "<div class='bar red' id=c max=-5 value=3></div><div class='bar red' id=d max=10 maxvalue=1000></div>"
                  "<div class='bar red' id=e></div>");
  EXPECT_EQ(p.bar("a")->control_kind(), 14);
  EXPECT_DOUBLE_EQ(p.bar("a")->value, 30);
  EXPECT_FALSE(p.busy("a")) << "attaching leaves :busy alone";
  EXPECT_DOUBLE_EQ(p.bar("b")->value, 100) << "the value attribute is kept within max";
  EXPECT_DOUBLE_EQ(p.bar("c")->value, 0) << "a negative max holds nothing";
  EXPECT_DOUBLE_EQ(progress_ctl::max_of(p.el("d")), 1000) << "maxvalue over max";
  EXPECT_DOUBLE_EQ(progress_ctl::max_of(p.el("e")), 1);

  struct row {
    const char* id;
    tool::value in;
    double stored;
    bool busy;
  } rows[] = {
      {"a", tool::value(40), 40, true},
      {"a", tool::value(u"55.5"), 55.5, true},
      {"a", tool::value(100), 100, false},
      {"a", tool::value(250), 100, false},
      {"a", tool::value(0), 0, false},
      {"a", tool::value(-7), 0, false},
      {"a", tool::value(u"lots"), 0, false},
      {"c", tool::value(3), 0, false},
      {"e", tool::value(0.25), 0.25, true},
  };
  for (const row& r : rows) {
    p.set(r.id, r.in);
    EXPECT_DOUBLE_EQ(p.bar(r.id)->value, r.stored) << r.id << " " << narrow(r.in.to_string().view());
    EXPECT_EQ(p.busy(r.id), r.busy) << r.id << " " << narrow(r.in.to_string().view());
  }
  p.el("a")->set_attribute(html::attribute_names::a_value, wide("20"), p.view);
  EXPECT_DOUBLE_EQ(p.bar("a")->value, 20) << "a value attribute change goes through set_value";
  EXPECT_TRUE(p.busy("a"));
  tool::value out;
  p.bar("a")->get_value(p.view, p.el("a"), out);
  EXPECT_TRUE(out.is_float());
}

TEST(ProgressBar, PaintsItsShareInThreeDirections) {
  progress_page p("<div class='bar red' id=a max=100 value=30></div>"
                  "<div class='bar red' id=r max=100 value=30 style='direction: rtl'></div>"
                  "<div class='bar red tall' id=v max=100 value=30></div>"
                  "<div class='bar red' id=over max=100 value=150></div>"
                  "<div class='bar red' id=neg max=-5 value=3></div>"
                  "<div class='bar' id=plain max=100 value=30></div>");
  ASSERT_TRUE(p.view->paint());
  EXPECT_EQ(p.red_span("a", 200), "0-59");
  EXPECT_EQ(p.red_span("r", 200), "140-199");
  EXPECT_EQ(p.red_span("v", 100, true), "70-99");
  EXPECT_EQ(p.red_span("over", 200), "0-199");
  EXPECT_EQ(p.red_span("neg", 200), "none");
  EXPECT_EQ(p.red_span("plain", 200), "none") << "no foreground paint, nothing drawn";
}

TEST(ProgressBar, ClippedGradientKeepsTheWholeBarsGeometry) {
  const std::string gradient = "foreground-gradient: linear-gradient(to right, #000000, #0000ff)";
  progress_page p("<div class=bar id=full max=100 value=100 style='" + gradient + "'></div>"
                  "<div class=bar id=clip max=100 value=50 bar=clip style='" + gradient + "'></div>"
                  "<div class=bar id=own max=100 value=50 style='" + gradient + "; -bar: none'></div>");
  ASSERT_TRUE(p.view->paint());
  auto blue = [&](const char* id, int x) { return int(gool::pixel_blue(p.pixel(id, x, 5))); };
  EXPECT_NEAR(blue("clip", 90), blue("full", 90), 2) << "clipped: the bar shows the full gradient's left half";
  EXPECT_GT(blue("own", 90), blue("full", 90) + 40) << "unclipped: the gradient spans the filled part";
  EXPECT_EQ(int(gool::pixel_red(p.pixel("clip", 150, 5))), 255) << "beyond the filled part the white page shows";
}

TEST(ProgressBar, SweepMovesPausesAndEnds) {
  progress_page p(std::string("<div class='bar red' id=s style='list-style-image: url(") + sweep_png +
                  ")'></div><div class=bar id=bare style='list-style-image: url(" + sweep_png + ")'></div>");
  p.view->set_clock(p.now);
  p.el("s")->state |= html::state_busy;
  p.el("bare")->state |= html::state_busy;
  ASSERT_TRUE(p.view->paint());
  progress_ctl* bar = p.bar("s");
  ASSERT_NE(bar->animator, nullptr) << "the first paint that needs the sweep starts it";
  EXPECT_STREQ(bar->animator->name(), "progress");
  EXPECT_EQ(bar->phase, -8) << "the image starts just left of the bar";
  EXPECT_EQ(p.red_span("s", 200), "none") << "busy without max or value: only the sweep shows";
  EXPECT_EQ(p.bar("bare")->animator, nullptr) << "without foreground paint there is no sweep";

  p.tick(32);
  EXPECT_EQ(bar->phase, -4) << "4 dip per 32 ms at 96 ppi";
  for (int i = 0; i < 5; ++i) p.tick(32);
  EXPECT_EQ(bar->phase, 16);
  ASSERT_TRUE(p.view->paint());
  gool::argb at = p.pixel("s", 18, 5);
  EXPECT_GT(gool::pixel_blue(at), 200u) << "the image is drawn at the phase";
  EXPECT_LT(gool::pixel_red(at), 50u);

  // Past the right edge the next paint ends this sweep; the animator then pauses a second.
  bar->phase = 201;
  ASSERT_TRUE(p.view->paint());
  EXPECT_EQ(bar->phase, progress_ctl::no_sweep);
  ASSERT_NE(bar->animator, nullptr);
  p.tick(32);
  EXPECT_EQ(bar->phase, progress_ctl::no_sweep);
  ASSERT_TRUE(p.view->paint());
  EXPECT_EQ(bar->phase, -8) << "the next paint restarts it at -w";
  p.tick(500);
  EXPECT_EQ(bar->phase, -8) << "waiting out the pause";
  p.tick(532);
  EXPECT_GT(bar->phase, -8) << "moving again after the pause";

  // The value 0 ends the sweep at once.
  p.set("s", tool::value(0));
  p.tick(1100);
  EXPECT_EQ(bar->animator, nullptr);
  EXPECT_EQ(bar->phase, progress_ctl::no_sweep);
}

TEST(ProgressBar, ReachingMaxLetsTheSweepFinish) {
  progress_page p(std::string("<div class='bar red' id=s max=10 style='list-style-image: url(") + sweep_png + ")'></div>");
  p.view->set_clock(p.now);
  p.set("s", tool::value(5));
  ASSERT_TRUE(p.busy("s"));
  ASSERT_TRUE(p.view->paint());
  progress_ctl* bar = p.bar("s");
  ASSERT_NE(bar->animator, nullptr);
  p.tick(64);
  p.set("s", tool::value(10));
  EXPECT_FALSE(p.busy("s"));
  int32_t before = bar->phase;
  p.tick(64);
  EXPECT_GT(bar->phase, before) << "the current sweep runs on";
  bar->phase = 250;
  ASSERT_TRUE(p.view->paint());
  p.tick(1100);
  EXPECT_EQ(bar->animator, nullptr) << "then the animation ends";
  ASSERT_TRUE(p.view->paint());
  EXPECT_EQ(bar->animator, nullptr) << "and does not start again while not busy";
  EXPECT_EQ(p.red_span("s", 200), "0-199");
}

}  // namespace
