// The tree builder: outlines of parsed markup for the nesting rules and their messages, implied
// table parts, reopening, stray text, the prologue, META charsets, style counting, plaintext,
// includes, selection marks and the hostile shapes that must stay linear and small.
#include <gtest/gtest.h>

#include <vector>

#include "html/dom/svg_document.h"
#include "html/view/event_classes.h"
#include "parser_fixture.h"

namespace {

using parse_test::parsed;

struct tree_case {
  const char* markup;
  const char* tree;
  const char* printed;  // the diagnostics, "" for none
};

const char* at = " at (file:///t/index.htm(1))\n";

std::string not_allowed(const char* tag) { return std::string("<") + tag + "> element is not allowed" + at; }

TEST(Parser, NestingRules) {
  const std::string p_div = not_allowed("div"), li = not_allowed("li"), dd = not_allowed("dd"),
                    dt = not_allowed("dt"), p = not_allowed("p"), table = not_allowed("table"),
                    body = not_allowed("body"), head = not_allowed("head");
  const struct {
    const char* markup;
    const char* tree;
    std::string printed;
  } cases[] = {
      {"<p>a<div>b", "p(\"a\") div(\"b\")", p_div},
      {"<p>a<p>b", "p(\"a\") p(\"b\")", p},
      {"<p>a<table><tr><td>x</table>", "p(\"a\") table(tbody*(tr(td(\"x\"))))", table},
      // the paragraph's inline elements are reopened in the block
      {"<p><b>a<h1>b", "p(b(\"a\")) h1(b(\"b\"))", not_allowed("h1")},
      // an inline element, or a hidden one, does not close the paragraph
      {"<p>a<span>b", "p(\"a\" span(\"b\"))", ""},
      // nothing is reopened inside raw element content
      {"<p><a>x<table><tr><td><script>v</script>w", "p(a(\"x\")) table(tbody*(tr(td(script(\"v\") a(\"w\")))))", table},
      // a replaced element between the paragraph and the new block ends the walk
      {"<p><button><div>x", "p(button(div(\"x\")))", ""},
      {"<ul><li>a<li>b</ul>", "ul(li(\"a\") li(\"b\"))", li},
      {"<ul><li><ul><li>a</ul><li>b", "ul(li(ul(li(\"a\"))) li(\"b\"))", li},
      {"<ol><li><p>a<li>b", "ol(li(p(\"a\")) li(\"b\"))", li},
      {"<dl><dt>a<dd>b<dt>c", "dl(dt(\"a\") dd(\"b\") dt(\"c\"))", dd + dt},
      {"<table><tr><td>a<td>b<th>c", "table(tbody*(tr(td(\"a\") td(\"b\") th(\"c\"))))", ""},
      // cells, rows and row groups get their table parts from the current element first, so
      // their scope rules find the part just made and report nothing
      {"<table><tr><td>a<tr><td>b", "table(tbody*(tr(td(\"a\" tbody*(tr(td(\"b\")))))))", ""},
      {"<table><tr><td><b>a<td>b", "table(tbody*(tr(td(b(\"a\" table(tr(td(\"b\"))))))))", ""},
      {"<table><tr><td><div>a<tr>b", "table(tbody*(tr(td(div(\"a\" \"b\" tbody*(tr))))))", ""},
      {"<table><thead><tr><td>a<tbody><tr><td>b",
       "table(thead(tr(td(\"a\" table(tbody(tr(td(\"b\"))))))))", ""},
      {"<table><tbody><div><thead>x", "table(tbody(div(\"x\" table(thead))))", ""},
      {"<table><thead></thead><tfoot>x", "\"x\" table(thead tfoot)", ""},
      // a second body or head is reported and dropped
      {"<body>a<body>b", "body(\"a\") \"b\"", body},
      {"<head><head>x", "head \"x\"", head},
      {"<div><th>a<th>b", "div(table(tr(th(\"a\") th(\"b\"))))", ""},
  };
  for (const auto& c : cases) {
    parsed p;
    p.run(c.markup);
    EXPECT_EQ(p.tree(), c.tree) << c.markup;
    EXPECT_EQ(p.view->printed(), c.printed) << c.markup;
    for (const auto& m : p.view->messages) {
      EXPECT_EQ(m.subsystem, 0);
      EXPECT_EQ(m.severity, 1);
    }
  }
}

TEST(Parser, Trees) {
  const tree_case cases[] = {
      // implied table parts: a td gets a table and a tr, no tbody; a tr gets a synthetic tbody
      {"<table><td>x</table>", "table(tr(td(\"x\")))", ""},
      {"<table><tr><td>x</table>", "table(tbody*(tr(td(\"x\"))))", ""},
      {"<tbody><tr><td>x", "table(tbody(tr(td(\"x\"))))", ""},
      {"<tr><td>x", "tbody*(tr(td(\"x\")))", ""},
      // reopening of inline elements closed early
      {"<b><i>t</b>u</i>v", "b(i(\"t\")) i(\"u\") \"v\"", ""},
      {"<b>t</i>u", "b(\"t\" \"u\")", ""},
      {"<div><b class=k>x</div><span>y</span>z", "div(b[class=k](\"x\")) b[class=k](span(\"y\") \"z\")", ""},
      {"<p><b>x</p> <br>", "p(b(\"x\")) \" \" b(br)", ""},
      {"<p><b>x</p>y</b>z", "p(b(\"x\")) b(\"y\") \"z\"", ""},
      {"<div><b>x</div></b>y", "div(b(\"x\")) \"y\"", ""},
      // stray text before its table; blank text stays inside
      {"<div><table>x<tr><td>y</table></div>", "div(\"x\" table(tbody*(tr(td(\"y\")))))", ""},
      {"<div><table> <tr><td>y</table>", "div(table(\" \" tbody*(tr(td(\"y\")))))", ""},
      {"<table><tr>x", "\"x\" table(tbody*(tr))", ""},
      {"<table><tr><td><table><tr>x", "table(tbody*(tr(td(\"x\" table(tbody*(tr))))))", ""},
      // the prologue: comments and blank text before the root are dropped
      {"<!-- c -->\n\n<html lang=en><!--d--><body>x", "body(\"x\")", ""},
      {"<!-- c --> <p>x", "p(\"x\")", ""},
      {"x<!--c-->", "\"x\" <!--c-->", ""},
      {"</p> <b>x", "b(\"x\")", ""},
      // a body inside an open head (the document is never examined)
      {"<html><head><title>t</title><body>x", "head(title(\"t\") body(\"x\"))", ""},
      // CDATA adds nothing; unknown tags are elements; "_unknown" is reported
      {"a<![CDATA[z]]>b", "\"a\" \"b\"", ""},
      {"<zork a=1>x</zork>", "zork[a=1](\"x\")", ""},
      // a start tag begins with a letter, so "_unknown" cannot be written as one
      {"<_unknown>x", "\"<\" \"_unknown>x\"", ""},
      // class joins; another spelling replaces
      {"<b class=a class=c>", "b[class=a c]", ""},
      {"<b.a.c>", "b[class=a c]", ""},
      {"<b class=a CLASS=x class=y id=i>", "b[class=x y id=i]", ""},
      {"<b id=1 ID=2>", "b[id=2]", ""},
      // raw text and empty elements
      {"<script>a<b>c</SCRIPT>d", "script(\"a<b>c\") \"d\"", ""},
      {"<br>x<img src=a>", "br \"x\" img[src=a]", ""},
      {"<div/>x", "div \"x\"", ""},
      {"<style>p{}", "style", ""},
      // plaintext lines
      {"<plaintext>\na\r\nb\rc</plaintext>", "plaintext(text(\"a\") text(\"b\") text(\"c\"))", ""},
      {"<plaintext>a\n\nb\n</plaintext>", "plaintext(text(\"a\") text(\"\") text(\"b\"))", ""},
      // an unterminated tag ends the input
      {"<div>x<b", "div(\"x\")", ""},
  };
  for (const tree_case& c : cases) {
    parsed p;
    p.run(c.markup);
    EXPECT_EQ(p.tree(), c.tree) << c.markup;
    EXPECT_EQ(p.view->printed(), c.printed) << c.markup;
  }
}

TEST(Parser, MessagesNameTheUrlWithoutCredentialsAndTheLine) {
  tool::handle<parse_test::loader_view> v(new parse_test::loader_view());
  tool::handle<html::document> d(new html::document(tool::chars("http://h/p.htm"), html::tag::t_html));
  d->attach_view(v);
  html::current_view_scope scope(v);
  std::string bytes = "<ul>\n<li>a\n\n<li>b";
  html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                   tool::chars("http://user:secret@h/p.htm"));
  html::parse_html(v, in, d, nullptr, nullptr);
  EXPECT_EQ(v->printed(), "<li> element is not allowed at (http://h/p.htm(4))\n");
}

