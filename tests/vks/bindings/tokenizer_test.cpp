// Tokenizer objects over element text: source and style tokens, markup tokens with tags and
// attributes, positions as bookmark Tuples, islands pushed and popped, the tag table's rows,
// marks taken away as nodes are read, and a stream whose nodes script moves away meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/element.h"
#include "html/layout/text_marks.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {
namespace {

// Prints every token of a tokenizer as KIND:value, "|" between them, ending at the first null.
constexpr const char* dump_script =
    "function dump(tz) { var out = []; for (var i = 0; i < 40; ++i) { var k = tz.token(); if (k === null) break;"
    "  out.push(k.toString() + \":\" + tz.value.replace(\"\\n\", \"\\\\n\")); } return out.join(\"|\"); }"
    "function at(b) { return b ? b[0].nodeIndex + \"/\" + b[1] + (b[2] ? \"+\" : \"\") : \"null\"; }";

class TokenizerScript : public ::testing::Test {
 protected:
  void SetUp() override {
    v = make_view(1);
    ASSERT_TRUE(load_page(v, "<html><body><pre id=x></pre><div id=outside>far</div></body></html>"));
    v->flush_updates_now();
    run(v, dump_script);
  }
  void TearDown() override { v->close(); }
  // Sets the pre's content and answers what the script prints over it.
  std::string over(const std::string& markup, const std::string& script) {
    return run(v, "$(pre#x).html = \"" + markup + "\";" + script);
  }
  tool::handle<test_view> v;
};

TEST_F(TokenizerScript, SourceTokensByGrammar) {
  struct row {
    const char* text;
    const char* mode;
    const char* tokens;
  } rows[] = {
      {"a b", "#source", "NAME:a|NAME:b"},
      {"font-size: 10px;", "#source", "NAME:font|OPERATOR:-|NAME:size|OPERATOR::|NUMBER-UNIT:10px|OPERATOR:;"},
      {"font-size: 10px;", "#source, #css", "NAME:font-size|OPERATOR::|NUMBER-UNIT:10px|OPERATOR:;"},
      {"#main-menu 0x1F 2.5e3", "#source", "NAME:#main-menu|NUMBER:0x1F|NUMBER:2.5e3"},
      {"f(\\\"a\\\\tb\\\") // c", "#source", "NAME:f|O-PAREN:|STRING:a\tb|C-PAREN:|COMMENT:"},
      {"'ab\\ncd'", "#source", "ERROR:ab|NAME:cd|STRING:"},
      {"x ! y", "#whatever", "NAME:x|UNKNOWN:|NAME:y"},
  };
  for (const row& r : rows)
    EXPECT_EQ(over(r.text, std::string("stdout.println(dump(new Tokenizer($(pre#x), ") + r.mode + ")));"),
              std::string("out: ") + r.tokens + "\n")
        << r.text << " " << r.mode;
}

TEST_F(TokenizerScript, PositionsAreBookmarksInTheTextNodes) {
  EXPECT_EQ(over("ab<b>cd</b>",
                 "var tz = new Tokenizer($(pre#x), #source);"
                 "stdout.println(tz.tokenStart, tz.element, tz.type);"
                 "stdout.println(tz.token(), at(tz.tokenStart), at(tz.tokenEnd), tz.tokenEnd[0] === $(pre#x).firstNode, tz.element.tag, tz.tag, tz.attr);"
                 "stdout.println(tz.token(), at(tz.tokenStart), at(tz.tokenEnd), tz.element.tag, tz.tokenStart[0] === $(b).firstNode);"
                 "stdout.println(tz.token(), tz.token(), at(tz.tokenEnd), tz.element.tag);"),
            "out: null null source\n"
            "out: NAME 0/0 0/2 true b null null\n"
            "out: NAME 0/0 0/2 b true\n"
            "out: null null 0/2 b\n");
}

TEST_F(TokenizerScript, MarkupTokensWithTagsAttributesAndValues) {
  EXPECT_EQ(run(v,
                "$(pre#x).text = \"<a href=x>t</a>\"; var tz = new Tokenizer($(pre#x), #markup), out = [];"
                "for (var k = tz.token(); k !== null; k = tz.token())"
                "  out.push(k + \"[\" + tz.tag + \",\" + tz.attr + \",\" + tz.value.replace(\"\\n\", \"\\\\n\") + \"]\" + at(tz.tokenStart) + \"-\" + at(tz.tokenEnd));"
                "stdout.println(out.join(\" \")); stdout.println(tz.token(), tz.type);"),
            "out: TEXT[,,\\n]null-0/0 TAG-START[a,,]0/0-0/2 TAG-ATTR[a,href,x]0/3-0/9 TAG-HEAD-END[a,,]0/9-0/10 "
            "TEXT[a,,t]0/10-0/11 TAG-END[a,,]0/11-0/15\n"
            "out: null markup\n");
}

TEST_F(TokenizerScript, IslandsEndAtTheirTextUntilPopped) {
  EXPECT_EQ(run(v,
                "$(pre#x).text = \"<script>x=1</script>\"; var tz = new Tokenizer($(pre#x), #markup);"
                "stdout.println(tz.token(), tz.token(), tz.token(), tz.push(#markup), tz.push(#other));"
                "stdout.println(tz.push(#source, \"</script>\") === tz, tz.type, dump(tz) === \"\");"),
            "out: TEXT TAG-START TAG-HEAD-END false null\n"
            "out: true source false\n");
  EXPECT_EQ(run(v,
                "$(pre#x).text = \"<script>x=1</script>\"; var t2 = new Tokenizer($(pre#x), #markup);"
                "t2.token(); t2.token(); t2.token(); t2.push(#source, \"</script>\");"
                "var ks = []; for (var i = 0; i < 5; ++i) ks.push(t2.token());"
                "stdout.println(ks.join(\",\"), at(t2.tokenStart), at(t2.tokenEnd));"
                "stdout.println(t2.pop() === t2, t2.type, t2.token(), t2.tag, t2.token(), t2.pop() === t2, t2.type);"),
            "out: NAME,OPERATOR,NUMBER,END-OF-ISLAND,END-OF-ISLAND 0/11 0/11+\n"
            "out: true markup TAG-END script null true markup\n");
}

// Popping an inner island gives back the end text of the island around it.
TEST_F(TokenizerScript, NestedIslandsRestoreTheOuterEnd) {
  EXPECT_EQ(over("a (b) c ] d",
                 "var tz = new Tokenizer($(pre#x), #source); tz.push(#markup, \"]\"); tz.push(#source, \")\");"
                 "stdout.println(tz.token(), tz.token(), tz.token(), tz.value, tz.token());"
                 "tz.pop(); stdout.println(tz.type, tz.token(), tz.value, tz.token(), tz.token());"
                 "tz.pop(); stdout.println(tz.type, tz.token(), tz.token(), tz.token(), tz.value, tz.token());"),
            "out: NAME O-PAREN NAME b END-OF-ISLAND\n"
            "out: markup TEXT ) c  null null\n"
            "out: source OPERATOR NAME null  null\n");
}

TEST_F(TokenizerScript, ElementTypeReadsTheTagTableWithoutAddingNames) {
  EXPECT_EQ(run(v,
                "var (a, b, c) = Tokenizer.elementType(\"nosuchtagname\"); stdout.println(a, b, c);"
                "var (d, e, f) = Tokenizer.elementType(\"div\"); stdout.println(typeof d, typeof e, typeof f);"
                "var (g, h, i) = Tokenizer.elementType(\"nosuchtagname\"); stdout.println(g, h, i);"
                "stdout.println(Tokenizer.token(), Tokenizer.type, Tokenizer.pop());"),
            "out: null null null\n"
            "out: integer integer integer\n"
            "out: null null null\n"
            "out: undefined undefined undefined\n");
}

TEST_F(TokenizerScript, ReadingANodeTakesItsMarksAway) {
  run(v, "$(pre#x).text = \"abc\";");
  html::node* text = v->current_document()->element_by_id(u"x")->child(0);
  text->set_marks(1, 3);
  EXPECT_EQ(run(v, "var tz = new Tokenizer($(pre#x), #source); stdout.println(tz.token(), tz.value);"),
            "out: NAME abc\n");
  EXPECT_EQ(text->marks(1), 0);
}

// The walker stands on a node script may take away: once that node is no longer under the element
// the stream ends; nodes still ahead are read as they are when reached.
TEST_F(TokenizerScript, NodesTakenAwayBetweenTokens) {
  EXPECT_EQ(over("one <b>two</b> <i>three</i> four",
                 "var tz = new Tokenizer($(pre#x), #source);"
                 "stdout.println(tz.token(), tz.value); $(i).firstNode.remove();"
                 "stdout.println(dump(tz));"),
            "out: NAME one\nout: NAME:two|NAME:four\n");
  EXPECT_EQ(over("one <b>two</b> three",
                 "var moved = new Tokenizer($(pre#x), #source);"
                 "stdout.println(moved.token(), moved.token(), moved.value);"
                 "$(div#outside).prepend($(pre#x).lastNode);"
                 "stdout.println(moved.token(), moved.value, moved.token(), moved.token());"),
            "out: NAME NAME two\nout: NAME three null null\n");
}

}  // namespace
}  // namespace vks::testing
