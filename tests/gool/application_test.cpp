// The application base: null answers, and the default font made once from the system font.
#include <gtest/gtest.h>

#include <string>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/path.h"
#include "tests/gool/recording_graphics.h"

namespace {

struct counted_font : gool::font {
  std::u16string family;
  float size;
  int weight;
  bool italic, design;
};

struct app : gool::application {
  int asked = 0;
  bool has_system_font = true;
  bool system_font(tool::wstring& kind, int& size, int& weight, bool& italic) override {
    ++asked;
    if (!has_system_font) return false;
    EXPECT_TRUE(kind.is_empty());
    kind = u"Message Sans";
    size = 12;
    weight = 600;
    italic = true;
    return true;
  }
  tool::handle<gool::font> create_font(tool::wchars family, float size, int weight, bool italic,
                                       bool design) override {
    auto* f = new counted_font();
    f->family.assign(family.start, family.length);
    f->size = size;
    f->weight = weight;
    f->italic = italic;
    f->design = design;
    return f;
  }
};

TEST(application_test, base_answers_nothing) {
  tool::handle<gool::application> a(new gool::application());
  EXPECT_FALSE(a->is_ready());
  EXPECT_EQ(a->backend_code(), 0);
  EXPECT_TRUE(a->create_path().is_null());
  EXPECT_TRUE(a->create_bitmap_bits_graphics(nullptr, 0, false).is_null());
  EXPECT_TRUE(a->create_font(u"Serif", 12, 400, false, true).is_null());
  EXPECT_TRUE(a->default_font().is_null());
  EXPECT_TRUE(a->is_class(a->class_id()));
  EXPECT_FALSE(a->is_class(&a));
}

TEST(application_test, default_font_is_made_once_with_design_metrics) {
  tool::handle<app> a(new app());
  a->has_system_font = false;
  EXPECT_TRUE(a->default_font().is_null());
  a->has_system_font = true;
  tool::handle<gool::font> f = a->default_font();
  ASSERT_FALSE(f.is_null());
  auto* cf = static_cast<counted_font*>(f.ptr());
  EXPECT_EQ(cf->family, u"Message Sans");
  EXPECT_EQ(cf->size, 12.0f);
  EXPECT_EQ(cf->weight, 600);
  EXPECT_TRUE(cf->italic);
  EXPECT_TRUE(cf->design);
  EXPECT_EQ(a->default_font().ptr(), f.ptr());
  EXPECT_EQ(a->asked, 2);
}

TEST(application_test, drop_bitmap_caches_reaches_live_bitmaps) {
  tool::handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
  tool::handle<gool::graphics> g(new gool_test::recording_graphics(2, 2));
  b->backend_cache_for(g);
  tool::handle<gool::application> a(new gool::application());
  a->drop_bitmap_caches();
  EXPECT_EQ(b->first_record(), nullptr);
}

}  // namespace
