// Element content from markup: the encodings of markup bytes, text with the document's URL as
// base, a fragment parsed into a new element, and engine-made elements.
#include "html/view/view_markup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/html/dom/parser_fixture.h"

namespace {

using parse_test::outline;

struct fixture {
  parse_test::parsed p;
  tool::handle<html::element> e;
  fixture() {
    p.run("<div><p>old</p></div>");
    e = static_cast<html::element*>(p.doc->child(0));
  }
  bool set(const std::string& bytes, int position = 0) {
    html::current_view_scope scope(p.view);
    tool::handle<html::element> h = e;
    return html::set_element_html(p.view, h,
                                  tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                                  position, tool::chars());
  }
};

std::string le16(const std::u16string& s, bool mark) {
  std::string out = mark ? std::string("\xFF\xFE") : std::string();
  for (char16_t c : s) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

TEST(ElementMarkup, BytesAreReadAsUtf8OrLittleEndian16Bit) {
  struct row {
    const char* what;
    std::string bytes;
    const char* tree;
  } rows[] = {
      {"UTF-8", "<p>caf\xC3\xA9</p>", "p(\"caf\xC3\xA9\")"},
      {"a zero first byte is not 16-bit", std::string("\0<b>x</b>", 9), "\"\xEF\xBF\xBD\" b(\"x\")"},
      {"16-bit without a mark", le16(u"<p>\u00E9\u4E2D</p>", false), "p(\"\xC3\xA9\xE4\xB8\xAD\")"},
      {"16-bit with FF FE", le16(u"<i>\U0001F600</i>", true), "i(\"\xF0\x9F\x98\x80\")"},
      {"16-bit with an odd last byte", le16(u"<u>z</u>", false) + "<", "u(\"z\")"},
      {"nothing", "", ""},
  };
  for (const row& r : rows) {
    fixture f;
    EXPECT_TRUE(f.set(r.bytes)) << r.what;
    EXPECT_EQ(outline(f.e), r.tree) << r.what;
  }
}

TEST(ElementMarkup, TextResolvesAgainstTheDocumentUrlUnlessGivenABase) {
  struct recording_view : parse_test::loader_view {
    std::vector<std::string> urls;
    bool load_data(html::request* rq) override {
      urls.push_back(rq->url.c_str());
      return parse_test::loader_view::load_data(rq);
    }
  };
  tool::handle<recording_view> v = new recording_view;
  parse_test::parsed p;
  p.doc->attach_view(v);
  v->root_element = p.doc.ptr();
  p.run("<div></div>");
  tool::handle<html::element> e = static_cast<html::element*>(p.doc->child(0));
  {
    html::current_view_scope scope(v);
    tool::handle<html::element> h = e;
    EXPECT_TRUE(html::set_element_html_w(v, h, u"<include src=s.htm />", 2, tool::chars()));
    EXPECT_TRUE(html::set_element_html_w(v, h = e, u"<include src=t.htm />", 2,
                                         tool::chars("http://other/dir/")));
  }
  EXPECT_EQ(v->urls, (std::vector<std::string>{"file:///t/s.htm", "http://other/dir/t.htm"}));
  v->root_element = nullptr;
}

TEST(ElementMarkup, FromHtmlGivesTheOnlyElementDetachedElseTheDiv) {
  fixture f;
  html::current_view_scope scope(f.p.view);
  auto from = [&](const char* markup, tool::handle<html::element>& h) {
    std::string b = markup;
    return html::element_from_html(f.p.view, tool::bytes(reinterpret_cast<const tool::byte*>(b.data()), b.size()), h);
  };
  tool::handle<html::element> one;
  ASSERT_TRUE(from("<span class=a>x</span>", one));
  EXPECT_EQ(std::string(html::tag::name_of(one->tag_id()).c_str()), "span");
  EXPECT_EQ(outline(one), "\"x\"");
  EXPECT_EQ(one->parent(), nullptr);

  tool::handle<html::element> two = f.e;
  ASSERT_TRUE(from("<b>1</b><i>2</i>", two));
  EXPECT_EQ(two->tag_id(), int32_t(html::tag::t_div));
  EXPECT_EQ(outline(two), "b(\"1\") i(\"2\")");
  EXPECT_NE(two.ptr(), f.e.ptr());
  EXPECT_EQ(outline(f.e), "p(\"old\")");  // the handle's element only chose the document

  tool::handle<html::element> kept = f.e;
  EXPECT_FALSE(from("", kept));
  EXPECT_EQ(kept.ptr(), f.e.ptr());

  tool::handle<html::view> bare = new html::view;
  tool::handle<html::element> none;
  EXPECT_FALSE(html::element_from_html(bare, tool::bytes(reinterpret_cast<const tool::byte*>("<b/>"), 4), none));
  EXPECT_FALSE(none);
}

TEST(ElementMarkup, AnonymousElementsAreMarkedGeneratedAndUnplaced) {
  for (uint32_t tag : {uint32_t(html::tag::t_div), 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    tool::handle<html::element> a = html::create_anonymous_element(tag);
    EXPECT_EQ(uint32_t(a->tag_id()), tag >= 0xFFFFFFFEu ? 0u : tag);
    EXPECT_TRUE(a->flags & html::flag_generated);
    EXPECT_EQ(a->node_index(), -2);
  }
}

}  // namespace
