// The style-sheet parser: order keys around imports, refused imports, the messages of bad rules and
// declarations with their lines, conditions (@media, @supports), the named tables, @include's
// origin rule, @font-face through a recording installer, and inputs that must not exhaust the
// thread (deep nesting, doubling mixins).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "html/css/css_parser.h"
#include "html/css/eval/conduit.h"
#include "html/css/length_value.h"
#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "gool/engine_archive.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/color_word.h"
#include "tool/async/internet.h"

namespace {

// A view that serves sheets from memory and records includes and fonts.
class sheet_view : public html::view {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> includes;
  struct font {
    std::u16string family;
    int weight;
    bool italic;
    size_t bytes;
  };
  std::vector<font> fonts;
  bool install_result = true;
  std::vector<html::element*> initiators;

  bool load_data(html::request* rq) override {
    initiators.push_back(rq->initiator.ptr());
    auto it = files.find(std::string(rq->url.c_str()));
    if (it == files.end()) {
      rq->complete(404);
      return true;
    }
    rq->append_data(tool::bytes(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size()));
    rq->done(200);
    return true;
  }
  bool include_script(html::document*, tool::chars url, tool::chars) override {
    includes.push_back(std::string(url.start, url.length));
    return true;
  }
  bool install_font(tool::wchars family, int weight, bool italic, tool::bytes data) override {
    fonts.push_back({std::u16string(family.start, family.length), weight, italic, data.length});
    return install_result;
  }
  bool call_function(tool::wchars, int, const tool::value*, tool::value&) override { return false; }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const message& m : messages) out.push_back(std::string(tool::string(m.text.view()).c_str()));
    return out;
  }
};

struct fixture {
  tool::handle<sheet_view> view{new sheet_view};
  tool::handle<html::document> doc;
  explicit fixture(const char* url = "http://site/page.html") : doc(new html::document(url, 0)) {
    doc->attach_view(view);
    view->variables[tool::string("screen")] = tool::value(true);
    view->variables[tool::string("print")] = tool::value(false);
  }
  ~fixture() { doc->unbind(view); }
  // Parses a sheet of the document under the key.
  bool parse(const char16_t* text, const char* url = "http://site/a.css", const char16_t* media = u"",
             const char* key = "") {
    html::current_view_scope scope(view);
    tool::wstring t(text);
    html::css_parser p(tool::string(key), t.view(), doc, tool::string(url), 1);
    return p.parse_sheet(tool::wchars(media), false, nullptr);
  }
  html::style_bag& bag() { return *doc->styles; }
  // key:tag-name of every rule in bag order.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const auto& r : bag().rules) out.push_back(r->url.c_str());
    return out;
  }
};

TEST(SheetParser, OrderKeysAroundImports) {
  fixture f;
  f.view->files["http://site/b.css"] = "b1 {} @import url(c.css); b2 {}";
  f.view->files["http://site/c.css"] = "c1 {}";
  EXPECT_TRUE(f.parse(u"a1 { color: red } @import url(b.css); a2 { color: blue }"));
  // a1 "A", b1 "AA", c1 "AAA", b2 "AB", a2 "B": document order.
  EXPECT_EQ(f.keys(), (std::vector<std::string>{"A", "AA", "AAA", "AB", "B"}));
  std::vector<std::string> sel;
  for (const auto& r : f.bag().rules) sel.push_back(tool::string(r->selector_text.view()).c_str());
  EXPECT_EQ(sel, (std::vector<std::string>{"a1 ", "b1 ", "c1 ", "b2 ", "a2 "}));
}

TEST(SheetParser, SeventyImportsKeepDocumentOrder) {
  fixture f;
  std::u16string sheet;
  for (int i = 0; i < 70; ++i) {
    std::string name = "http://site/s" + std::to_string(i) + ".css";
    f.view->files[name] = "i" + std::to_string(i) + " {} @import url(n" + std::to_string(i) + ".css);";
    f.view->files["http://site/n" + std::to_string(i) + ".css"] = "n" + std::to_string(i) + " {}";
    std::string line = "@import url(s" + std::to_string(i) + ".css); r" + std::to_string(i) + " {}\n";
    sheet += std::u16string(line.begin(), line.end());
  }
  EXPECT_TRUE(f.parse(sheet.c_str()));
  ASSERT_EQ(f.bag().rules.size(), 210u);
  std::vector<std::string> got;
  for (const auto& r : f.bag().rules) {
    got.push_back(tool::string(r->selector_text.view().trim()).c_str());
    for (char c : std::string(r->url.c_str())) EXPECT_TRUE(c >= 'A' && c <= 'y') << r->url.c_str();
  }
  for (int i = 0; i < 70; ++i) {
    EXPECT_EQ(got[size_t(3 * i)], "i" + std::to_string(i));
    EXPECT_EQ(got[size_t(3 * i + 1)], "n" + std::to_string(i));
    EXPECT_EQ(got[size_t(3 * i + 2)], "r" + std::to_string(i));
  }
}