TEST(Parser, RootAndNotices) {
  parsed p;
  p.doc->flags |= html::flag_generated;
  p.doc->attributes.set(html::attribute_names::a_lang, tool::wstring(u"x"));
  p.run("<html id=r><body>x</body></html>");
  EXPECT_TRUE(p.result.rooted);
  ASSERT_EQ(p.result.nodes.size(), 1u);
  EXPECT_EQ(p.result.nodes[0].ptr(), p.doc.ptr());
  EXPECT_EQ(p.doc->attributes.size(), 1u);  // the root tag's attributes replace the document's
  EXPECT_EQ(p.doc->attributes.get(html::attribute_names::a_id), u"r");
  EXPECT_FALSE(p.doc->flags & html::flag_generated);
  EXPECT_EQ(p.view->queued_kind(p.doc), uint32_t(html::update_remeasure));
  ASSERT_EQ(p.view->parsed_documents.size(), 1u);
  EXPECT_EQ(p.view->parsed_documents[0].ptr(), p.doc.ptr());

  parsed q;
  q.run("<p>a</p>b");
  EXPECT_FALSE(q.result.rooted);
  ASSERT_EQ(q.result.nodes.size(), 2u);
  EXPECT_EQ(q.result.nodes[1].ptr(), q.doc->child(1));
}


