// The image transformation steps: text forms, equality, hashes, copies, and each step applied to
// a bitmap through a filtered copy.
#include "gool/image_filters.h"

#include <gtest/gtest.h>

#include <string>

#include "gool/bitmap.h"

namespace gool {
namespace {

using tool::handle;

std::string text(const image_filter& f) {
  tool::wstring w = chain_text(&f);
  return std::string(tool::string(w.view()).c_str());
}

template <typename T>
handle<T> make() {
  return handle<T>(new T);
}

TEST(ImageFilters, PrintForms) {
  auto hue = make<image_filter_hue>();
  hue->amount = 90.7f;
  auto cbg = make<image_filter_contrast_brightness_gamma>();
  cbg->contrast = 0.2f, cbg->brightness = 0.3f, cbg->gamma = 4.0f;
  auto schema = make<image_filter_color_schema_1>();
  schema->color = make_pixel(128, 255, 255, 255);
  auto schema5 = make<image_filter_color_schema_5>();
  schema5->colors[1] = make_pixel(255, 1, 2, 3);
  auto colorize = make<image_filter_colorize>();
  colorize->color = make_pixel(255, 10, 20, 30);
  auto opacity = make<image_filter_opacity>();
  opacity->amount = 0.5f;
  auto saturation = make<image_filter_saturation>();
  saturation->amount = 0.25f;
  auto flip_x = make<image_filter_flip_x>();
  auto flip_y = make<image_filter_flip_y>();
  auto none = make<image_filter_none>();
  struct {
    const image_filter* f;
    const char* text;
  } cases[] = {
      {hue.ptr(), "hue(90)"},
      {cbg.ptr(), "contrast-brightness-gamma(0.2,0.3,4.0)"},
      {schema.ptr(), "color-schema(rgba(255,255,255,50%))"},
      {schema5.ptr(), "color-schema(rgb(0,0,0),rgb(1,2,3),rgb(0,0,0),rgb(0,0,0),rgb(0,0,0))"},
      {colorize.ptr(), "colorize(rgb(10,20,30))"},
      {opacity.ptr(), "opacity(0.500000)"},
      {saturation.ptr(), "saturation(0.250000)"},
      {flip_x.ptr(), "flip-x()"},
      {flip_y.ptr(), "flip-y()"},
      {none.ptr(), "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(*c.f), c.text);
}

TEST(ImageFilters, KindsVariantsAndDefaults) {
  EXPECT_EQ(make<image_filter_color_schema_1>()->kind(), 1);
  EXPECT_EQ(make<image_filter_color_schema_1>()->variant(), 1);
  EXPECT_EQ(make<image_filter_color_schema_5>()->variant(), 5);
  EXPECT_EQ(make<image_filter_colorize>()->kind(), 3);
  EXPECT_EQ(make<image_filter_colorize>()->variant(), 0);
  EXPECT_EQ(make<image_filter_flip_y>()->kind(), 8);
  EXPECT_EQ(make<image_filter_colorize>()->color, 0xFF000000u);
  auto cbg = make<image_filter_contrast_brightness_gamma>();
  EXPECT_EQ(cbg->contrast, 0.5f);
  EXPECT_EQ(cbg->gamma, 1.0f);
}

handle<image_filter> chain(std::initializer_list<handle<image_filter>> steps) {
  handle<image_filter> head, *at = &head;
  for (const auto& s : steps) {
    *at = s;
    at = &(*at)->next;
  }
  return head;
}

handle<image_filter> opacity(float a) {
  auto o = make<image_filter_opacity>();
  o->amount = a;
  return o;
}

TEST(ImageFilters, ChainsCompareAndHashByParameters) {
  auto a = chain({make<image_filter_flip_x>(), opacity(0.5f)});
  auto b = chain({make<image_filter_flip_x>(), opacity(0.5f)});
  auto c = chain({opacity(0.5f), make<image_filter_flip_x>()});
  EXPECT_TRUE(chain_equal(a, b));
  EXPECT_EQ(chain_hash(a), chain_hash(b));
  EXPECT_FALSE(chain_equal(a, c));
  EXPECT_FALSE(chain_equal(chain({opacity(0.5f)}), chain({opacity(0.25f)})));

  // A colorize and a one-colour schema of the same colour differ by kind.
  auto z = make<image_filter_colorize>();
  auto s = make<image_filter_color_schema_1>();
  EXPECT_FALSE(chain_equal(z, s));
  auto s5 = make<image_filter_color_schema_5>();
  EXPECT_FALSE(chain_equal(s, s5));  // one kind, two variants

  // The hash of one colour: the mix of (255 - A) << 24 | B << 16 | G << 8 | R.
  z->color = make_pixel(255, 0x11, 0x22, 0x33);
  uint32_t k = 0x00332211;
  k += ~(k << 16), k ^= k >> 5, k += k << 3, k ^= k >> 13, k += ~(k << 9), k ^= k >> 17;
  EXPECT_EQ(z->hash(), k);
}

TEST(ImageFilters, CloneContinuesIntoTheSameChain) {
  auto tail = opacity(0.5f);
  auto head = chain({make<image_filter_hue>(), tail});
  handle<image_filter> copy = head->clone();
  EXPECT_NE(copy.ptr(), head.ptr());
  EXPECT_EQ(copy->next.ptr(), tail.ptr());
  EXPECT_TRUE(chain_equal(copy, head));
}

TEST(ImageFilters, LongChainsReleaseWithoutRecursion) {
  handle<image_filter> head;
  for (int i = 0; i < 200000; ++i) {
    handle<image_filter> f(new image_filter_flip_x);
    f->next = head;
    head = f;
  }
  head = nullptr;  // would overflow the stack if each step released the next recursively
  SUCCEED();
}

TEST(ImageFilters, StepsApplyThroughAFilteredCopy) {
  handle<bitmap> b(new bitmap({2, 1}, true));
  b->pixels()[0] = make_pixel(255, 255, 255, 255);
  b->pixels()[1] = make_pixel(255, 0, 0, 0);
  handle<image> flipped = b->filtered(chain({make<image_filter_flip_x>()}));
  EXPECT_EQ(static_cast<bitmap&>(*flipped).pixels()[0], make_pixel(255, 0, 0, 0));
  handle<image> faded = b->filtered(chain({opacity(0.5f)}));
  EXPECT_EQ(static_cast<bitmap&>(*faded).pixels()[0], make_pixel(126, 126, 126, 126));
  EXPECT_EQ(b->pixels()[0], make_pixel(255, 255, 255, 255));
}

}  // namespace
}  // namespace gool
