// The image base: MIME types, data URLs and the backend records kept on two lists at once.
#include "gool/image.h"

#include <gtest/gtest.h>

#include "gool/bitmap.h"

namespace gool {
namespace {

using tool::handle;

struct counted_object : tool::resource {
  static inline int alive = 0;
  counted_object() { ++alive; }
  ~counted_object() override { --alive; }
};

struct fake_surface : cache_owner {};

int records_of(const image& i) {
  int n = 0;
  for (auto* r = i.first_record(); r; r = r->next_of_image) ++n;
  return n;
}
int records_of(const cache_owner& s) {
  int n = 0;
  for (auto* r = s.first_record(); r; r = r->next_of_surface) ++n;
  return n;
}

TEST(Image, MimeTypes) {
  EXPECT_EQ(image_format_mime_type(1), tool::chars("image/png"));
  EXPECT_EQ(image_format_mime_type(4), tool::chars("image/bmp"));
  EXPECT_EQ(image_format_mime_type(6), tool::chars("image/vnd.microsoft.icon"));
  EXPECT_TRUE(image_format_mime_type(0).empty());
  EXPECT_TRUE(image_format_mime_type(9).empty());
}

// A picture without pixels of its own: its data URL comes from kept bytes alone.
struct vector_picture : image {
  handle<bitmap> to_bitmap(const void*, geom::point_t<int>) override { return nullptr; }
};

TEST(Image, DataUrlOfTheSourceBytes) {
  handle<image> v(new vector_picture());
  EXPECT_TRUE(v->to_data_url().is_empty());
  const tool::byte bytes[] = {'a', 'b', 'c'};
  v->source = tool::array<tool::byte>(bytes, 3);
  EXPECT_TRUE(v->to_data_url().is_empty());  // format 0 names no type
  v->format = format_gif;
  EXPECT_EQ(v->to_data_url(), "data:image/gif;base64,YWJj");
  v->format = format_svg;
  EXPECT_EQ(v->to_data_url(), "data:image/svg;base64,YWJj");
}

TEST(Image, BackendRecordsLiveOnBothLists) {
  handle<bitmap> a(new bitmap({1, 1}, true)), b(new bitmap({1, 1}, true));
  {
    fake_surface s1, s2;
    cache_record* r = a->backend_cache_for(&s1);
    EXPECT_EQ(a->backend_cache_for(&s1), r);
    EXPECT_EQ(r->img, a.ptr());
    r->object = new counted_object();
    a->backend_cache_for(&s2);
    b->backend_cache_for(&s1)->object = new counted_object();
    EXPECT_EQ(records_of(*a), 2);
    EXPECT_EQ(records_of(s1), 2);
    EXPECT_EQ(counted_object::alive, 2);

    // The image drops its records: each leaves its surface's list, wherever it sits there.
    a->drop_caches();
    EXPECT_EQ(records_of(*a), 0);
    EXPECT_EQ(records_of(s1), 1);
    EXPECT_EQ(records_of(s2), 0);
    EXPECT_EQ(counted_object::alive, 1);

    a->backend_cache_for(&s1);
    a->backend_cache_for(&s2);
    b->backend_cache_for(&s2);
    // s1 holds a's record ahead of b's; releasing s1 takes a's out from behind s2's record.
    s1.release_records();
    EXPECT_EQ(records_of(s1), 0);
    EXPECT_EQ(records_of(*a), 1);
    EXPECT_EQ(records_of(*b), 1);
    EXPECT_EQ(counted_object::alive, 0);
  }  // s2 dies holding the rest
  EXPECT_EQ(records_of(*a), 0);
  EXPECT_EQ(records_of(*b), 0);

  fake_surface s3;
  handle<bitmap> c(new bitmap({1, 1}, true));
  c->backend_cache_for(&s3);
  c = nullptr;  // the image dies first
  EXPECT_EQ(records_of(s3), 0);
}

}  // namespace
}  // namespace gool