TEST(SheetParser, CyclicImportsAreRefused) {
  fixture f;
  f.view->files["http://site/self.css"] = "s {} @import url(self.css);";
  f.view->files["http://site/a2.css"] = "a {} @import url(b2.css);";
  f.view->files["http://site/b2.css"] = "b {} @import url(a2.css);";
  EXPECT_TRUE(f.parse(u"@import url(self.css); @import url(a2.css);", "http://site/top.css"));
  EXPECT_EQ(f.bag().rules.size(), 3u);  // s, a, b once each
  EXPECT_EQ(f.view->texts(), (std::vector<std::string>{"in @import statement at (http://site/self.css(1))\n",
                                                       "in @import statement at (http://site/a2.css(1))\n"}));
  // Sheet URLs are printed without their credentials.
  fixture g;
  g.parse(u"@import url(x.css);", "http://u:p@site/x.css");
  EXPECT_EQ(g.view->texts(), (std::vector<std::string>{"in @import statement at (http://site/x.css(1))\n"}));
}

struct message_case {
  const char16_t* sheet;
  const char* text;
  int severity;
  size_t rules;
};

TEST(SheetParser, MessagesWithTheirLines) {
  const message_case cases[] = {
      {u"\n!x { color: red }\nb { color: blue }", "unrecognized css selector at (http://site/a.css(2))\n", 1, 1},
      {u"a { color: red; 12 } b { color: blue }", "unrecognized property name syntax at (http://site/a.css(1))\n", 1, 2},
      {u"a {\n color red; width: 1px } b { width: 2px }",
       "bad property declaration syntax of 'color' at (http://site/a.css(2))\n", 2, 2},
      {u"a { var(x) 1 }", "bad variable declaration syntax of 'x' at (http://site/a.css(1))\n", 2, 1},
      {u"a { @nope; }", "unknown mixin 'nope' at (http://site/a.css(1))\n", 1, 1},
      {u"a { color: ^ }", "unrecognized property syntax of 'color' at (http://site/a.css(1))\n", 1, 1},
      {u"@media screen", "invalid @media declaration at (http://site/a.css(1))\n", 1, 0},
      {u"@supports (color red) { a {} } b {}", "@supports: expecting ':' at (http://site/a.css(1))\n", 1, 1},
      {u"@supports (color: red) ; a { } b {}", "@supports: unrecognized token at (http://site/a.css(1))\n", 1, 1},
      {u"@supports (and) { a {} }", "@supports: bad paren expression at (http://site/a.css(1))\n", 1, 0},
      {u"@supports (display: flex { a {} }", "@supports: expecting ')' at (http://site/a.css(1))\n", 1, 0},
      {u"@supports color: red { a {} }", "@supports: expecting ( at (http://site/a.css(1))\n", 1, 0},
      {u"@supports (color: red) a {}", "@supports: expecting '{' at (http://site/a.css(1))\n", 1, 0},
      {u"@mixin m(a, b) { color: a }", "wrong @mixin declaration: '{' expected at (http://site/a.css(1))\n", 1, 0},
      {u"@const x 1;", "wrong @const declaration at (http://site/a.css(1))\n", 1, 0},
      {u"@keyframes k { 50% { width: 10px } bad { } }",
       "keyframes: unrecognized position value at (http://site/a.css(1))\n", 1, 0},
      // A frame's error drops the at-rule, not the rules after it.
      {u"@keyframes k { 0% { bogus-x: 1rem; } 100% { width: 1px } }\nb {}",
       "keyframes: unknown property at (http://site/a.css(1))\n", 1, 1},
      {u"@keyframes k { 0% { width: 1px; bogus-x: 1rem } }\nb {}",
       "keyframes: unknown property at (http://site/a.css(1))\n", 1, 1},
      {u"@keyframes k { 0% { width: ^; height: 1px } }\nb {}", "keyframes: property value at (http://site/a.css(1))\n",
       1, 1},
      {u"@set dark < missing { a {} }", "in @set statement, parent set missing not found at (http://site/a.css(1)) \n", 2, 0},
      {u"@set s { @import url(x.css); a {} }", "AT-rule is not acceptable in this context, at (http://site/a.css(1))\n", 2, 0},
      {u"@font-face { font-family: \"X\"; }",
       "in @font-face statement, declaration is not complete at (http://site/a.css(1))\n", 2, 0},
      {u"@import url(b.css)", "in @import statement at (b.css(1))\n", 2, 0},
  };
  for (const message_case& c : cases) {
    fixture f;
    f.parse(c.sheet);
    ASSERT_FALSE(f.view->messages.size() == 0) << c.text;
    EXPECT_EQ(f.view->texts()[0], c.text);
    EXPECT_EQ(f.view->messages[0].severity, c.severity) << c.text;
    EXPECT_EQ(f.view->messages[0].subsystem, 2) << c.text;
    EXPECT_EQ(f.bag().rules.size(), c.rules) << c.text;
  }
}

