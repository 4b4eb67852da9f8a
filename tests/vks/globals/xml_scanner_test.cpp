// XMLScanner from script: token codes and the current token's texts, word mode, stepping back,
// line numbers, names in UTF-8, a closed Stream ending the input, and the Stream kept across
// collections.
#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/globals/globals.h"

namespace vks::testing {
namespace {

class XmlScanner : public ScriptRun {
 protected:
  void install(VM* machine) override { install_globals(machine); }
  // What the source printed, or that and "error N: message".
  std::string run(const std::string& text) { return run_source(text, options{}); }
};

// Prints every token of the text as "code:text", the text being the tag, attribute name and
// value, or value, by the code.
const char* dump =
    "function dump(text, words) { var x = new XMLScanner(Stream.openString(text)); var s = \"\";"
    " for (var t = x.token(words); t != XMLScanner.EOF; t = x.token(words)) {"
    "  s += t + \":\";"
    "  if (t == XMLScanner.HEAD || t == XMLScanner.TAIL) s += x.tag;"
    "  else if (t == XMLScanner.ATTR) s += x.attribute + \"=\" + x.value;"
    "  else s += x.value;"
    "  s += \"|\"; }"
    " return s; }\n";

TEST_F(XmlScanner, Tokens) {
  struct row {
    const char* text;
    const char* words;
    const char* expected;
  } rows[] = {
      {"<a href='u'>x y</a>", "false", "1:a|5:href=u|3:|6:x y|2:a|"},
      {"<p>x y</p>", "true", "1:p|3:|10:x|11: |10:y|2:p|"},
      {"<br/><!--c--><![CDATA[d]]><?pi q?>", "false", "1:br|4:|7:c|8:d|9:pi q|"},
      {"<\u00e9l\u00e9ment \u00e0='1'/>", "false", "1:\u00e9l\u00e9ment|5:\u00e0=1|4:|"},
      {"<p>a &amp; b</p>", "true", "1:p|3:|10:a|11: |10:&|11: |10:b|2:p|"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    // The Stream's signature reads first as a text character of its own.
    std::string got = run(std::string(dump) + "stdout.print(dump(\"" + r.text + "\", " + r.words + "));");
    EXPECT_EQ(got.substr(got.find('|') + 1), r.expected);
  }
  EXPECT_EQ(run("stdout.print(XMLScanner.ERROR, XMLScanner.EOF, XMLScanner.HEAD_END,"
                " XMLScanner.EMPTY_HEAD_END, XMLScanner.TEXT, XMLScanner.WORD,"
                " XMLScanner.SPACE, XMLScanner.DOCTYPE);"),
            "-1 0 3 4 6 10 11 12");
}

TEST_F(XmlScanner, StepBackAndLines) {
  EXPECT_EQ(run("var x = new XMLScanner(Stream.openString(\"<a>\\n<b>\\n\"));"
                "var l0 = x.lineNo; x.token(); var t1 = x.token(); var tag = x.tag;"
                "x.stepBack(); x.stepBack(); var t2 = x.token(); var t3 = x.token();"
                "stdout.print(l0, t1, tag, t2, x.tag == tag, t3);"
                "while (x.token() != XMLScanner.EOF); stdout.print(\"\", x.lineNo);"),
            "1 1 a 1 true 3 3");
}

TEST_F(XmlScanner, StreamEndsAndErrors) {
  // Closing the Stream ends the input.
  // Closing the Stream ends the input: what follows the tag already read never comes.
  EXPECT_EQ(run("var s = Stream.openString(\"<a>text<b>\"); var x = new XMLScanner(s);"
                "x.token(); x.token(); x.token(); s.close(); var seen = [];"
                "for (var i = 0; i < 3; ++i) seen.push(x.token()); stdout.print(seen);"),
            "0,0,0");
  EXPECT_EQ(run("new XMLScanner(\"<a>\");").rfind("error 6: Wrong type - ", 0), 0u);
  EXPECT_EQ(run("var x = new XMLScanner(Stream.openString(\"<a>\")); x.token(); x.token();"
                "gc(); var junk = []; for (var i = 0; i < 1000; ++i) junk.push([i]); gc();"
                "stdout.print(x.token(), x.token());"),
            "3 0");
}

}  // namespace
}  // namespace vks::testing
