// The morphing image: opacities of the two images by progress and opacity, clamping, the order of
// drawing, tiled drawing without a fade, and the size of the larger image.
#include "gool/morphing_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gool/expansion.h"
#include "recording_graphics.h"

namespace gool {
namespace {

using tool::handle;

// An image that writes each draw into a shared log: its name, the opacity and the destination.
class logged_image : public image {
 public:
  logged_image(const char* n, geom::point_t<int> sz, std::vector<std::string>& l) : name(n), dims(sz), log(l) {}
  tool::handle<bitmap> to_bitmap(const void*, geom::point_t<int>) override { return nullptr; }
  void draw(graphics&, geom::rect_t<float> d, geom::rect_t<int>, uint8_t o) override {
    log.push_back(name + " " + std::to_string(o) + " " + gool_test::boxf(d));
  }
  void draw_expanded(graphics&, geom::rect_t<int>, const expansion_params&, geom::rect_t<int>) override {
    log.push_back(name + " expanded");
  }
  geom::point_t<int> size() const override { return dims; }
  std::string name;
  geom::point_t<int> dims;
  std::vector<std::string>& log;
};

struct morph_fixture {
  std::vector<std::string> log;
  gool_test::recording_graphics g{10, 10};
  handle<image> a{new logged_image("from", {4, 9}, log)};
  handle<image> b{new logged_image("to", {6, 2}, log)};
  // The opacities drawn at progress p and opacity o, as "from;to" with absent images left out.
  std::string at(morphing_image& m, float p, uint8_t o) {
    log.clear();
    m.progress = p;
    m.draw(g, geom::rect_t<float>(1, 2, 3, 4), geom::rect_t<int>(0, 0, 1, 1), o);
    std::string out;
    for (const std::string& line : log) out += (out.empty() ? "" : ";") + line.substr(0, line.find(" 1 2 3 4"));
    return out;
  }
};

TEST(MorphingImage, OpacitiesByProgress) {
  morph_fixture f;
  handle<morphing_image> m(new morphing_image(f.a, f.b, 0));
  struct {
    float p;
    uint8_t o;
    const char* drawn;
  } cases[] = {
      {0, 255, "from 255;to 0"},     {1, 255, "from 0;to 255"},    {0.5f, 255, "from 128;to 127"},
      {0.5f, 100, "from 50;to 49"},  {-1, 255, "from 255;to 0"},   {2, 255, "from 0;to 255"},
      {NAN, 255, "from 255;to 0"},   {INFINITY, 255, "from 0;to 255"}, {0.5f, 0, "from 0;to 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(f.at(*m, c.p, c.o), c.drawn) << c.p << " at " << int(c.o);
  // The destination reaches both images unchanged.
  f.at(*m, 0.25f, 255);
  EXPECT_EQ(f.log[0], "from 192 1 2 3 4");
}

TEST(MorphingImage, OneImageAndIntegerDrawing) {
  morph_fixture f;
  handle<morphing_image> only_to(new morphing_image(nullptr, f.b, 0));
  EXPECT_EQ(f.at(*only_to, 0.5f, 255), "to 127");  // fades in over nothing
  EXPECT_EQ(only_to->size(), (geom::point_t<int>(6, 2)));
  handle<morphing_image> both(new morphing_image(f.a, f.b, 1));
  EXPECT_EQ(both->size(), (geom::point_t<int>(6, 9)));
  EXPECT_EQ(handle<morphing_image>(new morphing_image(nullptr, nullptr, 0))->size(), (geom::point_t<int>(0, 0)));

  // Integer coordinates go over unchanged: the inclusive right and bottom are not widened.
  f.log.clear();
  both->draw_pixels(f.g, geom::rect_t<int>(2, 3, 7, 8), geom::rect_t<int>(0, 0, 1, 1), 255);
  EXPECT_EQ(f.log, (std::vector<std::string>{"from 0 2 3 7 8", "to 255 2 3 7 8"}));

  // Tiled drawing: both whole, `to` last.
  f.log.clear();
  both->progress = 0.3f;
  both->draw_expanded(f.g, geom::rect_t<int>(0, 0, 9, 9), expansion_params(), geom::rect_t<int>(0, 0, 1, 1));
  EXPECT_EQ(f.log, (std::vector<std::string>{"from expanded", "to expanded"}));
  EXPECT_TRUE(both->type_name_is(tool::chars("morphing_image")));
  EXPECT_TRUE(both->interface_of(image::tag()));
}

}  // namespace
}  // namespace gool