TEST(SheetParser, UnknownAtRuleCostsNothingAfterIt) {
  fixture f;
  f.parse(u"@charset \"utf-8\"; a { color: red } @page { margin: 0 } b {}");
  EXPECT_EQ(f.bag().rules.size(), 2u);
  EXPECT_TRUE(f.view->messages.size() == 0);
}

// A block skipped after a bad selector is read as tokens: braces, quotes and "//" inside its
// strings, url() bodies and comments do not count, and the rule after it is kept at its line.
TEST(SheetParser, SkippedBlocksEndAtTheirOwnBrace) {
  struct skip_case {
    const char* name;
    const char16_t* sheet;
    size_t messages;  // the bad selector's, or none for an at-rule passed over
  };
  const skip_case cases[] = {
      {"url() string holding quotes and a line comment",
       u"a:bad { background: url(\"data:image/svg+xml,%3csvg xmlns='http://www.w3.org/2000/svg'%3e\"); }\nb { color: red }", 1},
      {"unquoted url() with a quote and braces", u"a:bad { background: url(x'{}'.png) }\nb { color: red }", 1},
      {"string with braces", u"a:bad { content: \"}{\" }\nb { color: red }", 1},
      {"single-quoted string with a double quote", u"a:bad { content: '\"}' }\nb { color: red }", 1},
      {"escaped quote in a string", u"a:bad { content: \"\\\"}\" }\nb { color: red }", 1},
      {"comment with a brace and a quote", u"a:bad { /* } \" */ color: red }\nb { color: red }", 1},
      {"nested blocks", u"a:bad { x { y: \"}\" } }\nb { color: red }", 1},
      {"escaped brace", u"a:bad { content: \\} }\nb { color: red }", 1},
      {"unknown at-rule with a url() prelude", u"@namespace url(http://x/);\nb { color: red }", 0},
      {"unterminated string ends at its line", u"a:bad { content: \"open\n} b { color: red }", 1},
  };
  for (const skip_case& c : cases) {
    fixture f;
    f.parse(c.sheet);
    EXPECT_EQ(f.bag().rules.size(), 1u) << c.name;
    if (f.bag().rules.size() != 1) continue;
    EXPECT_EQ(tool::string(f.bag().rules[0]->selector_text.view()), tool::string("b ")) << c.name;
    EXPECT_EQ(f.bag().rules[0]->line, 2) << c.name;
    EXPECT_EQ(f.view->messages.size(), c.messages) << c.name;
  }
}

TEST(SheetParser, RulesShareListsAndKeepDeclarations) {
  fixture f;
  f.parse(u"a, b { color: red; color: blue; width: 1px !important; --x: 3; -y: 4; var(v): 5 }");
  ASSERT_EQ(f.bag().rules.size(), 2u);
  html::style_prop_list* list = f.bag().rules[0]->declarations;
  EXPECT_EQ(list, f.bag().rules[1]->declarations.ptr());
  EXPECT_EQ(list->row(false).size(), 2u);
  EXPECT_EQ(list->row(true).size(), 1u);
  EXPECT_EQ(list->custom_properties().size(), 2u);
  EXPECT_EQ(list->variables().size(), 1u);
  EXPECT_EQ(list->owner(), f.doc->styles.ptr());
  // A stray "}" ends the sheet.
  fixture g;
  g.parse(u"a {} } b {}");
  EXPECT_EQ(g.bag().rules.size(), 1u);
}