// ---- Charsets

TEST(Parser, MetaCharset) {
  const tree_case cases[] = {
      {"<meta charset=windows-1251><p>\xC0\xE1", "p(\"\xD0\x90\xD0\xB1\")", ""},
      {"<meta http-equiv=Content-Type content='text/html; Charset=Windows-1251'><p>\xC0\xE1",
       "p(\"\xD0\x90\xD0\xB1\")", ""},
      // a byte-order mark wins over the META
      {"\xEF\xBB\xBF<meta charset=windows-1251><p>\xD0\x90", "p(\"\xD0\x90\")", ""},
      // a META without a charset stays
      {"<meta name=a>", "meta[name=a]", ""},
  };
  for (const tree_case& c : cases) EXPECT_EQ(parsed().run(c.markup).tree(), c.tree) << c.markup;
}

// ---- Style sheets

TEST(Parser, SheetPrefixes) {
  const struct {
    int sheet;
    const char* prefix;
  } cases[] = {{1, "A"}, {56, "x"}, {57, "yA"}, {112, "yx"}, {113, "yyA"}, {169, "yyyA"}};
  for (const auto& c : cases) EXPECT_EQ(html::sheet_prefix(64 + c.sheet), tool::string(c.prefix)) << c.sheet;
  // 300 in a row: increasing, ASCII, below "z" and none a prefix of another.
  std::vector<std::string> all;
  for (int k = 1; k <= 300; ++k) {
    tool::string s = html::sheet_prefix(64 + k);
    all.emplace_back(s.c_str(), s.length());
  }
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_LT(all[i], "z");
    for (char ch : all[i]) EXPECT_TRUE(ch >= 'A' && ch <= 'y');
    if (i) {
      EXPECT_LT(all[i - 1], all[i]);
    }
    for (size_t j = 0; j < all.size(); ++j)
      if (i != j) {
        EXPECT_NE(all[j].rfind(all[i], 0), 0u) << all[i] << " prefixes " << all[j];
      }
  }
}

TEST(Parser, SheetsAreCountedInOrder) {
  std::string markup = "<html><head>\n";
  for (int k = 1; k <= 113; ++k)
    markup += k % 2 ? "<style>p{}</style>\n" : "<link rel=stylesheet href=s.css>\n";
  markup += "<link rel=Stylesheet href=n.css><link rel=icon href=i.png><script>x</script>";
  parsed p;
  p.run(markup);
  EXPECT_EQ(p.doc->sheet_counter, 64 + 113);
  html::element* head = static_cast<html::element*>(p.doc->child(0));
  std::vector<html::element*> els;
  for (int i = 0; i < head->child_count(); ++i)
    if (head->child(i)->is_element()) els.push_back(static_cast<html::element*>(head->child(i)));
  ASSERT_EQ(els.size(), 116u);
  const struct {
    int sheet;
    const char* prefix;
  } cases[] = {{1, "A"}, {56, "x"}, {57, "yA"}, {112, "yx"}, {113, "yyA"}};
  for (const auto& c : cases) {
    html::element* e = els[size_t(c.sheet - 1)];
    EXPECT_EQ(e->sequential_id(), tool::string(c.prefix)) << c.sheet;
    EXPECT_EQ(e->line_number(), c.sheet + 1) << c.sheet;
  }
  // only rel exactly "stylesheet" counts; a script gets its line only
  auto* other = els[113];
  EXPECT_TRUE(other->sequential_id().is_empty());
  EXPECT_EQ(other->line_number(), int32_t(0x80000000u));
  auto* script = els[115];
  EXPECT_TRUE(script->sequential_id().is_empty());
  EXPECT_EQ(script->line_number(), 115);
}

