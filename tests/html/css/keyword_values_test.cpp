// Keyword-valued property readers on fresh fields: font weight and variant, text decoration,
// float, attachment, page breaks, drag and drop, popup position, cursor (URLs through a document
// whose cursor slot records its calls), mapping and the colour slot.
#include <gtest/gtest.h>

#include <string>

#include "html/css/font_face.h"
#include "html/css/keyword_table.h"
#include "html/css/keyword_values.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "tool/object_proxy.h"
#include "value_dump.h"
#include "values_of.h"

namespace {

using value_test::values_of;
using tool::value;

constexpr int32_t unset = int32_t(0x80000000u), inherit = int32_t(0x80000001u);

std::string narrow(const char16_t* t) { return tool::string(tool::wchars(t)).c_str(); }

TEST(KeywordValues, FontWeight) {
  struct {
    value v;
    bool ok;
    int32_t out;
  } cases[] = {
      {value(u"600"), true, 600},        {value(u"bolder"), true, 900},   {value(u"lighter"), true, 200},
      {value(u"bold"), true, 700},       {value(u"normal"), true, 400},   {value(u"600x"), false, -1},
      {value(u"Bold"), false, -1},       {value(u""), false, -1},         {value(u"-"), false, -1},
      {value(350), true, 350},           {value(350, 7), false, -1},      {value::make_null(0xFFFF), true, inherit},
      {value::make_length(12, 6), true, inherit},  // the keyword length "inherit"
      {value(u"99999999999"), true, 2147483647},   {value(u"-99999999999"), true, int32_t(0x80000000u)},
  };
  for (const auto& c : cases) {
    int32_t out = -1;
    EXPECT_EQ(html::font_weight_keyword(c.v, out), c.ok) << value_test::dump(c.v);
    EXPECT_EQ(out, c.out) << value_test::dump(c.v);
  }
}

TEST(KeywordValues, FontVariant) {
  struct {
    const char16_t* text;
    int32_t lig_before;
    bool ok;
    int32_t lig, caps;
  } cases[] = {
      {u"no-common-ligatures no-contextual small-caps", unset, true, 1 | 8, 1},
      {u"no-contextual", 2, true, 2 | 8, unset},  // OR-ed into a set word
      {u"no-contextual normal", 2, true, 0, unset},  // "normal" is a ligature keyword: clears
      {u"common-ligatures", 6, true, 0, unset},
      {u"bogus titling-caps", unset, true, unset, 6},  // unknown items are skipped
      {u"bogus", 4, false, 4, unset},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    int32_t lig = c.lig_before, caps = unset;
    EXPECT_EQ(html::parse_font_variant(lig, caps, v.slice()), c.ok) << narrow(c.text);
    EXPECT_EQ(lig, c.lig) << narrow(c.text);
    EXPECT_EQ(caps, c.caps) << narrow(c.text);
  }
}

TEST(KeywordValues, TextDecoration) {
  struct {
    const char16_t* text;
    bool ok;
    int32_t line, style;
    uint64_t color;
    const char* thickness;  // "unit:number"
  } cases[] = {
      {u"wavy", true, 1, 4, gool::color_v::none, "0:0"},  // a style alone sets the underline
      {u"2", true, unset, unset, gool::color_v::none, "13:2000"},
      {u"line-through dotted currentcolor", true, 4, 2, 0xC003000000000000ull, "0:0"},
      {u"overline #ff0000 3px", true, 2, unset, 0x000000000000FFull, "7:3000"},
      {u"none", true, 0, unset, gool::color_v::none, "0:0"},
      // An item that is no keyword, colour or length stops: the items before it stay.
      {u"underline \"x\" dashed", false, 1, unset, gool::color_v::none, "0:0"},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    int32_t line = unset, style = unset;
    gool::color_v color;
    html::length_value thick;
    EXPECT_EQ(html::parse_text_decoration(line, style, color, thick, v.slice()), c.ok) << narrow(c.text);
    EXPECT_EQ(line, c.line) << narrow(c.text);
    EXPECT_EQ(style, c.style) << narrow(c.text);
    EXPECT_EQ(color.word(), c.color) << narrow(c.text);
    EXPECT_EQ(std::to_string(thick.unit()) + ":" + std::to_string(thick.number()), c.thickness) << narrow(c.text);
  }
}

TEST(KeywordValues, FloatKeepsQuotedTextAndOtherValues) {
  struct {
    const char16_t* text;
    bool ok;
    const char* stored;
  } cases[] = {
      {u"left", true, "type 20/u1"},   {u"right", true, "type 20/u2"},  {u"none", true, "type 20/u0"},
      {u"inherit", true, "null/ffff"}, {u"\"left\"", true, "\"left\""}, {u"center", false, "undef"},
      {u"12px", true, "len 12000/u7"},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    value target;
    EXPECT_EQ(html::parse_float(target, v.list[0]), c.ok) << narrow(c.text);
    EXPECT_EQ(value_test::dump(target), c.stored) << narrow(c.text);
    if (target.is_enum()) {
      EXPECT_EQ(html::table_of(target), &html::keywords::float_side);
    }
  }
}

// Readers of one value into an i32: the text, then the expected result and field (-7 untouched).
TEST(KeywordValues, SingleValueKeywords) {
  using reader = bool (*)(int32_t&, const value&);
  struct {
    reader read;
    const char16_t* text;
    bool ok;
    int32_t out;
  } cases[] = {
      {html::parse_attachment, u"fixed", true, 1},     {html::parse_attachment, u"local", true, 2},
      {html::parse_attachment, u"Fixed", false, -7},   {html::parse_page_break, u"150%", true, 100},
      {html::parse_page_break, u"-5%", true, 0},       {html::parse_page_break, u"42.7%", true, 42},
      {html::parse_page_break, u"avoid", true, 100},   {html::parse_page_break, u"auto", true, -1},
      {html::parse_page_break, u"always", true, 0},    {html::parse_page_break, u"10px", false, -7},
      {html::parse_draggable, u"none", true, 0},       {html::parse_draggable, u"inherit", true, inherit},
      {html::parse_draggable, u"copy-move", true, 3},  {html::parse_draggable, u"copy", false, -7},
      {html::parse_drop, u"none", false, -7},          {html::parse_drop, u"prepend", true, 3},
      {html::parse_drop, u"replace", true, 4},         {html::parse_drop, u"inherit", true, inherit},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    int32_t out = -7;
    EXPECT_EQ(c.read(out, v.list[0]), c.ok) << narrow(c.text);
    EXPECT_EQ(out, c.out) << narrow(c.text);
  }
}

TEST(KeywordValues, PopupPosition) {
  struct {
    const char16_t* text;
    bool ok;
    int32_t first, second;
  } cases[] = {
      {u"bottom-right", true, -7, 3},     // one keyword sets only the second point
      {u"top-left at-tail", true, 7, 18}, {u"none", true, 0, 0},
      {u"inherit", true, inherit, inherit}, {u"middle-center inherit", true, 5, inherit},
      {u"nowhere top-left", false, -7, -7}, {u"top-left nowhere", false, -7, -7},  // nothing stored
      {u"top-left top-left top-left", false, -7, -7},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    int32_t first = -7, second = -7;
    EXPECT_EQ(html::parse_popup_position(first, second, v.slice()), c.ok) << narrow(c.text);
    EXPECT_EQ(first, c.first) << narrow(c.text);
    EXPECT_EQ(second, c.second) << narrow(c.text);
  }
}

// A document whose cursor slot answers one cursor per call and records the URL and hot spot.
struct cursor_doc_class : html::document_class {
  mutable std::string last_url;
  mutable std::string last_hot;
  tool::handle<gool::cursor> cursor(html::document*, html::view*, tool::chars url,
                                    const gool::geom::point_t<int>* hot) const override {
    last_url = std::string(url.start, url.length);
    last_hot = hot ? std::to_string(hot->x) + "," + std::to_string(hot->y) : "none";
    tool::handle<gool::cursor> c(new gool::cursor());
    c->url = tool::string(url);
    return c;
  }
};

struct cursor_doc : html::document {
  explicit cursor_doc(const cursor_doc_class& cls) : html::document("http://site/page.html", 0, cls) {}
};

// An object that stands for a cursor.
struct cursor_object : tool::object_proxy {
  tool::handle<gool::cursor> held;
  bool isolate(value& out) override {
    out = value::make_resource(held);
    return true;
  }
};

TEST(KeywordValues, CursorKeywordsMarkersAndUrls) {
  cursor_doc_class cls;
  tool::handle<html::document> doc(new cursor_doc(cls));
  struct {
    const char16_t* text;
    bool ok;
    int stock;  // the stock index held afterwards; -1 none
  } keywords[] = {
      {u"no-drop", true, 10}, {u"ew-resize", true, 7}, {u"pointer", true, 13}, {u"auto", true, 0},
      {u"none", true, 16},    {u"progress", false, -1}, {u"Pointer", false, -1},
  };
  for (const auto& c : keywords) {
    values_of v(c.text);
    tool::handle<gool::cursor> h;
    EXPECT_EQ(html::parse_cursor(doc, h, v.slice()), c.ok) << narrow(c.text);
    EXPECT_EQ(h.ptr(), c.stock < 0 ? nullptr : gool::cursor::stock(c.stock)) << narrow(c.text);
  }
  // No keyword names stock 4 or 11.
  for (const char16_t* t : {u"alias", u"progress", u"not-allowed", u"grab"}) EXPECT_LT(html::cursor_keyword(t), 0);

  tool::handle<gool::cursor> h;
  values_of inherit_v(u"inherit");
  ASSERT_TRUE(html::parse_cursor(doc, h, inherit_v.slice()));
  EXPECT_EQ(h.ptr(), gool::cursor::inherit());
  EXPECT_EQ(gool::cursor::inherit()->stock_index, -1);

  values_of hot(u"url(hand.cur) 4 5");
  ASSERT_TRUE(html::parse_cursor(doc, h, hot.slice()));
  EXPECT_EQ(cls.last_url, "http://site/hand.cur");  // made absolute by the value reader
  EXPECT_EQ(cls.last_hot, "4,5");
  EXPECT_EQ(std::string(h->url.c_str()), "http://site/hand.cur");

  values_of plain(u"url(arrow.cur)");
  ASSERT_TRUE(html::parse_cursor(doc, h, plain.slice()));
  EXPECT_EQ(cls.last_hot, "none");
  EXPECT_EQ(std::string(h->url.c_str()), "http://site/arrow.cur");

  // Three values must be a URL and two integers; a failure leaves the handle.
  gool::cursor* before = h.ptr();
  for (const char16_t* t : {u"url(a.cur) 4 5px", u"pointer 4 5", u"\"a.cur\" 4 5"}) {
    values_of bad(t);
    ASSERT_EQ(bad.list.size(), 3u) << narrow(t);
    EXPECT_FALSE(html::parse_cursor(doc, h, bad.slice())) << narrow(t);
    EXPECT_EQ(h.ptr(), before);
  }
  // Without a document a URL gives no cursor, still recognised.
  ASSERT_TRUE(html::parse_cursor(nullptr, h, plain.slice()));
  EXPECT_EQ(h.ptr(), nullptr);
}

TEST(KeywordValues, CursorObjectsAndReferences) {
  tool::handle<gool::cursor> mine(new gool::cursor());
  tool::handle<gool::cursor> h;
  value as_resource = value::make_resource(mine);
  ASSERT_TRUE(html::parse_cursor(nullptr, h, tool::slice<value>(&as_resource, 1)));
  EXPECT_EQ(h.ptr(), mine.ptr());
  EXPECT_EQ(mine->ref_count(), 3);  // mine, h and the value
  // Setting the cursor already held changes no count.
  ASSERT_TRUE(html::parse_cursor(nullptr, h, tool::slice<value>(&as_resource, 1)));
  EXPECT_EQ(mine->ref_count(), 3);
  // Replacing it releases the old one.
  values_of wait(u"wait");
  ASSERT_TRUE(html::parse_cursor(nullptr, h, wait.slice()));
  EXPECT_EQ(mine->ref_count(), 2);

  // A resource that is no cursor fails; an object with units 1 gives its cursor.
  tool::handle<tool::object_proxy> other(new tool::object_proxy());
  value not_cursor = value::make_resource(other);
  EXPECT_FALSE(html::parse_cursor(nullptr, h, tool::slice<value>(&not_cursor, 1)));
  tool::handle<cursor_object> obj(new cursor_object());
  obj->held = mine;
  value object = value::make_object(obj, 1);
  ASSERT_TRUE(html::parse_cursor(nullptr, h, tool::slice<value>(&object, 1)));
  EXPECT_EQ(h.ptr(), mine.ptr());
  obj->held = nullptr;  // an object without a cursor: null, still recognised
  ASSERT_TRUE(html::parse_cursor(nullptr, h, tool::slice<value>(&object, 1)));
  EXPECT_EQ(h.ptr(), nullptr);
}

TEST(KeywordValues, Mapping) {
  constexpr uint32_t high = 0xC0000000u;  // bits above the ten groups
  struct {
    const char16_t* text;
    uint32_t before;
    bool ok;
    uint32_t after;
  } cases[] = {
      // margin bits 0-2, background-position 9-11 and background-image 12-14 to 3, all else 0.
      {u"left-to-right(margin, background)", high | 0x12, true, 3u | 3u << 9 | 3u << 12},
      {u"none", high, true, high | 0x12492492u},                 // every group 2
      {u"inherit", 0, true, 0x09249249u},                        // every group 1
      {u"top-to-right", 0, true, 0x24924924u},                   // every group 4
      {u"top-to-right(layout, alignment)", 0, true, 4u << 24 | 4u << 27},
      {u"none(foreground) inherit(padding)", 0, true, 1u << 3},  // the last item decides
      {u"inherit left-to-right(margin, nowhere)", 0, false, 0x09249249u},  // a failed call stores nothing
      {u"sideways", 7, false, 7},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    uint32_t word = c.before;
    EXPECT_EQ(html::parse_mapping(word, v.slice()), c.ok) << narrow(c.text);
    EXPECT_EQ(word, c.after) << narrow(c.text);
  }
  html::style s;
  values_of v(u"left-to-right(border)");
  ASSERT_TRUE(html::parse_mapping(s.mapping, v.slice()));
  EXPECT_EQ(s.mapping_mode(html::mapping_border), html::mapping_left_to_right);
  EXPECT_EQ(s.mapping_mode(html::mapping_margin), 0u);
}

TEST(KeywordValues, ColorSlot) {
  struct {
    const char16_t* text;
    bool ok;
    uint64_t word;
  } cases[] = {
      {u"#00ff00", true, 0x0000FF00ull},          {u"inherit", true, gool::color_v::inherit},
      {u"none", true, gool::color_v::transparent}, {u"12px", false, 0x000000FFull},  // slot untouched
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    gool::color_v slot(0x000000FFull);
    EXPECT_EQ(slot.parse_value(v.list[0]), c.ok) << narrow(c.text);
    EXPECT_EQ(slot.word(), c.word) << narrow(c.text);
  }
  values_of call(u"color(accent)");
  gool::color_v slot;
  EXPECT_TRUE(slot.parse_value(call.list[0]));
  EXPECT_TRUE(slot.is_set());
}

}  // namespace