TEST(SheetParser, MediaConditions) {
  fixture f;
  EXPECT_FALSE(f.parse(u"a {} @const c: 1;", "http://site/p.css", u"print"));
  EXPECT_EQ(f.bag().rules.size(), 0u);
  EXPECT_TRUE(f.bag().get_const(u"c").is_undefined());
  EXPECT_FALSE(f.parse(u"a {}", "http://site/p.css", u"screen )"));  // text left over

  EXPECT_TRUE(f.parse(u"@media print { a {} @const k: 2; } @media { b {} } @media screen { @media print { c {} } d {} }"));
  ASSERT_EQ(f.bag().rules.size(), 4u);
  std::map<std::string, int> result;
  for (const auto& r : f.bag().rules) {
    auto* c = static_cast<tool::eval::conduit*>(r->media.ptr());
    ASSERT_NE(c, nullptr);
    result[tool::string(r->selector_text.view().trim()).c_str()] = c->last_result;
  }
  EXPECT_EQ(result, (std::map<std::string, int>{{"a", 0}, {"b", 0}, {"c", 0}, {"d", 1}}));
  EXPECT_TRUE(f.bag().get_const(u"k").is_undefined());  // constants of a false block are dropped

  // Two sheets with one top-level media text leave one pooled conduit.
  fixture g;
  EXPECT_TRUE(g.parse(u"a {}", "http://site/1.css", u"screen"));
  EXPECT_TRUE(g.parse(u"b {}", "http://site/2.css", u"screen"));
  EXPECT_EQ(g.doc->conduit_pool_size(), 1u);
}

// CSS media queries read as the expressions they mean over the view's variables, beside the
// engine's own conditions; a text that is neither still drops its block.
TEST(SheetParser, CssMediaQueries) {
  struct query_case {
    const char16_t* condition;
    int result;  // -1: the block does not compile and is dropped
  };
  const query_case cases[] = {
      {u"(min-width: 576px)", 1},
      {u"(max-width: 575.98px)", 0},
      {u"(MIN-WIDTH: 800px)", 1},
      {u"screen and (min-width: 900px)", 0},
      {u"only screen and (max-width: 1000px) and (min-height: 500px)", 1},
      {u"print, (min-width: 700px)", 1},
      {u"not print", 1},
      {u"not screen and (min-width: 100px)", 0},
      {u"(400px <= width <= 900px)", 1},
      {u"(width > 800px)", 0},
      {u"(900px < width)", 0},
      {u"(prefers-reduced-motion: reduce)", 0},
      {u"(orientation: landscape)", 1},
      {u"(orientation: portrait)", 0},
      {u"(prefers-color-scheme: dark)", 1},
      {u"(min-resolution: 2dppx)", 0},
      {u"(min-resolution: 1x)", 1},
      {u"(aspect-ratio: 4/3)", 1},
      {u"(hover)", 0},
      {u"not (max-width: 600px)", 1},
      {u"((min-width: 100px) or (max-width: 50px)) and (monitors)", 1},
      {u"!old-themes && width > 500px", 1},  // the engine's own
      {u"(min-width: 576px", -1},
      {u"(min-width:)", -1},
  };
  for (const query_case& c : cases) {
    fixture f;
    f.view->variables[tool::string("width")] = tool::value::make_length(800000, html::length_value::px);
    f.view->variables[tool::string("height")] = tool::value::make_length(600000, html::length_value::px);
    f.view->variables[tool::string("aspect-ratio")] = tool::value(800.0 / 600.0);
    f.view->variables[tool::string("orientation-landscape")] = tool::value(true);
    f.view->variables[tool::string("orientation-portrait")] = tool::value(false);
    f.view->variables[tool::string("ui-ambience")] = tool::value(u"dark");
    f.view->variables[tool::string("resolution")] = tool::value(96);
    f.view->variables[tool::string("monitors")] = tool::value(1);
    std::u16string sheet = u"@media " + std::u16string(c.condition) + u" { a {} } b {}";
    f.parse(sheet.c_str());
    std::string name = tool::string(tool::wchars(c.condition)).c_str();
    if (c.result < 0) {
      ASSERT_EQ(f.bag().rules.size(), 1u) << name;  // only b
      continue;
    }
    ASSERT_EQ(f.bag().rules.size(), 2u) << name;
    for (const auto& r : f.bag().rules) {
      if (r->selector_text.view().trim() != tool::wchars(u"a")) continue;
      auto* cond = static_cast<tool::eval::conduit*>(r->media.ptr());
      ASSERT_NE(cond, nullptr) << name;
      EXPECT_EQ(cond->last_result, c.result) << name;
    }
  }
}