TEST(Parser, SheetCountStopsAtTheLimit) {
  parsed p;
  p.doc->sheet_counter = 64 + html::parser::max_sheets - 1;
  p.run("<style>a{}</style><style>b{}</style>");
  EXPECT_EQ(p.doc->sheet_counter, 64 + html::parser::max_sheets);
  auto* last = static_cast<html::element*>(p.doc->child(0));
  EXPECT_EQ(last->sequential_id().length(), 1024u);
  EXPECT_TRUE(static_cast<html::element*>(p.doc->child(1))->sequential_id().is_empty());
}

// ---- Includes

TEST(Parser, Includes) {
  const struct {
    const char* markup;
    const char* tree;
    bool media_ok;
  } cases[] = {
      // spliced in place; the include's own content is skipped
      {"<p>x<include src=a.htm>fallback<include src=q.htm>in</include></include>y", "p(\"x\" b(\"A\") \"y\")", true},
      {"<p>x<include src=a.htm></include>y", "p(\"x\" b(\"A\") \"y\")", true},
      // nested
      {"<div><include src=n.htm/></div>", "div(i(\"n\" u(\"b\")))", true},
      // a text including the including document shows the error paragraph
      {"<include src=c.htm/>",
       "p[style=color:red](\"ERROR: cyclic INCLUDE of url file:///t/index.htm\")", true},
      // a text including itself is caught one level deeper
      {"<include src=s.htm/>",
       "b(\"s\") b(\"s\") p[style=color:red](\"ERROR: cyclic INCLUDE of url file:///t/s.htm\")", true},
      // a failed include keeps its fallback; its end tag is ignored
      {"<include src=missing.htm>fb</include><p>z", "include[src=missing.htm](\"fb\" p(\"z\"))", true},
      {"<include src=missing.htm/>z", "\"z\"", true},
      {"<include>fb", "include(\"fb\")", true},
      // media that does not apply: the fallback
      {"<include src=a.htm media=print>fb", "include[src=a.htm media=print](\"fb\")", false},
      {"<include src=a.htm media=''/>", "b(\"A\")", false},
  };
  for (const auto& c : cases) {
    parsed p;
    p.view->files["file:///t/a.htm"] = "<b>A</b>";
    p.view->files["file:///t/n.htm"] = "<i>n<include src=b.htm/></i>";
    p.view->files["file:///t/b.htm"] = "<u>b</u>";
    p.view->files["file:///t/c.htm"] = "<include src=index.htm/>";
    p.view->files["file:///t/index.htm"] = "<i>never read</i>";
    p.view->files["file:///t/s.htm"] = "<b>s</b><include src=s.htm/>";
    p.view->media_ok = c.media_ok;
    EXPECT_EQ(p.run(c.markup).tree(), c.tree) << c.markup;
  }
}

TEST(Parser, IncludeMediaIsNotLoadedWhenFalse) {
  parsed p;
  p.view->files["file:///t/a.htm"] = "<b>A</b>";
  p.view->media_ok = false;
  p.run("<include src=a.htm media=print/>");
  EXPECT_EQ(p.view->loads, 0);
}

// ---- SVG

TEST(Parser, SvgProbe) {
  const struct {
    const char* markup;
    bool svg;
  } cases[] = {
      {"<?xml version='1.0'?>\n<!-- c -->\n<svg width=1>", true},
      {"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"><svg>", true},
      {"<!DOCTYPE html><svg>", false},
      {"<html><svg>", false},
      {"", false},
      {"</svg>", false},
  };
  for (const auto& c : cases) {
    std::string bytes = c.markup;
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                     tool::chars(parse_test::doc_url));
    EXPECT_EQ(html::is_svg(in), c.svg) << c.markup;
    // rewound: the first unit again
    EXPECT_EQ(in.get(), bytes.empty() ? char16_t(0) : char16_t(bytes[0])) << c.markup;
  }
}

