// The class RegExp and the String methods match, search, replace and split, run from script
// source (again under collector stress by ctest).
#include "tests/vks/regexp/regexp_fixture.h"

namespace vks::testing {
namespace {

using RegExpClass = Scripts;

TEST_F(RegExpClass, ConstructorFlagsAndProperties) {
  const row rows[] = {
      {"var r = new RegExp(\"a(b)\", \"xgyi\"); stdout.print(r.source, r.length, r.lastIndex);",
       "a(b) 0 0"},
      {"var r = new RegExp(\"A\", \"i\"); stdout.print(r.test(\"xa\"), r.index, r.lastIndex, r.input);",
       "true 1 2 xa"},
      {"var r = new RegExp(#abc); stdout.print(r.test(#xabc), r.exec(\"zzz\"));", "true null"},
      {"var r = /b+/g; stdout.print(r.exec(\"abbcb\") === r, r[0], r.index, r.lastIndex);",
       "true bb 1 3"},
      {"var r = /^b/m; var q = /^b/; stdout.print(r.test(\"a\\nb\"), q.test(\"a\\nb\"));",
       "true false"},
      {"var r = /b(a)(x)?/; r.exec(\"cba\"); var (s0, e0) = r.positions(0); "
       "var (s1, e1) = r.positions(1); var (s2, e2) = r.positions(-1); "
       "stdout.print(s0, e0, s1, e1, s2, e2, r.positions(3) === undefined, r[-1].length, "
       "r[9] === undefined);",
       "1 3 2 3 0 0 true 0 true"},
      {"var r = /(\\d)(\\d)/; r.exec(\"x12\"); var s = \"\"; for (var (i, t) in r) s += i + \"=\" + t + \";\"; "
       "stdout.print(s);",
       "0=12;1=1;2=2;"},
      {"stdout.print(new RegExp(\"(a\"));",
       "error 25: RegExp error - unmatched left parenthesis"},
      {"stdout.print(new RegExp(\"a{1x}\"));", "error 25: RegExp error - invalid decimal digit"},
      {"var r = /a/; r[0] = 1;", "error 17: Attempt to set a read-only property Integer(0)"},
      {"var r = /a/; r.exec(\"a\"); stdout.print(r[#x]);", "error 5: Wrong type - x"},
      {"var r = /a/; r.lastIndex = \"3\";",
       "error 6: Wrong type - String(\"3\"), expected instance of integer"},
  };
  check_rows(rows);
}

TEST_F(RegExpClass, LastIndexReadsTheEndOfTheLastMatch) {
  const row rows[] = {
      {"var r = /a/g; r.exec(\"bab\"); r.exec(\"bab\"); stdout.print(r.length, r.lastIndex);",
       "0 0"},
      {"var r = /a/g; r.exec(\"banana\"); r.lastIndex = 3; stdout.print(r.lastIndex); "
       "r.exec(\"banana\"); stdout.print(r.index);",
       "23"},
      {"var r = /a/g; r.exec(\"ba\"); r.lastIndex = 99; stdout.print(r.exec(\"ba\"));", "null"},
  };
  check_rows(rows);
}

TEST_F(RegExpClass, MatchAndSearch) {
  const row rows[] = {
      {"stdout.print(\"banana\".match(/a/g), \"banana\".match(/a/).length);", "a,a,a 1"},
      {"var m = \"banana\".match(\"a(n)\"); stdout.print(m instanceof RegExp, m[0], m[1]);",
       "true an n"},
      {"stdout.print(\"banana\".match(/x/), \"banana\".match(\"x\"));", "null null"},
      {"stdout.print(\"a1b22\".match(/(\\d)(\\d)?/));", "1,1,"},
      {"stdout.print(\"banana\".search(/n/), \"banana\".search(\"na\"), \"banana\".search(/x/));",
       "2 2 -1"},
      {"var r = /a/g; r.exec(\"banana\"); r.exec(\"banana\"); stdout.print(\"banana\".search(r));",
       "1"},
      {"\"x\".match(\"(\");", "error 25: RegExp error - bad expression"},
      {"\"x\".search(12);", "error 5: Wrong type - Integer(12)"},
  };
  check_rows(rows);
}

TEST_F(RegExpClass, Replace) {
  const row rows[] = {
      {"stdout.print(\"banana\".replace(/a/g, \"[$&]\"));", "b[a]n[a]n[a]"},
      {"stdout.print(\"banana\".replace(/a/, \"[$&]\"));", "b[a]nana"},
      {"stdout.print(\"banana\".replace(/a/g, function(m) { return 1; }));", "bnn"},
      {"stdout.print(\"aaa\".replace(/x*/g, \"-\"));", "-a-a-a"},
      {"stdout.print(\"john smith\".replace(/([\\a]+) ([\\a]+)/, \"$2, $1 $$\"));", "smith, john $"},
      {"stdout.print(\"a-b-c\".replace(/([\\a])-/g, function(m, g) { return g.toUpperCase(); }));",
       "ABc"},
      {"stdout.print(\"a.b.c\".replace(\".\", \"$&\"), \"abc\".replace(\"\", \"x\"));",
       "a$&b$&c abc"},
      {"var s = \"abc\"; stdout.print(s.replace(/x/g, \"y\") === s, s.replace(\"x\", \"y\") === s);",
       "true true"},
      {"stdout.print(\"abc\".replace(/b/, #sym), \"abc\".replace(/b/, function() { return #q; }));",
       "error 6: Wrong type - sym, expected instance of string"},
      {"\"abc\".replace(12, \"x\");", "error 25: RegExp error - first parameter is not a RE object"},
      {"\"abc\".replace(\"b\", 1);", "error 6: Wrong type - Integer(1), expected instance of string"},
  };
  check_rows(rows);
}

// A replacement function that searches with the same RegExp cannot restart the outer loop.
TEST_F(RegExpClass, ReplaceFunctionUsingTheSameRegExp) {
  EXPECT_EQ(run("var r = /a/g; var n = 0;"
                "stdout.print(\"aXaXa\".replace(r, function(m) { n++; r.exec(\"zzaa\"); "
                "return n.toString(); }));"),
            "1X2X3");
  EXPECT_EQ(run("var r = /a/g;"
                "stdout.print(\"aXa\".replace(r, function(m) { return \"b\".replace(r, \"c\"); }));"),
            "bXb");
}

TEST_F(RegExpClass, Split) {
  const row rows[] = {
      {"var p = \"a,b,,c\".split(\",\"); stdout.print(p.length, p);", "4 a,b,,c"},
      {"var p = \"abc\".split(\"\"); stdout.print(p.length, p);", "3 a,b,c"},
      {"stdout.print(\"\".split(\"\").length, \"\".split(\",\").length);", "0 1"},
      {"stdout.print(\"a1b2c\".split(/([0-9])/));", "a,1,b,2,c"},
      {"stdout.print(\"a1b2c\".split(/([0-9])/, 1));", "a,1,b2c"},
      {"stdout.print(\"a1b2c\".split(/[0-9]/));", "a,b,c"},
      {"var p = \"ab\".split(/x*/); stdout.print(p.length, p);", "2 a,b"},
      {"var p = \"abc\".split(/z/); stdout.print(p.length, p);", "1 abc"},
      {"var p = \"a,b\".split(\",\", 0); stdout.print(p.length);", "2"},
      {"\"ab\".split(3);", "error 5: Wrong type - Integer(3)"},
  };
  check_rows(rows);
}

TEST_F(RegExpClass, SplitKeepsSurrogatePairsTogether) {
  EXPECT_EQ(run("var p = \"a\\uD83D\\uDE00b\".split(\"\"); stdout.print(p.length, p[1].length);"),
            "3 2");
}

// Runaway backtracking is an error of the method, not a silent "no match".
TEST_F(RegExpClass, MatchLimitIsError25) {
  const char* methods[] = {
      "r.test(s);", "r.exec(s);", "s.match(r);", "s.search(r);", "s.replace(r, \"x\");",
      "s.split(r);",
  };
  for (const char* m : methods) {
    std::string program =
        std::string("var r = /(a|aa)*c/; var s = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\";") + m;
    EXPECT_EQ(run(program), "error 25: RegExp error - match limit exceeded") << m;
  }
}

}  // namespace
}  // namespace vks::testing