TEST(SheetParser, DeepNestingIsSkipped) {
  fixture f;
  std::u16string deep;
  for (int i = 0; i < 100000; ++i) deep += u"@media screen{";
  deep += u"a{}";
  f.parse(deep.c_str());
  EXPECT_EQ(f.view->texts().at(0), "invalid @media declaration at (http://site/a.css(1))\n");
  fixture g;
  std::u16string supports;
  for (int i = 0; i < 100000; ++i) supports += u"(";
  g.parse((u"@supports " + supports + u" { a {} }").c_str());
  EXPECT_FALSE(g.view->messages.size() == 0);
}

TEST(SheetParser, DoublingMixinsAreCapped) {
  fixture f;
  std::u16string sheet = u"@mixin m0 { color: red; width: 1px }\n";
  for (int i = 1; i <= 30; ++i) {
    std::string line = "@mixin m" + std::to_string(i) + " { @m" + std::to_string(i - 1) + "; @m" + std::to_string(i - 1) + " }\n";
    sheet += std::u16string(line.begin(), line.end());
  }
  sheet += u"a { @m30; }";
  f.parse(sheet.c_str());
  bool capped = false;
  for (const std::string& m : f.view->texts()) capped |= m.find("too many declarations") != std::string::npos;
  EXPECT_TRUE(capped);
  ASSERT_EQ(f.bag().rules.size(), 1u);
  EXPECT_LE(f.bag().rules[0]->declarations->size(), html::css_parser::max_mixin_declarations);
  int i = f.bag().mixin_index(u"m11", false);
  ASSERT_GE(i, 0);
  EXPECT_EQ(f.bag().mixins.value_at(i)->declarations.size(), 4096u);
  EXPECT_LT(f.bag().mixin_index(u"m12", false), 0);
}

TEST(SheetParser, MixinArgumentsAndNamedTables) {
  fixture f;
  f.parse(u"@mixin m(c w) { color: c; width: w }\n@mixin m { height: 1px }\n"
          u"@const x: 1; @const x: 2;\n"
          u"@keyframes k { from { width: 1px } 50% { width: 2px } to { width: 3px } }\n"
          u"@keyframes k { to { width: 9px } }\n"
          u"@set s { a { color: red } } @set s { b {} c {} } @set t < s { d {} }\n"
          u"p { @m(red, 2px) }");
  EXPECT_EQ(f.bag().get_const(u"x"), tool::value(1));
  int k = f.bag().keyframes_index(u"k", false);
  ASSERT_GE(k, 0);
  ASSERT_EQ(f.bag().keyframes_table.value_at(k)->frames.size(), 1u);
  EXPECT_EQ(f.bag().keyframes_table.value_at(k)->frames[0].position, 1.0f);
  ASSERT_NE(f.bag().style_set("s"), nullptr);
  EXPECT_EQ(f.bag().style_set("s")->rules.size(), 2u);
  html::style_bag* t = f.bag().style_set("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rules.size(), 3u);
  EXPECT_EQ(t->level, 1u);
  ASSERT_EQ(f.bag().rules.size(), 1u);
  const auto& row = f.bag().rules[0]->declarations->row(false);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0].value, tool::value::make_color(gool::color_word::direct(255, 0, 0, 255)));
  EXPECT_EQ(row[1].value.units(), uint32_t(html::length_value::px));
}

int setter_calls = 0;
bool display_setter(html::document*, html::style* s, int32_t id, tool::slice<tool::value> values, html::style_bag*) {
  ++setter_calls;
  // Answers true for every display value but changes the style only for known words.
  if (id != html::css_property_id("display")) return false;
  if (values.length == 1 && values[0].get_chars() == tool::wchars(u"flex")) s->display = 7;
  return true;
}

TEST(SheetParser, SupportsTestsEveryTermOnAScratchStyle) {
  html::property_setter_fn old = html::set_property_setter(&display_setter);
  struct row {
    const char16_t* condition;
    bool read;
    int calls;
  } rows[] = {
      {u"(display: flex)", true, 1},
      {u"(display: foo)", false, 1},  // accepted, but nothing changed
      {u"(display: flex) or (foo: bar)", true, 2},
      {u"(display: foo) or (display: flex)", true, 2},
      {u"(display: flex) and (display: foo)", false, 2},
      {u"not (foo: 1)", true, 1},
      {u"((display: flex))", true, 1},
      {u"((display: flex) and (display: flex))", true, 2},
  };
  for (const row& r : rows) {
    fixture f;
    setter_calls = 0;
    f.parse((u"@supports " + std::u16string(r.condition) + u" { a {} } b {}").c_str());
    EXPECT_EQ(f.bag().rules.size(), r.read ? 2u : 1u) << tool::string(tool::wchars(r.condition)).c_str();
    EXPECT_EQ(setter_calls, r.calls) << tool::string(tool::wchars(r.condition)).c_str();
    EXPECT_TRUE(f.view->messages.size() == 0);
  }
  html::set_property_setter(old);
}