TEST(Parser, SvgDocumentRoot) {
  parsed svg(new html::svg_document(tool::chars(parse_test::doc_url)));
  svg.run("<svg width=10><rect/></svg>");
  EXPECT_TRUE(svg.result.rooted);
  EXPECT_EQ(svg.doc->attributes.get(html::attribute_names::a_width), u"10");
  EXPECT_EQ(svg.tree(), "rect");

  parsed plain;
  plain.run("<svg width=10><rect/></svg>");
  EXPECT_FALSE(plain.result.rooted);
  EXPECT_EQ(plain.tree(), "svg[width=10](rect)");
}

// ---- Parsing into an element

struct into_fixture {
  parsed p;
  tool::handle<html::element> e;
  into_fixture() {
    p.run("<div><b>x</b><span id=e>t<i>i</i></span><u>y</u></div>");
    html::element* div = static_cast<html::element*>(p.doc->child(0));
    e = static_cast<html::element*>(div->child(1));
    p.view->updates.clear();
  }
  html::element* div() { return static_cast<html::element*>(p.doc->child(0)); }
  bool into(const char* markup, int mode, int index, tool::handle<html::element>& handle) {
    html::current_view_scope scope(p.view);
    std::string bytes = markup;
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                     tool::chars(parse_test::doc_url));
    return p.view->parse_html_into(in, p.doc, handle, mode, index);
  }
};

TEST(Parser, ParseIntoModes) {
  const struct {
    int mode;
    int index;
    const char* tree;
    const char* handle;  // tag of the element the handle names afterwards
    uint32_t kind;
  } cases[] = {
      {0, 0, "div(b(\"x\") span[id=e](em(\"1\") em(\"2\")) u(\"y\"))", "span", 3},
      {1, 1, "div(b(\"x\") span[id=e](\"t\" em(\"1\") em(\"2\") i(\"i\")) u(\"y\"))", "em", 1},
      {1, int(0x80000000u), "div(b(\"x\") span[id=e](em(\"1\") em(\"2\") \"t\" i(\"i\")) u(\"y\"))", "em", 1},
      {2, 0, "div(b(\"x\") span[id=e](\"t\" i(\"i\") em(\"1\") em(\"2\")) u(\"y\"))", "em", 1},
      {3, 0, "div(b(\"x\") em(\"1\") em(\"2\") u(\"y\"))", "em", 3},
      {4, 0, "div(b(\"x\") em(\"1\") em(\"2\") span[id=e](\"t\" i(\"i\")) u(\"y\"))", "em", 1},
      {5, 0, "div(b(\"x\") span[id=e](\"t\" i(\"i\")) em(\"1\") em(\"2\") u(\"y\"))", "em", 1},
  };
  for (const auto& c : cases) {
    into_fixture f;
    tool::handle<html::element> h = f.e;
    ASSERT_TRUE(f.into("<em>1</em><em>2</em>", c.mode, c.index, h)) << c.mode;
    EXPECT_EQ(parse_test::outline(f.p.doc), c.tree) << c.mode;
    ASSERT_TRUE(h) << c.mode;
    EXPECT_EQ(std::string(html::tag::name_of(h->tag_id()).c_str()), c.handle) << c.mode;
    html::element* root = c.mode >= 3 ? f.div() : f.e.ptr();
    // One content-changed notice of the root, the kind as its reasons.
    const html::posted_event* notice = nullptr;
    for (const auto& evt : f.p.view->posted_events)
      if (evt->code() == html::CONTENT_CHANGED && evt->target.ptr() == root) notice = evt;
    ASSERT_NE(notice, nullptr) << c.mode;
    EXPECT_EQ(notice->reason(), c.kind) << c.mode;
    EXPECT_EQ(f.p.view->queued_kind(root), uint32_t(html::update_relayout)) << c.mode;
  }
  // the handle of mode 1 is the first element child, of mode 5 the first inserted
  into_fixture f5;
  tool::handle<html::element> h5 = f5.e;
  f5.into("<em>1</em><em>2</em>", 5, 0, h5);
  EXPECT_EQ(h5.ptr(), f5.div()->child(2));
  // mode 3 detaches the element
  into_fixture f3;
  tool::handle<html::element> h3 = f3.e;
  f3.into("<em>1</em>", 3, 0, h3);
  EXPECT_NE(f3.e->parent(), f3.div());
}

