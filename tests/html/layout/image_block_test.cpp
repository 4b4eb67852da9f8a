// The image block: the picture's size at the view's resolution (intrinsic, automatic, and the
// defaults without a picture), loading through the document's records and the view's loader
// (busy and incomplete states, events 30 and 31, one load per "src"), bytes handed by script
// under their MD5, and the alt text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/image_writer.h"
#include "html/dom/document.h"
#include "html/dom/state_bits.h"
#include "html/layout/image_block.h"
#include "tests/html/layout/container_fixture.h"
#include "tool/async/request.h"

namespace {

// The PNG bytes of a picture of the size.
std::string png_of(int w, int h) {
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  tool::array<tool::byte> out;
  gool::png_writer(out).write(*b, 0);
  return std::string(reinterpret_cast<const char*>(out.head()), out.size());
}

// A loader that serves from memory at once, or holds the requests until the test completes them.
class holding_view : public parse_test::loader_view {
 public:
  bool hold = false;
  std::vector<tool::handle<html::request>> held;
  bool load_data(html::request* rq) override {
    if (!hold) return loader_view::load_data(rq);
    ++loads;
    held.push_back(tool::handle<html::request>(rq));
    return true;
  }
  // Completes the oldest held request with the bytes (404 without), as the pump would deliver it.
  void complete(const std::string* bytes) {
    tool::handle<html::request> rq = held.front();
    held.erase(held.begin());
    if (bytes) {
      rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(bytes->data()), bytes->size()));
      rq->done(200);
    } else {
      rq->done(404);
    }
    rq->notify_callbacks();
  }
  bool queued(html::element* e, uint32_t code) const {
    for (const tool::handle<html::posted_event>& b : posted_events)
      if (b->target.ptr() == e && b->code() == code) return true;
    return false;
  }
};

// A page shown by a holding view at a resolution.
struct image_page {
  tool::handle<holding_view> view{new holding_view()};
  tool::handle<html::document> doc{new html::document(tool::chars(parse_test::doc_url), html::tag::t_html)};
  std::string markup;

  image_page(const std::string& body, int dpi = 96, bool hold = false,
             std::vector<std::pair<std::string, std::string>> files = {}) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    view->set_pixels_per_inch({dpi, dpi});
    view->hold = hold;
    for (auto& [url, bytes] : files) view->files[url] = bytes;
    markup = "<html><head><style>html, body { margin: 0; padding: 0 } img { display: block }</style></head><body>" +
             body + "</body></html>";
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars(parse_test::doc_url));
    html::parse_html(view, in, doc, nullptr, nullptr);
    html::ensure_styled(doc, view);
    doc->layout_at_size(view, {800, 600});
  }
  html::element* find(const char* id) {
    tool::array<html::element*> stack;
    stack.push(doc.ptr());
    while (!stack.is_empty()) {
      html::element* at = stack.pop();
      if (parse_test::utf8(at->attributes.get(html::attribute_names::a_id).view()) == id) return at;
      for (int k = at->child_count(); k-- > 0;)
        if (at->child(k)->is_element()) stack.push(static_cast<html::element*>(at->child(k)));
    }
    return nullptr;
  }
  std::string box(const char* id) {
    html::layout_data& d = *find(id)->ldata;
    return std::to_string(d.width) + "x" + std::to_string(d.height);
  }
};

const char* pic = "file:///t/pic.png";

