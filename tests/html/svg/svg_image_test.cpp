// SVG pictures through the image decoder: intrinsic sizes at a resolution, the ring of
// renderings keyed by size and host colours, refused sizes, a picture that shows itself while
// rendering, fragments, and the private view that only answers "data:" URLs.
#include <gtest/gtest.h>

#include <string>

#include "gool/image.h"
#include "html/css/image_ref.h"
#include "html/dom/document.h"
#include "html/svg/svg_image.h"
#include "tests/html/svg/svg_fixture.h"
#include "tool/async/request.h"

namespace {

// Paths and surfaces that record; each surface made is one rendering.
class render_app : public svg_test::path_app {
 public:
  int surfaces = 0;
  std::function<void(gool::graphics&)> on_draw;
  class surface : public gool_test::recording_graphics {
   public:
    surface(render_app* a, int w, int h) : recording_graphics(w, h, true), app(a) {}
    render_app* app;
    void draw_path(gool::path* p, bool s, bool f) override {
      recording_graphics::draw_path(p, s, f);
      if (app->on_draw) app->on_draw(*this);
    }
  };
  tool::handle<gool::graphics> create_bitmap_bits_graphics(gool::bitmap* b, gool::argb, bool) override {
    ++surfaces;
    return new surface(this, b->size().x, b->size().y);
  }
};

struct image_page : svg_test::svg_page {
  tool::handle<render_app> renderer{new render_app()};
  image_page() : svg_page("<div id=a style='fill: red; var(tint): #00ff00'></div><div id=b style='fill: blue'></div>") {
    view()->graphics_app = renderer.ptr();
  }
  tool::handle<html::svg_image> load(const std::string& markup, const char* url = "file:///t/icon.svg") {
    html::svg_image_host host(doc());
    tool::handle<gool::image> img = gool::image::create_from_bytes(
        tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()), tool::chars(url), &host);
    return tool::handle<html::svg_image>(dynamic_cast<html::svg_image*>(img.ptr()));
  }
};

const char* icon = "<svg viewbox='0 0 10 10'><rect width=10 height=10 /></svg>";

TEST(SvgImage, IntrinsicSizes) {
  image_page page;
  page.view()->set_pixels_per_inch({144, 144});
  tool::handle<html::svg_image> plain = page.load("<svg><rect width=5 height=5 /></svg>");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->format, gool::format_svg);
  EXPECT_EQ(plain->size().x, 150);
  EXPECT_EQ(plain->size().y, 150);
  tool::handle<html::svg_image> boxed = page.load("<svg viewbox='0 0 40 20'></svg>");
  EXPECT_EQ(boxed->size().x, 60);
  EXPECT_EQ(boxed->size().y, 30);
  html::svg_image failed(nullptr, nullptr);
  EXPECT_EQ(failed.size().x, 10);
  EXPECT_EQ(failed.size().y, 10);
  EXPECT_FALSE(failed.is_valid());
  // Not SVG, or no view to load into: nothing.
  EXPECT_FALSE(page.load("<html><body>x</body></html>"));
  tool::handle<html::document> orphan(new html::document(tool::chars("file:///o.htm"), html::tag::t_html));
  tool::handle<html::document> out;
  std::string bytes = icon;
  EXPECT_FALSE(html::load_svg_document(orphan, tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                                       "file:///t/i.svg", out));
}

