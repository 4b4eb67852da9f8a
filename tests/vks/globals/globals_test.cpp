// The global functions run from script: standard streams and their operators, Math, value images
// in files, compiling to images and loading them, load, eval and parseData with their flags, and
// modules (include once per URL, imports that would recurse stop with error 6).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/globals/globals.h"

namespace vks::testing {
namespace {

class Globals : public ScriptRun {
 protected:
  std::string dir;

  void SetUp() override {
    char pattern[] = "/tmp/vks_globals_XXXXXX";
    dir = mkdtemp(pattern);
    make_machine(feature_file_io | feature_eval);
  }
  void TearDown() override {
    ScriptRun::TearDown();
    std::string rm = "rm -rf " + dir;
    EXPECT_EQ(std::system(rm.c_str()), 0);
  }
  void install(VM* machine) override { install_globals(machine); }
  std::string path(const std::string& name) { return dir + "/" + name; }
  void file(const std::string& name, const std::string& text) {
    std::ofstream(path(name)) << text;
  }
  // Runs source text as a file of the test folder in the global namespace, so that its
  // includes resolve beside it; what it printed, or "error N: message".
  std::string run(const std::string& text, const std::string& name = "main.vks") {
    file(name, text);
    try {
      CsScope scope(vm, vm->global_namespace());
      load_file(&scope, tool::wstring(tool::string(path(name).c_str()).view()), nullptr);
    } catch (const script_exception& e) {
      return printed() + error_text(e);
    }
    return printed();
  }
};

TEST_F(Globals, StandardStreamsPrint) {
  EXPECT_EQ(run("stdout.print(1, \"a\", [2, 3]); stdout.println(#s);"
                "stdout << \"x=\" << 4 << \"\\n\"; stdout.$n(t{1 + 1});"),
            "1 a 2,3s\nx=4\nt2\n");
  // The globals reach whatever stream the machine's slot holds when they are used.
  string_stream other;
  vm->std_out = &other;
  file("late.vks", "stdout.println(\"late\");");
  CsScope scope(vm, vm->global_namespace());
  load_file(&scope, tool::wstring(tool::string(path("late.vks").c_str()).view()), nullptr);
  EXPECT_EQ(narrow(other.to_string()), "late\n");
  vm->std_out = out;
  EXPECT_EQ(run("stdout >> 1;"), "error 26: IO error - ");
}

TEST_F(Globals, MathFunctions) {
  struct row {
    const char* expr;
    const char* printed;
  } rows[] = {
      {"Math.round(-2.5)", "-3.000000"},
      {"Math.round(2.5)", "3.000000"},
      {"Math.round(0.4)", "0.000000"},
      {"Math.abs(-3)", "3"},
      {"Math.abs(-2147483647 - 1)", "-2147483648"},
      {"Math.abs(-1.5)", "1.500000"},
      {"Math.sqrt(16)", "4.000000"},
      {"Math.pow(2, 10)", "1024.000000"},
      {"Math.log2(8)", "3.000000"},
      {"Math.floor(-1.5)", "-2.000000"},
      {"Math.PI", "3.141593"},
      {"Math.sqrt()", "error 4"},
      {"Math.sqrt(1, 2)", "error 3"},
      {"Math.sqrt(\"4\")", "error 5"},
      {"Math.asin(1deg)", "error 5"},
      {"(Math.PI = 3)", "error 17"},
      {"(Math.mine = 7, Math.mine)", "7"},
  };
  for (auto& r : rows) {
    std::string got = run(std::string("stdout.print(") + r.expr + ");");
    EXPECT_EQ(got.substr(0, std::string(r.printed).size()), r.printed) << r.expr << " -> " << got;
  }
  std::string r = run("var x = Math.random(); stdout.print(x >= 0 && x <= 1);");
  EXPECT_EQ(r, "true");
}

TEST_F(Globals, StoreAndFetchThroughFiles) {
  std::string p = path("v.bin");
  EXPECT_EQ(run("var a = [1, \"two\", {k: #v}, 0]; a[3] = a;"
                "stdout.print(store(\"" + p + "\", a));"
                "var b = fetch(\"" + p + "\"); stdout.print(b[1], b[2].k, b[3] === b);"),
            "truetwo v true");
  EXPECT_EQ(run("stdout.print(fetch(\"" + path("none.bin") + "\"));"), "null");
  EXPECT_EQ(run("stdout.print(store(\"" + path("no/such/dir") + "\", 1));"), "false");
  EXPECT_EQ(run("stdout.print(store(\"" + p + "\", stdout));"), "false");
  // Without file access nothing opens, but the path null still takes what is written.
  make_machine(feature_eval);
  EXPECT_EQ(run("stdout.print(fetch(\"" + p + "\"), store(\"" + p + "\", 1), store(\"null\", 1));",
                "x.vks"),
            "error 19: File not found - " + path("x.vks"));
  delete out;
  out = new string_stream;
  vm->std_out = out;
  string_i_stream src(u"stdout.print(fetch(\"/tmp/x\"), store(\"/tmp/x\", 1), store(\"null\", 1));",
                      69);
  CsScope scope(vm, vm->global_namespace());
  load_stream(&scope, &src, nullptr);
  EXPECT_EQ(printed(), "null false true");
}

TEST_F(Globals, CompileAndLoadImages) {
  file("prog.vks", "var twice = function(x) { return x * 2; };\nstdout.println(\"ran\", twice(21));");
  std::string bc = path("prog.bc");
  EXPECT_EQ(run("stdout.println(compile(\"" + path("prog.vks") + "\", \"" + bc + "\"));"),
            "true\n");
  EXPECT_EQ(run("stdout.println(loadbc(\"" + bc + "\"));"), "ran 42\ntrue\n");
  EXPECT_EQ(run("loadbc(\"" + path("none.bc") + "\");"),
            "error 19: File not found - " + path("none.bc"));
  EXPECT_EQ(run("compile(\"" + path("none.vks") + "\", \"" + bc + "\");"),
            "error 19: File not found - " + path("none.vks"));
  EXPECT_EQ(run("compile(\"" + path("prog.vks") + "\", \"" + path("no/dir.bc") + "\");"),
            "error 13: Writing file");
  EXPECT_EQ(run("compile(1, 2);"), "error 5: Wrong type - Integer(1)");
  // A source with a syntax error reports it and writes no image.
  file("bad.vks", "var = ;");
  EXPECT_EQ(run("compile(\"" + path("bad.vks") + "\", \"" + path("bad.bc") + "\");").substr(0, 10),
            "error 4096");
  // An image of code that raises: loadbc answers false, the stream loader lets it through.
  file("raise.vks", "throw \"raised\";");
  run("compile(\"" + path("raise.vks") + "\", \"" + path("raise.bc") + "\");");
  EXPECT_EQ(run("stdout.print(loadbc(\"" + path("raise.bc") + "\"));"), "false");
}

TEST_F(Globals, LoadEvalAndParseData) {
  file("lib.vks", "var fromLib = 5;\nfromLib * 2;");
  // A source without exports answers its namespace.
  EXPECT_EQ(run("var r = load(\"" + path("lib.vks") + "\"); stdout.print(r !== undefined, fromLib);"),
            "true 5");
  EXPECT_EQ(run("load(5);"), "error 5: Wrong type - Integer(5)");
  EXPECT_EQ(run("stdout.print(eval(\"1 + 2\"), eval(\"\"));"), "3 undefined");
  EXPECT_EQ(run("var o1 = {n: 1}, o2 = {n: 2};"
                "stdout.print(eval(\"n\", [o1, o2]), eval(\"n\", o1), eval(\"typeof zz\", o1));"),
            "2 1 undefined");
  EXPECT_EQ(run("eval(\"1\", 5);"), "error 5: Wrong type - Integer(5)");
  EXPECT_EQ(run("var d = parseData(\"{a: 1, b: [1, two]}\"); stdout.print(d.a, d.b, parseData(\"\"));"),
            "1 1,two undefined");
  make_machine(feature_file_io);
  EXPECT_EQ(run("eval(\"1\");"), "error 29: operation EVAL is not available");
}

TEST_F(Globals, IncludeRunsEachUrlOnce) {
  file("self.vks", "var selfRuns = (selfRuns || 0) + 1;\ninclude \"self.vks\";");
  file("a.vks", "var aRuns = (aRuns || 0) + 1;\ninclude \"b.vks\";");
  file("b.vks", "var bRuns = (bRuns || 0) + 1;\ninclude \"a.vks\";");
  EXPECT_EQ(run("include \"self.vks\"; include \"self.vks\"; stdout.print(selfRuns);"
                "include \"a.vks\"; stdout.print(aRuns, bRuns);"),
            "11 1");
  EXPECT_EQ(run("include \"missing.vks\";"), "error 19: File not found - file://" + path("missing.vks"));
  EXPECT_EQ(run("include 5;").substr(0, 8), "error 6:");
}

// Bytes hold a source read as UTF-8, or a compiled image run as one.
TEST_F(Globals, IncludeBytes) {
  const char text[] = "stdout.print(\"h\u00e9\".length, \"\xC3\xA9\".length);";
  value b = vm->new_bytes(reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
  CsScope scope(vm, vm->global_namespace());
  include_module(&scope, b, false);
  EXPECT_EQ(printed(), "2 1");
  file("img.vks", "stdout.print(\"from image\");");
  run("compile(\"" + path("img.vks") + "\", \"" + path("img.bc") + "\");");
  std::ifstream in(path("img.bc"), std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  value ib = vm->new_bytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  CsScope later(vm, vm->global_namespace());
  EXPECT_EQ(include_module(&later, ib, false), TRUE_VALUE);
  EXPECT_EQ(printed(), "from image");
}

TEST_F(Globals, ImportCyclesStop) {
  file("mod.vks", "export const k = 42;\nstdout.print(\"mod \");");
  file("me.vks", "import * as me from \"me.vks\";");
  file("x.vks", "import * as y from \"y.vks\";");
  file("y.vks", "import * as x from \"x.vks\";");
  EXPECT_EQ(run("import * as m from \"mod.vks\"; import * as n from \"mod.vks\";"
                "stdout.print(m.k, m === n);"),
            "mod 42 true");
  std::string self = run("import * as me from \"me.vks\";");
  EXPECT_NE(self.find("error 6:"), std::string::npos) << self;
  EXPECT_NE(self.find("module already included"), std::string::npos) << self;
  std::string pair = run("import * as x from \"x.vks\";");
  EXPECT_NE(pair.find("module already included"), std::string::npos) << pair;
}

}  // namespace
}  // namespace vks::testing