TEST(SheetParser, IncludeOnlyFromTheDocumentsOrigin) {
  fixture f;
  f.parse(u"@include \"text/tiscript\" url(s.js);", "http://site/a.css");
  f.parse(u"@include \"text/tiscript\" url(s.js);", "http://other/a.css");
  f.parse(u"@include \"text/tiscript\" url(s.js);", "http://site:81/a.css");
  f.parse(u"@include \"text/plain\" url(t.txt);", "http://site/a.css");
  EXPECT_EQ(f.view->includes, (std::vector<std::string>{"http://site/s.js"}));
  ASSERT_EQ(f.view->messages.size(), 2u);
  EXPECT_EQ(f.view->texts()[0], "in @include statement at (http://other/s.js(1)):\n");
}

TEST(SheetParser, FontFaceThroughTheInstaller) {
  fixture f;
  f.view->files["http://site/f.ttf"] = "font-bytes";
  f.parse(u"@font-face { font-family: \"Quillwort\"; src: url(f.ttf); }\n"
          u"@font-face { font-family: \"Q2\"; src: url(f.ttf); font-style: oblique; font-weight: 700 }\n"
          u"@font-face { font-family: \"Q3\"; src: url(missing.ttf); }");
  ASSERT_EQ(f.view->fonts.size(), 2u);
  EXPECT_EQ(f.view->fonts[0].family, u"Quillwort");
  EXPECT_EQ(f.view->fonts[0].weight, 400);
  EXPECT_FALSE(f.view->fonts[0].italic);
  EXPECT_EQ(f.view->fonts[0].bytes, 10u);
  EXPECT_EQ(f.view->fonts[1].weight, 700);
  EXPECT_TRUE(f.view->fonts[1].italic);
  ASSERT_EQ(f.view->messages.size(), 1u);
  EXPECT_EQ(f.view->texts()[0],
            "in @font-face statement font resource, http://site/missing.ttf is not available at (http://site/a.css(3))\n");
  f.view->install_result = false;
  f.parse(u"@font-face { font-family: \"Q4\"; src: url(f.ttf); }");
  EXPECT_EQ(f.view->texts().back(), "in @font-face statement, failed to install font at (http://site/a.css(1))\n");
}

TEST(SheetParser, LoadDirectlyThroughTheViewOrTheBuiltInArchive) {
  auto request = [](const char* url) { return tool::handle<html::request>(new html::request(tool::chars(url), html::DATA_STYLE)); };
  // Without a view only the built-in archive serves.
  auto builtin = request("velkin:drag-copy.cur");
  ASSERT_TRUE(html::load_directly(builtin, nullptr, false));
  tool::bytes expected = html::engine_archive_item(u"drag-copy.cur");
  ASSERT_GT(expected.length, 0u);
  EXPECT_EQ(tool::bytes(builtin->data.head(), builtin->data.size()), expected);
  EXPECT_TRUE(builtin->is_done());
  EXPECT_EQ(builtin->succeeded, 1);
  EXPECT_FALSE(html::load_directly(request("velkin:no-such-item"), nullptr, false));
  EXPECT_FALSE(html::load_directly(request("http://site/a.css"), nullptr, true));
  EXPECT_FALSE(html::load_directly(nullptr, nullptr, false));

  // With a view its loader serves, and the archive is not consulted.
  fixture f;
  f.view->files["http://site/b.css"] = "p{}";
  auto served = request("http://site/b.css");
  EXPECT_TRUE(html::load_directly(served, f.view, true));
  EXPECT_EQ(served->data.size(), 3u);
  EXPECT_FALSE(html::load_directly(request("velkin:drag-copy.cur"), f.view, true));
  // Imports and fonts name the document that asked.
  f.view->initiators.clear();
  f.parse(u"@import url(b.css); @font-face { font-family: \"F\"; src: url(f.ttf); }");
  EXPECT_EQ(f.view->initiators, (std::vector<html::element*>{f.doc.ptr(), f.doc.ptr()}));
}

}  // namespace