TEST(ImageBlock, SizesTable) {
  struct size_case {
    const char* name;
    int dpi, w, h;       // picture size, 0 × 0 for none
    const char* style;   // of the image
    const char* intrinsic;  // max-content width x height
    const char* box;
  };
  const size_case cases[] = {
      {"100 × 50 at 144 ppi", 144, 100, 50, "", "150x75", "150x75"},
      {"a 1-pixel picture below 96 ppi still measures 1 × 1", 48, 1, 1, "", "1x1", "1x1"},
      {"height 100px on 200 × 100 keeps the aspect ratio", 96, 200, 100, "height: 100px", "200x100", "200x100"},
      {"height 50px on 200 × 100 halves the automatic width", 96, 200, 100, "height: 50px", "200x100", "100x50"},
      {"a used width of 50 on 200 × 100 gives an automatic height of 25", 96, 200, 100, "width: 50px", "200x100",
       "50x25"},
      {"without a picture: 6000 intrinsic, 16 × 16 automatic", 96, 0, 0, "", "6000x6000", "16x16"},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> files;
    if (c.w) files.push_back({pic, png_of(c.w, c.h)});
    image_page p(std::string("<img id=i src='pic.png' style='") + c.style + "'>", c.dpi, false, files);
    html::element* i = p.find("i");
    ASSERT_EQ(i->layout_kind(), 15);
    html::current_view_scope scope(p.view);
    int lo = -1, hi = -1;
    i->intrinsic_widths(p.view, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(std::to_string(hi) + "x" + std::to_string(i->ldata->max_content_height), c.intrinsic);
    EXPECT_EQ(p.box("i"), c.box);
  }
}

TEST(ImageBlock, LoadedAtOnceLeavesNoLoadingState) {
  image_page p("<img id=i src='pic.png'>", 96, false, {{pic, png_of(4, 3)}});
  html::element* i = p.find("i");
  EXPECT_EQ(i->state & (html::state_busy | html::state_incomplete), 0u);
  EXPECT_EQ(p.box("i"), "4x3");
  EXPECT_NE(i->foreground_image(p.view), nullptr);
}

// The images of a subtree name an image element's picture by the URL it was loaded from.
TEST(ImageBlock, EachImageNamesThePictureByItsUrl) {
  image_page p("<div id=d><img id=i src='pic.png'></div>", 96, false, {{pic, png_of(4, 3)}});
  html::current_view_scope scope(p.view);
  std::vector<std::pair<std::string, gool::image*>> seen;
  p.find("d")->each_image(p.view, [&](tool::chars url, gool::image* img) { seen.push_back({std::string(url.start, url.length), img}); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, pic);
  EXPECT_EQ(seen[0].second, p.find("i")->foreground_image(p.view));
}

TEST(ImageBlock, BusyThenLoadedOrFailed) {
  const std::string png = png_of(10, 20);
  const std::string truncated = png.substr(0, png.size() / 2);
  for (const std::string* bytes : {&png, &truncated}) {
    bool whole = bytes == &png;
    SCOPED_TRACE(whole ? "the whole PNG" : "truncated bytes");
    image_page p("<img id=i src='pic.png'>", 96, true);
    html::element* i = p.find("i");
    ASSERT_EQ(p.view->held.size(), 1u);
    EXPECT_EQ(i->state & (html::state_busy | html::state_incomplete), html::state_busy | html::state_incomplete);
    html::current_view_scope scope(p.view);
    p.view->complete(bytes);
    EXPECT_EQ(i->state & html::state_busy, 0u);
    EXPECT_EQ((i->state & html::state_incomplete) != 0, !whole);
    EXPECT_EQ(p.view->queued(i, 30), whole);
    EXPECT_EQ(p.view->queued(i, 31), !whole);
    EXPECT_EQ(i->foreground_image(p.view) != nullptr, whole);
  }
}

TEST(ImageBlock, OneLoadPerSourceAndRecord) {
  image_page p("<img id=i src='pic.png'><img id=j src='pic.png'>", 96, false, {{pic, png_of(2, 2)}});
  EXPECT_EQ(p.view->loads, 1);  // both elements share the document's record
  html::element* i = p.find("i");
  html::current_view_scope scope(p.view);
  i->attributes.set(html::attribute_names::a_src, tool::wstring(u"pic.png"));
  html::block_image_class::load_image(p.view, i);
  EXPECT_EQ(p.view->loads, 1);
  i->attributes.remove(html::attribute_names::a_src);
  i->on_attribute_removed(p.view, html::attribute_names::a_src, u"pic.png");
  EXPECT_EQ(i->foreground_image(p.view), nullptr);
  EXPECT_EQ(i->state & (html::state_busy | html::state_incomplete), 0u);
}

TEST(ImageBlock, ScriptBytesAreKeptUnderTheirDigest) {
  image_page p("<img id=i alt='a picture'><img id=j>");
  html::element* i = p.find("i");
  html::element* j = p.find("j");
  html::current_view_scope scope(p.view);
  EXPECT_EQ(parse_test::utf8(i->text().view()), "a picture");
  std::string png = png_of(3, 3);
  tool::value bytes = tool::value::make_bytes(tool::bytes(reinterpret_cast<const tool::byte*>(png.data()), png.size()));
  ASSERT_TRUE(i->set_value(p.view, bytes, 0));
  ASSERT_TRUE(j->set_value(p.view, bytes, 0));
  EXPECT_EQ(i->foreground_image(p.view), j->foreground_image(p.view));
  bool keyed = false;
  for (auto& [url, rec] : p.doc->images)
    keyed = keyed || (std::string(url.c_str()).rfind("temp:", 0) == 0 && url.length() == 5 + 32);
  EXPECT_TRUE(keyed);
  EXPECT_FALSE(i->set_value(p.view, tool::value::make_bytes(tool::bytes(reinterpret_cast<const tool::byte*>("junk!!"), 6)), 0));
  tool::value out;
  ASSERT_TRUE(i->get_value(p.view, out, 0));
  EXPECT_TRUE(out.is_resource());
}

}  // namespace