TEST(Parser, ParseIntoRefusals) {
  into_fixture f;
  tool::handle<html::element> h = f.e;
  EXPECT_FALSE(f.into("<em>1</em>", 6, 0, h));
  EXPECT_FALSE(f.into("<em>1</em>", -1, 0, h));
  tool::handle<html::element> lone(new html::element(uint32_t(html::tag::t_div)));
  for (int mode = 3; mode <= 5; ++mode) {
    tool::handle<html::element> hl = lone;
    EXPECT_FALSE(f.into("<em>1</em>", mode, 0, hl)) << mode;
    EXPECT_EQ(hl.ptr(), lone.ptr());
    EXPECT_EQ(lone->child_count(), 0);
  }
  EXPECT_EQ(parse_test::outline(f.p.doc), "div(b(\"x\") span[id=e](\"t\" i(\"i\")) u(\"y\"))");

  // Without a document the element's own serves; a lone element has none.
  std::string bytes = "<style>s{}</style>";
  html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                   tool::chars(parse_test::doc_url));
  tool::handle<html::element> h2 = f.e;
  EXPECT_TRUE(f.p.view->parse_html_into(in, nullptr, h2, 2, 0));
  EXPECT_EQ(f.p.doc->sheet_counter, 65);
  tool::handle<html::element> hl = lone;
  EXPECT_FALSE(f.p.view->parse_html_into(in, nullptr, hl, 0, 0));
}

TEST(Parser, ParseIntoSkipsNestingRulesAtTheTop) {
  // Directly under the target the nodes are inserted in order, with no rule applied; below them
  // the rules work as usual.
  into_fixture f;
  tool::handle<html::element> h = f.e;
  f.into("a<p>1<div>2</div>b", 5, 0, h);
  EXPECT_EQ(parse_test::outline(f.div()),
            "b(\"x\") span[id=e](\"t\" i(\"i\")) \"a\" p(\"1\") div(\"2\") \"b\" u(\"y\")");
}

// ---- Selection marks

TEST(Parser, SelectionMarks) {
  parsed p;
  p.run("<p>ab\xC2\x86" "cd\xC2\x87" "ef</p>");
  html::node* t = static_cast<html::element*>(p.doc->child(0))->child(0);
  EXPECT_EQ(p.start_mark, html::bookmark(t, 2, false));
  EXPECT_EQ(p.end_mark, html::bookmark(t, 4, false));

  // A mark before a start tag names the element; one at the end of a text stands after it.
  parsed q;
  q.run("\xC2\x86<b>y</b><p>x\xC2\x87</p>");
  html::element* b = static_cast<html::element*>(q.doc->child(0));
  html::node* x = static_cast<html::element*>(q.doc->child(1))->child(0);
  EXPECT_EQ(q.start_mark, b->start_position());
  EXPECT_EQ(q.end_mark, html::bookmark(x, 0, true));
}

// ---- Hostile shapes

int count_elements(html::element* root) {
  int n = 0;
  std::vector<html::element*> work{root};
  while (!work.empty()) {
    html::element* e = work.back();
    work.pop_back();
    for (int i = 0; i < e->child_count(); ++i)
      if (e->child(i)->is_element()) {
        ++n;
        work.push_back(static_cast<html::element*>(e->child(i)));
      }
  }
  return n;
}

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Parser, ReopeningStaysSmall) {
  parsed p;
  p.run("<div>" + repeat("<b>", 1000) + "</div>" + repeat("<div>x</div>", 1000));
  EXPECT_LT(count_elements(p.doc), 20000);
  // the innermost inline elements are the ones reopened
  html::element* last = static_cast<html::element*>(p.doc->child(p.doc->child_count() - 1));
  EXPECT_EQ(last->tag_id(), html::tag::t_div);
  int depth = 0;
  for (html::element* e = last; e->child_count() && e->child(0)->is_element();
       e = static_cast<html::element*>(e->child(0)))
    ++depth;
  EXPECT_EQ(depth, 16);
}

TEST(Parser, HostileShapesParse) {
  // Deep nests with stray end tags, rules and stray text that find nothing nearby: each must
  // parse (linear walks) and release without trouble.
  const std::string shapes[] = {
      repeat("<b>", 100000) + repeat("</zz>", 100000) + repeat("<p>", 1000),
      "<ul>" + repeat("<i>", 50000) + repeat("<li>x</li>", 2000),
      repeat("<table>", 20000) + repeat("x", 1) + repeat("<tr>t", 2000),
      repeat("<div>", 100000) + "x",
      repeat("<td>", 30000),
  };
  for (const std::string& s : shapes) {
    parsed p;
    p.run(s);
    EXPECT_GT(count_elements(p.doc), 1000);
  }
}

}  // namespace