TEST(SvgImage, RenderingsAreKeptPerSizeAndHost) {
  image_page page;
  tool::handle<html::svg_image> img = page.load(icon);
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->bitmap_for(nullptr, {0, 16}));
  for (int s = 1; s <= 9; ++s) ASSERT_TRUE(img->bitmap_for(nullptr, {s, s}));
  EXPECT_EQ(page.renderer->surfaces, 9);
  img->bitmap_for(nullptr, {9, 9});
  EXPECT_EQ(page.renderer->surfaces, 9);   // cached
  img->bitmap_for(nullptr, {1, 1});
  EXPECT_EQ(page.renderer->surfaces, 10);  // the oldest was dropped
  // Two hosts with different fills render twice and keep both.
  gool_test::recording_graphics g(10, 10);
  g.painted_element = page.find("a");
  tool::handle<gool::bitmap> red = img->bitmap_for(&g, {4, 4});
  auto shape_fill = [&] {
    auto* rect = static_cast<html::element*>(img->doc->child(0));
    html::svg_element_layout_data* d = html::block_svg_element_class::data_of(rect);
    auto* b = d ? dynamic_cast<gool::solid_brush*>(d->fill.ptr()) : nullptr;
    return b ? b->color : 0u;
  };
  EXPECT_EQ(shape_fill(), 0xFFFF0000u);  // the shape inherits the host's fill
  g.painted_element = page.find("b");
  tool::handle<gool::bitmap> blue = img->bitmap_for(&g, {4, 4});
  EXPECT_EQ(shape_fill(), 0xFF0000FFu);
  EXPECT_EQ(page.renderer->surfaces, 12);
  EXPECT_NE(red.ptr(), blue.ptr());
  // The host's style variables reach the picture's root.
  EXPECT_NE(img->doc->variables.get(uint32_t(html::attribute_name_to_id(tool::chars("tint")))), nullptr);
  g.painted_element = page.find("a");
  EXPECT_EQ(img->bitmap_for(&g, {4, 4}).ptr(), red.ptr());
  EXPECT_EQ(page.renderer->surfaces, 12);
  // Dropping the caches renders again.
  img->drop_caches();
  img->bitmap_for(&g, {4, 4});
  EXPECT_EQ(page.renderer->surfaces, 13);
}

TEST(SvgImage, APictureThatShowsItselfEnds) {
  image_page page;
  tool::handle<html::svg_image> img = page.load(icon);
  ASSERT_TRUE(img);
  int nested = 0;
  bool nested_got_bitmap = false;
  page.renderer->on_draw = [&](gool::graphics&) {
    if (++nested > 4) return;
    nested_got_bitmap = nested_got_bitmap || img->bitmap_for(nullptr, {5, 5}) != nullptr;
  };
  EXPECT_TRUE(img->bitmap_for(nullptr, {6, 6}));
  EXPECT_EQ(nested, 1);
  EXPECT_FALSE(nested_got_bitmap);
}

TEST(SvgImage, Fragments) {
  image_page page;
  tool::handle<html::svg_image> img =
      page.load("<svg width=200 height=100 viewbox='0 0 100 50'><g id=part viewbox='0 0 10 5'></g></svg>");
  ASSERT_TRUE(img);
  tool::handle<gool::image> part = img->fragment(u"part");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->size().x, 20);
  EXPECT_EQ(part->size().y, 10);
  auto* f = dynamic_cast<html::svg_image_fragment*>(part.ptr());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->cache.entries.size(), 4u);
  EXPECT_TRUE(f->bitmap_for(nullptr, {20, 10}));
}

TEST(SvgImage, DocumentImagesDecodeSvg) {
  image_page page;
  page.p.view->files["file:///t/pic.svg"] = icon;
  html::current_view_scope scope(page.view());
  tool::string url("file:///t/pic.svg");
  html::image_ref ref = page.doc()->image(url);
  ref.fetch(page.view(), page.doc());
  ASSERT_TRUE(ref.rec && ref.rec->img);
  EXPECT_NE(dynamic_cast<html::svg_image*>(ref.rec->img.ptr()), nullptr);
}

TEST(SvgImage, ThePrivateViewOnlyAnswersDataUrls) {
  tool::handle<html::svg_image_view> v(new html::svg_image_view());
  tool::handle<html::request> file(new html::request(tool::chars("file:///etc/passwd"), html::DATA_HTML));
  EXPECT_FALSE(v->load_data(file));
  EXPECT_FALSE(file->is_done());
  tool::handle<html::request> data(new html::request(tool::chars("data:text/plain;base64,aGk="), html::DATA_HTML));
  ASSERT_TRUE(v->load_data(data));
  EXPECT_EQ(data->succeeded, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->data.head()), data->data.size()), "hi");
  // A picture that includes a file and imports a sheet asks for neither.
  image_page page;
  tool::handle<html::svg_image> img = page.load(
      "<svg><style>@import url(file:///t/x.css);</style><include src='file:///t/x.htm'></include></svg>");
  ASSERT_TRUE(img);
  EXPECT_EQ(page.p.view->loads, 0);
}

}  // namespace
