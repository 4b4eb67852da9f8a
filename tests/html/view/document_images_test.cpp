// The document's images, image maps and cursors on a page whose window serves files from memory
// and records every request: records shared by absolute URL and with the root document, parts
// of an image by the URL's fragment, built-in schemes, releasing, arrivals and the no-update
// state, image maps defined by style sheets (the cell list, sources by resolution, a failed
// definition, the master document's maps), cells fetched and drawn from their source, and
// cursors loaded once.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gool/builtin_image.h"
#include "gool/cursor.h"
#include "gool/path_image.h"
#include "gool/resolution.h"
#include "gool/stock_image.h"
#include "html/css/css_parser.h"
#include "html/css/image_map_def.h"
#include "html/css/master_style.h"
#include "html/dom/document.h"
#include "html/dom/image_map.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/view/test_window.h"
#include "tool/async/request.h"

namespace {

using strings = std::vector<std::string>;
using rect = gool::geom::rect_t<int>;
using size2 = gool::geom::point_t<int>;

// A raw "BGRA" picture of w x h opaque pixels whose red is x and green is y.
std::string bgra(int w, int h) {
  std::string out = "BGRA";
  for (int v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t word = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
      out.append(reinterpret_cast<const char*>(&word), 4);
    }
  return out;
}

tool::bytes bytes_of(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

// Serves its files at once, or holds requests until answer_held; records "<url> <data type>".
class image_window : public view_test::test_window {
 public:
  std::map<std::string, std::string> files;
  strings requests;
  bool hold = false;
  std::vector<tool::handle<html::request>> held;

  bool load_data(html::request* rq) override {
    requests.push_back(std::string(rq->url.c_str()) + " " + std::to_string(rq->data_type));
    if (hold) {
      held.push_back(rq);
      return false;
    }
    answer(rq);
    return true;
  }
  void answer(html::request* rq) {
    auto it = files.find(rq->url.c_str());
    if (it == files.end()) return rq->complete(404);
    rq->append_data(bytes_of(it->second));
    rq->done(200);
  }
  // Answers the held requests and runs their completion callbacks, as delivery would.
  void answer_held() {
    std::vector<tool::handle<html::request>> now = std::move(held);
    held.clear();
    for (tool::handle<html::request>& rq : now) {
      answer(rq);
      rq->notify_callbacks();
    }
  }
  void debug_output(int, int, tool::wchars) override {}
};

// Elements of this class count the image notices they hear.
struct hearing_class : html::element_class {
  static inline int heard = 0;
  static const hearing_class& instance() {
    static const hearing_class cls;
    return cls;
  }
  void image_arrived(html::element*, html::view*, gool::image*) const override { ++heard; }
};

struct image_page {
  tool::handle<image_window> view{new image_window()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};

  image_page() {
    view->record_view = false;
    doc->attach_view(view);
    view->root_element = doc.ptr();
  }
  html::image_ref image(const char* url, html::document* d = nullptr) {
    tool::string text(url);
    return (d ? d : doc.ptr())->image(text);
  }
  // A child document inside an IFRAME of the page.
  html::document* frame(const char* url) {
    tool::handle<html::element> host(new html::element(html::tag::t_iframe));
    doc->append(host, view);
    tool::handle<html::document> child(new html::document(tool::chars(url), html::tag::t_html));
    host->append(child, view);
    return child.ptr();
  }
  void sheet(const char* text, html::document* d = nullptr) {
    html::current_view_scope scope(view);
    tool::wstring w{tool::chars(text)};
    html::css_parser p(tool::string("A"), w.view(), d ? d : doc.ptr(), tool::string("file:///t/s.css"), 1);
    p.parse_sheet(tool::wchars(), false, nullptr);
  }
  html::image_map* map(const char16_t* name) {
    const tool::handle<gool::image>* m = doc->image_maps.find(tool::wstring(name));
    return m ? static_cast<html::image_map*>(m->ptr()) : nullptr;
  }
  strings keys() {
    strings out;
    for (size_t i = 0; i < doc->images.size(); ++i) out.push_back(doc->images.value_at(int(i))->url.c_str());
    return out;
  }
};

std::string url_of(const html::image_ref& r) { return r.rec ? std::string(r.rec->url.c_str()) : "(null)"; }

TEST(DocumentImages, RecordsAreSharedByAbsoluteUrlAndWithTheRootDocument) {
  image_page p;
  html::image_ref a = p.image("pics/a.bgra");
  EXPECT_EQ(p.image("file:///t/pics/a.bgra").rec, a.rec);
  tool::string text("pics\\a.bgra");
  EXPECT_EQ(p.doc->image(text).rec, a.rec);
  EXPECT_EQ(std::string(text.c_str()), "file:///t/pics/a.bgra");  // the caller's text resolved

  // A frame using the same absolute URL takes the root's record and keeps none of its own.
  html::document* child = p.frame("file:///t/f/inner.htm");
  html::image_ref in_frame = p.image("../pics/a.bgra", child);
  EXPECT_EQ(in_frame.rec, a.rec);
  EXPECT_EQ(child->images.size(), 0u);

  // Fetched through the frame: one request; the bytes land in the root's record.
  p.view->files["file:///t/pics/a.bgra"] = bgra(2, 2);
  p.view->hold = true;
  EXPECT_TRUE(in_frame.fetch(p.view, child));
  EXPECT_TRUE(in_frame.fetch(p.view, child));  // started: still busy, not asked again
  p.view->answer_held();
  ASSERT_TRUE(a.rec->img);
  EXPECT_EQ(a.rec->img->size(), (size2{2, 2}));
  EXPECT_EQ(child->images.size(), 0u);
  EXPECT_FALSE(in_frame.fetch(p.view, child));

  // A record only the frame has keeps its own arrival.
  html::image_ref own = p.image("own.bgra", child);
  p.view->files["file:///t/f/own.bgra"] = bgra(1, 3);
  EXPECT_TRUE(own.fetch(p.view, child));
  p.view->answer_held();
  ASSERT_TRUE(own.rec->img);
  EXPECT_EQ(own.rec->img->size(), (size2{1, 3}));
  EXPECT_FALSE(p.doc->images.exists(tool::string("file:///t/f/own.bgra")));
  EXPECT_EQ(p.view->requests, (strings{"file:///t/pics/a.bgra 1", "file:///t/f/own.bgra 1"}));
}

// A picture whose parts are pictures of their own, named by the id asked for.
struct composite : gool::image {
  std::string id;
  tool::handle<gool::bitmap> to_bitmap(const void*, size2) override { return nullptr; }
  tool::handle<gool::image> fragment(tool::wchars part) override {
    tool::handle<composite> c(new composite());
    c->id = tool::string(part).c_str();
    return c.ptr();
  }
};

TEST(DocumentImages, AFragmentTakesItsPartOfTheWholeImage) {
  image_page p;
  html::image_ref icon = p.image("sheet.svg#icon");
  EXPECT_EQ(p.keys(), (strings{"file:///t/sheet.svg", "file:///t/sheet.svg#icon"}));

  // The whole image is known: the part comes from it, nothing is requested or pending.
  tool::handle<composite> whole(new composite());
  whole->url = "file:///t/sheet.svg";
  p.doc->set_image(p.view, whole);
  EXPECT_EQ(p.doc->image_of(tool::chars("file:///t/sheet.svg")), whole.ptr());
  EXPECT_FALSE(icon.fetch(p.view, p.doc));
  ASSERT_TRUE(icon.rec->img);
  EXPECT_EQ(static_cast<composite*>(icon.rec->img.ptr())->id, "icon");

  // The part first, answered later: the request is for the whole URL, whose arrival fills both.
  p.view->files["file:///t/tiles.bgra"] = bgra(4, 4);
  p.view->hold = true;
  html::image_ref tile = p.image("tiles.bgra#t1");
  EXPECT_TRUE(tile.fetch(p.view, p.doc));
  p.view->answer_held();
  html::image_ref tiles = p.image("tiles.bgra");
  ASSERT_TRUE(tiles.rec->img);
  EXPECT_EQ(tile.rec->img, tiles.rec->img);  // a bitmap's part is the bitmap
  EXPECT_FALSE(tile.fetch(p.view, p.doc));

  // The part first, answered at once.
  p.view->hold = false;
  p.view->files["file:///t/now.bgra"] = bgra(2, 1);
  html::image_ref now = p.image("now.bgra#x");
  EXPECT_FALSE(now.fetch(p.view, p.doc));
  ASSERT_TRUE(now.rec->img);
  EXPECT_EQ(p.image("now.bgra").rec->img, now.rec->img);
  EXPECT_EQ(p.view->requests, (strings{"file:///t/tiles.bgra 1", "file:///t/now.bgra 1"}));
  EXPECT_EQ(p.doc->image_of(tool::chars("file:///t/none.bgra")), nullptr);
}

TEST(DocumentImages, BuiltInSchemesNeedNoRequest) {
  image_page p;
  auto saved = gool::theme_image_by_name;
  gool::theme_image_by_name = nullptr;
  html::image_ref stock = p.image("stock:disk");
  EXPECT_FALSE(stock.fetch(p.view, p.doc));
  EXPECT_EQ(stock.rec->img.ptr(), gool::stock_image::get("disk"));
  html::image_ref path = p.image("path:M0 0 L10%25 10");
  EXPECT_FALSE(path.fetch(p.view, p.doc));
  auto* drawn = path.rec->img ? static_cast<gool::path_image*>(path.rec->img->interface_of(gool::path_image::tag())) : nullptr;
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(std::string(drawn->data.c_str()), "M0 0 L10% 10");  // percent-decoded
  html::image_ref theme = p.image("theme:button");
  EXPECT_FALSE(theme.fetch(p.view, p.doc));
  EXPECT_FALSE(theme.rec->img);
  EXPECT_EQ(theme.rec->state, 1);  // tried once
  gool::theme_image_by_name = saved;
  EXPECT_TRUE(p.view->requests.empty());
}

TEST(DocumentImages, ReleaseKeepsARecordAnotherHolds) {
  image_page p;
  std::vector<html::image_ref> refs;
  for (const char* u : {"a", "b", "c", "d", "e", "f", "g"}) refs.push_back(p.image(u));  // hashed: more than 5
  html::image_ref other = p.image("c");
  p.doc->release_image(refs[2]);
  EXPECT_FALSE(refs[2].rec);
  EXPECT_EQ(p.keys().size(), 7u);
  p.doc->release_image(other);
  EXPECT_EQ(p.keys(), (strings{"file:///t/a", "file:///t/b", "file:///t/d", "file:///t/e", "file:///t/f", "file:///t/g"}));
  EXPECT_EQ(p.image("f").rec, refs[5].rec);  // still found after the rebuild
  // A frame releasing the root's record leaves the root's table alone.
  html::document* child = p.frame("file:///t/inner.htm");
  html::image_ref shared = p.image("a", child);
  refs[0] = html::image_ref();
  child->release_image(shared);
  EXPECT_TRUE(p.doc->images.exists(tool::string("file:///t/a")));
}

TEST(DocumentImages, ArrivalsTellTheElementsUnlessTheViewTakesNoUpdates) {
  image_page p;
  tool::handle<html::element> e(new html::element(html::tag::t_div));
  e->retype(hearing_class::instance());
  p.doc->append(e, p.view);
  hearing_class::heard = 0;
  auto arrive = [&](const char* url) {
    tool::handle<html::request> rq(new html::request(tool::chars(url), html::DATA_IMAGE));
    rq->append_data(bytes_of(bgra(1, 1)));
    rq->succeeded = 1;
    p.doc->on_image_arrived(p.view, rq);
    EXPECT_EQ(rq->consumed, 1);
  };
  arrive("file:///t/one.bgra");
  EXPECT_EQ(hearing_class::heard, 1);
  p.view->no_update = true;
  arrive("file:///t/two.bgra");
  EXPECT_EQ(hearing_class::heard, 1);
  EXPECT_TRUE(p.doc->image_of(tool::chars("file:///t/two.bgra")));  // stored all the same
  tool::handle<gool::bitmap> b(new gool::bitmap({1, 1}, false));
  b->url = "file:///t/three.bgra";
  p.doc->set_image(p.view, b);
  EXPECT_EQ(hearing_class::heard, 1);
  p.view->no_update = false;
  p.doc->set_image(p.view, b);
  EXPECT_EQ(hearing_class::heard, 2);
  EXPECT_EQ(p.doc->images.find(tool::string("file:///t/three.bgra"))->ptr()->state, 255);  // left as it was

  // Leaving the view empties the tables.
  p.sheet("@image-map m { src: url(m.bgra); }");
  p.doc->cursors[tool::string("file:///t/c.cur")] = nullptr;
  p.doc->unbind(p.view);
  EXPECT_EQ(p.doc->images.size(), 0u);
  EXPECT_EQ(p.doc->image_maps.size(), 0u);
  EXPECT_EQ(p.doc->cursors.size(), 0u);
}

TEST(ImageMapDefinitions, CellListsAndTheirLimits) {
  struct row {
    const char* cells;
    const char* items;
    bool defined;
    std::map<std::string, rect> want;  // besides the whole grid under ""
  };
  const row rows[] = {
      {"4 2", "a, b, c 3, d 2 2, e 1 1 2 2, a", true,
       // a again after d (next = 2 + 1 * 4) replaces the first a.
       {{"a", rect(2, 1, 2, 1)}, {"b", rect(1, 0, 1, 0)}, {"c", rect(2, 0, 2, 0)}, {"d", rect(1, 1, 1, 1)}, {"e", rect(0, 0, 1, 1)}}},
      {"4 2", "a b c", true, {{"a", rect(0, 0, 0, 0)}, {"b", rect(1, 0, 1, 0)}, {"c", rect(2, 0, 2, 0)}}},
      {"4 2", "wide 2 1 3 2", true, {{"wide", rect(1, 0, 3, 1)}}},
      {"4 2", "a 8, b 4 2", true, {{"a", rect(3, 1, 3, 1)}, {"b", rect(3, 1, 3, 1)}}},
      {"0 2", "a, b", true, {{"a", rect(0, 0, 0, 0)}, {"b", rect(0, 1, 0, 1)}}},  // columns 0 read as 1
      {"4 2", "a 1 2 3", false, {}},
      {"4 2", "a 9", false, {}},
      {"4 2", "a 0", false, {}},
      {"4 2", "a -1 1", false, {}},
      {"4 2", "a 5 1", false, {}},
      {"4 2", "a 1 3", false, {}},
      {"4 2", "a 1 1 0 1", false, {}},
      {"4 2", "a 4 1 2 1", false, {}},
      {"4 2", "a, b, c, d, e, f, g, h, i", false, {}},
      {"4 2", "3", false, {}},
      // Numbers at the 32-bit limit neither wrap into the grid nor overflow.
      {"4 2", "a 2147483647", false, {}},
      {"4 2", "a 2 1 2147483647 1", false, {}},
      {"4 2", "a 1 2 1 2147483647", false, {}},
      {"4 2", "a 2147483647 2147483647", false, {}},
      {"2147483647 2147483647", "a 2147483647 2147483647, b", false, {}},
      {"2147483647 2147483647", "a 2147483647 1, b", true,
       {{"a", rect(2147483646, 0, 2147483646, 0)}, {"b", rect(0, 1, 0, 1)}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.cells) + " / " + r.items);
    image_page p;
    p.sheet(("@image-map m { src: url(m.bgra); cells: " + std::string(r.cells) + "; items: " + r.items + "; }").c_str());
    html::image_map* m = p.map(u"m");
    ASSERT_EQ(m != nullptr, r.defined);
    if (!m) {
      EXPECT_EQ(p.doc->images.size(), 0u);  // no source record either
      continue;
    }
    EXPECT_EQ(m->cells.size(), r.want.size() + 1);
    for (const auto& [name, want] : r.want) {
      int i = m->find(tool::wstring(tool::chars(name.c_str())).view(), false);
      ASSERT_GE(i, 0) << name;
      EXPECT_EQ(m->cells.value_at(i), want) << name;
    }
    int whole = m->find(tool::wchars(), false);
    ASSERT_GE(whole, 0);
    EXPECT_EQ(m->cells.value_at(whole), rect(0, 0, m->columns - 1, m->rows - 1));
  }
}

TEST(ImageMapDefinitions, AFailedDefinitionKeepsTheEarlierMap) {
  image_page p;
  p.sheet("@image-map m { src: url(m.bgra); cells: 2 1; items: a, b; }");
  html::image_map* first = p.map(u"m");
  ASSERT_TRUE(first);
  p.sheet("@image-map m { src: url(n.bgra); cells: 2 1; items: a 1 1 1; }");
  EXPECT_EQ(p.map(u"m"), first);
  EXPECT_GE(first->find(u"b", false), 0);
  p.sheet("@image-map m { src: url(n.bgra); cells: 3 1; items: c; }");
  ASSERT_NE(p.map(u"m"), first);  // a later definition replaces it
  EXPECT_EQ(p.map(u"m")->columns, 3);

  // The caller's record gets the clamped size.
  tool::handle<html::image_map_def> def(new html::image_map_def());
  def->columns = -4;
  def->rows = 0;
  EXPECT_TRUE(p.doc->define_image_map(u"direct", def));
  EXPECT_EQ(def->columns, 1);
  EXPECT_EQ(def->rows, 1);
}

struct fixed_resolution : gool::resolution_provider {
  int ppi;
  explicit fixed_resolution(int p) : ppi(p) {}
  void set_pixels_per_inch(size2 p) override { ppi = p.x; }
  size2 pixels_per_inch() override { return {ppi, ppi}; }
  void refresh_pixels_per_inch() override {}
  bool px_as_dip() override { return false; }
  int system_metric(int) override { return 0; }
  size2 viewport_size() override { return {}; }
};

TEST(ImageMapDefinitions, SourcesAreChosenByResolution) {
  for (const char* src : {"url(lo.bgra) 96, url(any.bgra)", "url(any.bgra), 96 url(lo.bgra)"}) {
    SCOPED_TRACE(src);
    image_page p;
    p.sheet(("@image-map m { src: " + std::string(src) + "; cells: 1 1; }").c_str());
    html::image_map* m = p.map(u"m");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->sources.size(), 2u);
    EXPECT_EQ(m->sources[0].limit, 96);
    EXPECT_EQ(m->sources[1].limit, 0x7FFFFFFF);
    for (auto [ppi, want] : {std::pair<int, const char*>{144, "file:///t/any.bgra"}, {96, "file:///t/lo.bgra"}}) {
      fixed_resolution r(ppi);
      gool::resolution_provider* before = gool::set_current_resolution_provider(&r);
      EXPECT_EQ(url_of(m->source().ref), want) << ppi;
      gool::set_current_resolution_provider(before);
    }
  }
}

TEST(ImageMapCells, CellsAreRecordsFetchedAndDrawnFromTheSource) {
  image_page p;
  p.view->files["file:///t/icons.bgra"] = bgra(4, 2);
  p.sheet("@image-map icons { src: url(icons.bgra); cells: 2 1; items: left, right; }");
  html::image_ref right = p.doc->image_map_cell(u"icons", u"right");
  ASSERT_TRUE(right.rec);
  EXPECT_EQ(url_of(right), "icons(right)");
  EXPECT_EQ(p.doc->image_map_cell(u"icons", u"right").rec, right.rec);  // kept under its key
  auto* cell = static_cast<html::image_map_fragment*>(right.rec->img.ptr());
  ASSERT_EQ(cell, right.base.ptr());
  EXPECT_EQ(cell->name.view(), tool::wchars(u"right"));
  EXPECT_EQ(cell->orientation, html::cell_as_drawn);

  // Fetching the cell fetches the map's source; then the cell draws its part of it.
  EXPECT_FALSE(right.fetch(p.view, p.doc));
  EXPECT_EQ(p.view->requests, (strings{"file:///t/icons.bgra 1"}));
  EXPECT_EQ(cell->size(), (size2{2, 2}));
  gool_test::recording_graphics g(2, 2);
  cell->draw_pixels(g, rect(0, 0, 1, 1), rect(0, 0, 1, 1), 255);
  EXPECT_EQ(g.pixels[0], gool::make_pixel(255, 2, 0, 0));
  EXPECT_EQ(g.pixels[3], gool::make_pixel(255, 3, 1, 0));

  // No map anywhere: neither record nor image.
  html::image_ref none = p.doc->image_map_cell(u"nowhere", u"x");
  EXPECT_FALSE(none.rec);
  EXPECT_FALSE(none.base);
}

TEST(ImageMapCells, AMapOfTheMasterSheetIsFoundThroughTheMasterDocument) {
  std::string master = "@image-map master-only-icons { src: url(velkin:none.bgra); cells: 2 1; items: a, b; }";
  html::load_master_sheet(bytes_of(master), true);
  ASSERT_TRUE(html::master_document());
  image_page p;
  html::image_ref b = p.doc->image_map_cell(u"master-only-icons", u"b");
  ASSERT_TRUE(b.rec);
  auto* cell = static_cast<html::image_map_fragment*>(b.rec->img.ptr());
  const tool::handle<gool::image>* m = html::master_document()->image_maps.find(tool::wstring(u"master-only-icons"));
  ASSERT_TRUE(m);
  EXPECT_EQ(cell->map.ptr(), m->ptr());
  EXPECT_TRUE(p.doc->images.exists(tool::string("master-only-icons(b)")));  // the page's own record

  // The source is the master document's record; bytes arriving for the page reach it too.
  p.view->files["file:///t/master.bgra"] = bgra(4, 2);
  p.view->hold = true;
  html::image_ref a = p.doc->image_map_cell(u"master-lazy", u"a");
  EXPECT_FALSE(a.rec);
  html::load_master_sheet(bytes_of("@image-map master-lazy { src: url(file:///t/master.bgra); cells: 2 1; items: a; }"), true);
  a = p.doc->image_map_cell(u"master-lazy", u"a");
  ASSERT_TRUE(a.rec);
  EXPECT_TRUE(a.fetch(p.view, p.doc));
  p.view->answer_held();
  EXPECT_EQ(a.rec->img->size(), (size2{2, 2}));
  EXPECT_FALSE(a.fetch(p.view, p.doc));
  EXPECT_EQ(p.view->requests, (strings{"file:///t/master.bgra 1"}));
}

TEST(DocumentCursors, LoadedOnceByAbsoluteUrl) {
  image_page p;
  p.view->files["file:///t/c/arrow.bgra"] = bgra(3, 3);
  p.view->files["file:///t/hot.bgra"] = bgra(4, 4);
  tool::handle<gool::cursor> arrow = p.doc->cursor(p.view, tool::chars("c\\arrow.bgra"), nullptr);
  ASSERT_TRUE(arrow);
  EXPECT_TRUE(arrow->has_handle());
  EXPECT_EQ(p.doc->cursor(p.view, tool::chars("c/arrow.bgra"), nullptr), arrow);

  gool::geom::point_t<int> spot{1, 2};
  tool::handle<gool::cursor> hot = p.doc->cursor(p.view, tool::chars("hot.bgra"), &spot);
  ASSERT_TRUE(hot);
  EXPECT_EQ(hot->value.hot_x, 1);
  EXPECT_EQ(hot->value.hot_y, 2);

  // A URL that fails is asked for once and answers null from then on.
  EXPECT_FALSE(p.doc->cursor(p.view, tool::chars("gone.cur"), nullptr));
  EXPECT_FALSE(p.doc->cursor(p.view, tool::chars("gone.cur"), nullptr));
  EXPECT_TRUE(p.doc->cursors.exists(tool::string("file:///t/gone.cur")));
  EXPECT_EQ(p.view->requests, (strings{"file:///t/c/arrow.bgra 3", "file:///t/hot.bgra 1", "file:///t/gone.cur 3"}));

  // Without a view or a URL there is nothing to load.
  EXPECT_FALSE(p.doc->cursor(nullptr, tool::chars("c/arrow.bgra"), nullptr));
  EXPECT_FALSE(p.doc->cursor(p.view, tool::chars(""), nullptr));
  EXPECT_EQ(p.view->requests.size(), 3u);

  // Bytes that arrive later replace the entry.
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/gone.cur"), html::DATA_CURSOR));
  rq->append_data(bytes_of(bgra(2, 2)));
  p.doc->on_cursor_arrived(p.view, rq);
  EXPECT_EQ(rq->consumed, 1);
  EXPECT_TRUE(p.doc->cursor(p.view, tool::chars("gone.cur"), nullptr));
}

}  // namespace
