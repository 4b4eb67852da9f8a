// The Stream class from script: the printf and scanf engines (also as String members), lines,
// characters, closing with the text, encodings, files, and string streams that refuse to grow
// past the machine's heap limit.
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/globals/globals.h"
#include "vks/globals/stream_class.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

class Streams : public ScriptRun {
 protected:
  std::string dir;

  void SetUp() override {
    char pattern[] = "/tmp/vks_streams_XXXXXX";
    dir = mkdtemp(pattern);
    make_machine(feature_file_io);
  }
  void TearDown() override {
    ScriptRun::TearDown();
    std::string rm = "rm -rf " + dir;
    EXPECT_EQ(std::system(rm.c_str()), 0);
  }
  void install(VM* machine) override { install_globals(machine); }
  // What the source printed, or that and "error N: message".
  std::string run(const std::string& text) { return run_source(text, options{}); }
  std::string path(const std::string& name) { return dir + "/" + name; }
};

// Writes each item of an Array as its type and value.
const char* show =
    "function show(a) { var s = a.length + \":\"; for (var i = 0; i < a.length; ++i) "
    "s += \" \" + typeof a[i] + \"(\" + a[i] + \")\"; return s; }\n";

TEST_F(Streams, PrintfConversions) {
  struct row {
    const char* args;
    const char* expected;
  } rows[] = {
      {"\"%d|%5.2f|%s|%c\", 7, 3.14159, #abc, 65", "7| 3.14|abc|A"},
      {"\"%d\", \"12\"", "<NaN>"},
      {"\"%x|%X|%o|%u\", 255, 255, 8, -1", "ff|FF|10|4294967295"},
      {"\"%*d|\", 4, 7", "   7|"},
      {"\"%*d|\", \"w\", 7", "7|"},  // a width that is not an integer counts as 1
      {"\"%ld\", 5", "%ld"},
      {"\"%-5d|%d\", 5", "%-5d|5"},
      {"\"ab%\", 1", "ab"},
      {"\"%5%|%%\"", "%|%"},
      {"\"%d %i\", 3.9, -2.5", "3 -2"},
      {"\"%f|%.1e|%g\", 2, 1.25, #x", "2.000000|1.3|<NaN>"},
      {"\"%c|%C\", \"x\", 66", "<NaN>|B"},
      {"\"%d\"", "<NaN>"},
      {"\"%s|%s|%s\", [1, 2], null", "1,2|null|undefined"},
      {"\"%S\", \"<a href='x'>&\\\"\\u0001\"", "&lt;a href=&apos;x&apos;&gt;&amp;&quot;&#1;"},
      {"\"%v|%s\", [1, \"a\", #b], \"tail\"", "[1,\"a\",#b]|tail"},
      {"12", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(run(std::string("stdout.print(String.printf(") + r.args + "));"), r.expected);
  }
  EXPECT_EQ(run("var s = Stream.openString(); s.printf(\"%d-%s\", 4, \"x\"); stdout.print(s.close(true));"),
            "4-x");
  EXPECT_EQ(run("stdout.printf();").rfind("error 4: Wrong number of arguments - ", 0), 0u);
}

TEST_F(Streams, ScanfConversions) {
  struct row {
    const char* input;
    const char* format;
    const char* expected;
  } rows[] = {
      {"12,abc def", "%d,%s", "2: integer(12) string(abc)"},
      {"0x1F", "%x", "1: integer(31)"},
      {"010 0x10 10", "%i %i %i", "3: integer(8) integer(16) integer(10)"},
      {"101", "%b", "1: integer(5)"},
      {"-7 4294967295", "%d %u", "2: integer(-7) integer(-1)"},
      {"42 4.5 1e2", "%N %N %N", "3: integer(42) float(4.500000) float(100.000000)"},
      {"1e999", "%lf", "1: symbol(#Inf)"},
      {"abcd", "%[a-c]", "1: string(abc)"},
      {"ab cd", "%3c", "1: string(ab )"},
      {"x]y-z,", "%[]x-y-]", "1: string(x]y-)"},
      {"zx-yq", "%[z-x]", "1: string(zx-)"},  // a reversed range holds its ends and "-"
      {"ab,cd", "%[^,],%s", "2: string(ab) string(cd)"},
      {"\u0436\u0437\u0438x", "%[\u0430-\u044f]%s", "2: string(\u0436\u0437\u0438) string(x)"},
      {"12 34", "%*d %d%n", "2: integer(34) integer(5)"},
      {"5%6", "%d%%%d", "2: integer(5) integer(6)"},
      {"5;6", "%d,%d", "1: integer(5)"},
      {"12345", "%2d%d", "2: integer(12) integer(345)"},
      {"ab", "%d", "0:"},
      {"7", "%d %d", "1: integer(7)"},
      {"7 8", "%q %d", "0:"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.format);
    EXPECT_EQ(run(std::string(show) + "stdout.print(show(\"" + r.input + "\".scanf(\"" + r.format +
                  "\")));"),
              r.expected);
  }
  // Single precision without "l": 0.1 read by %f is not the double 0.1.
  EXPECT_EQ(run("var f = \"0.1\".scanf(\"%f\")[0], d = \"0.1\".scanf(\"%lf\")[0];"
                "stdout.print(f == 0.1, d == 0.1, f > 0.1000000014 && f < 0.1000000016);"),
            "false true true");
  // Number fields end after 512 characters.
  EXPECT_EQ(run(std::string(show) + "var t = \"\"; for (var i = 0; i < 600; ++i) t += \"0\";"
                "var r = (t + \"7\").scanf(\"%d%s\"); stdout.print(r[0], r[1].length);"),
            "0 89");
  // A Stream from text reads the signature first, so %d finds no digit.
  EXPECT_EQ(run(std::string(show) + "stdout.print(show(Stream.openString(\"12\").scanf(\"%d\")),"
                "show(Stream.openString(\"12\").scanf(\"%c%d\")));"),
            "0: 2: string(\ufeff) integer(12)");
}

TEST_F(Streams, LinesAndCharacters) {
  EXPECT_EQ(run("var s = Stream.openString(\"a\\r\\nb\");"
                "stdout.print(s.readln(), s.readln(), s.readln());"),
            "a b undefined");
  EXPECT_EQ(run("var s = Stream.openString(\"\\r\\n\\r\\nx\\r\");"
                "stdout.print(s.readln().length, s.readln().length, s.readln().length);"),
            "0 0 2");
  EXPECT_EQ(run("var s = Stream.openString(\"ab\");"
                "stdout.print(s.getc(), s.getc(), s.getc(), s.getc());"),
            "65279 97 98 undefined");
  EXPECT_EQ(run("var s = Stream.openString(); stdout.print(s.putc(0x263A), s.putc(\"x\"));"
                "stdout.print(s.toString().charCodeAt(0));"),
            "true false9786");
  EXPECT_EQ(run("var s = Stream.openString(); s.println(\"x\"); s.$n(a{1}b);"
                "var t = s.close(true); stdout.print(t.length, t);"),
            "6 x\na1b\n");
}

TEST_F(Streams, ClosingAndState) {
  EXPECT_EQ(run("var s = Stream.openString(\"t\"); stdout.print(s.isInput, s.isOutput, s.name.length,"
                " s.encoding, s.close(), s.close(), s.print(1), s.readln(), s.getc(), s.toString(),"
                " s.isInput, s.encoding);"),
            "true true 0 raw true false false undefined undefined undefined false undefined");
  // The discarding stream of the path "null" has nothing to close: the close reports failure.
  EXPECT_EQ(run("var n = Stream.openFile(\"null\", \"w\"); stdout.print(n.print(1), n.close());"),
            "true false");
  EXPECT_EQ(run("stdout.print(Stream.openString(#x), Stream.openSocket(1));"), "null null");
  auto fails_with = [](const std::string& got, const std::string& tail) {
    return got.rfind("error 6: Wrong type - ", 0) == 0 && got.size() > tail.size() &&
           got.compare(got.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_PRED2(fails_with, run("var s = Stream.openString(); s.encoding = \"latin1\";"),
               "expected instance of unsupported encoding");
  EXPECT_PRED2(fails_with, run("var o = {print: stdout.print}; o.print(1);"),
               "expected instance of Stream");
}

TEST_F(Streams, Files) {
  std::string p = path("lines.txt");
  EXPECT_EQ(run("var w = Stream.openFile(\"" + p + "\", \"wu\"); w.println(\"\u00e9t\u00e9\");"
                "w.printf(\"%d\\r\\n\", 42); stdout.print(w.isOutput, w.name.length > 0, w.close());"),
            "true true true");
  std::ifstream in(p, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "\xC3\xA9t\xC3\xA9\n42\r\n");
  EXPECT_EQ(run("var r = Stream.openFile(\"" + p + "\", \"ru\"); stdout.print(r.encoding, r.readln(),"
                " r.readln(), r.readln());"),
            "utf-8 \u00e9t\u00e9 42 undefined");
  EXPECT_EQ(run("stdout.print(Stream.openFile(\"" + path("none/x") + "\"));"), "null");
  make_machine(0);
  EXPECT_EQ(run("stdout.print(Stream.openFile(\"" + p + "\"));"), "null");
}

// A stream whose reads time out.
class timing_out_stream : public stream {
 public:
  int get_char() override { return -2; }
  bool is_input() const override { return true; }
  bool destroy_on_close() const override { return true; }
};

TEST_F(Streams, TimeOutsRaise27) {
  vm->set_prop(vm->global_namespace(), symbol_of("slow"),
               new_stream_object(vm, new timing_out_stream));
  EXPECT_EQ(run("slow.getc();"), "error 27: IO timeout");
  EXPECT_EQ(run("slow.readln();"), "error 27: IO timeout");
  EXPECT_EQ(run("stdout.print(slow.scanf(\"%d\").length);"), "0");
}

// Text built in memory stops at the heap limit with error 1 instead of growing without bound.
TEST_F(Streams, StringStreamsStopAtTheHeapLimit) {
  vm->set_heap_limit(8u << 20);
  EXPECT_EQ(run("String.printf(\"%*d\", 2000000000, 7);"), "error 1: Insufficient memory");
  EXPECT_EQ(run("var s = Stream.openString(); s.printf(\"%*s\", 2000000000, \"x\");"),
            "error 1: Insufficient memory");
  EXPECT_EQ(run("var s = Stream.openString(); var t = String.printf(\"%*d\", 1000000, 1);"
                "for (var i = 0; i < 10; ++i) s.print(t);"),
            "error 1: Insufficient memory");
  EXPECT_EQ(run("stdout.print(String.printf(\"%*d\", 3, 1));"), "  1");
}

}  // namespace
}  // namespace vks::testing
