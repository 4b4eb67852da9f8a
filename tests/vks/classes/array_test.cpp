// The Array and Tuple classes run from script: methods by table, sorting with script
// comparators (consistent, inconsistent and failing), the longest common subsequence with its
// size check, sizes over the heap cap, and the growth rule.
#include <gtest/gtest.h>

#include "classes_fixture.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/vectors.h"

namespace vks::testing {
namespace {

using ArrayClass = Classes;

TEST_F(ArrayClass, MethodsByTable) {
  const row rows[] = {
      {"var a = [1, 2, 3]; stdout.print(a.slice(0, -1), a.slice(1), a.slice(-2),"
       " a.slice(5).length);",
       "1,2,3 2,3 2,3 0"},
      {"var a = [#a, #b, #c]; var r = a.splice(1); stdout.print(r, a);", "b,c a"},
      {"var a = [#a, #b, #c]; var r = a.splice(1, 0, #x); stdout.print(r.length, a);",
       "0 a,x,b,c"},
      {"var a = [1, 2, 3, 4]; var r = a.splice(-3, 2, 7); stdout.print(r, a);", "2,3 1,7,4"},
      {"var a = []; stdout.print(a.push(), a.push(#x, #y), a.unshift(1, 2), a);",
       "undefined y 2 1,2,x,y"},
      {"var a = []; stdout.print(a.pop() === undefined, a.shift() === undefined, a.length);",
       "false false 0"},
      {"var a = [1, 2, 3]; stdout.print(a.pop(), a.shift(), a);", "3 1 2"},
      {"var a = [1, 2]; a[5] = 7; stdout.print(a.length, a);",
       "6 1,2,undefined,undefined,undefined,7"},
      {"var a = [1, 2]; try { a[-1] = 0; } catch (e) { stdout.print(e.message); }",
       "Index out of bounds - Integer(-1)"},
      {"var a = [1, 2]; stdout.print(a[\"x\"] === undefined, a[10] === undefined);",
       "true false"},
      {"function f(x) { if (x % 2) return x * 10; } var a = [1, 2, 3, 4];"
       " stdout.print(a.map(f));",
       "10,30"},
      {"var a = [5, 6]; var (i, v) = a.find(:x: x > 9); stdout.print(i, v);", "-1 undefined"},
      {"var a = [5, 6, 7]; var (i, v) = a.findLast(:x: x < 7); stdout.print(i, v);", "1 6"},
      {"var o = {}; var q = [o, \"ab\"]; stdout.print(q.indexOf({}), q.indexOf(o),"
       " q.indexOf(\"a\" + \"b\"), q.indexOf(9, #none));",
       "-1 0 1 none"},
      {"var a = [1, 2, 1]; stdout.print(a.lastIndexOf(1), a.removeByValue(2.0), a);",
       "2 2 1,1"},
      {"var a = [[1, 2], 3]; var r = a.removeByValue([1, 2]); stdout.print(r, a);", "1,2 3"},
      {"var a = [1, 2, 3]; stdout.print(a.remove(1), a, a.remove(5) === undefined);",
       "2 1,3 false"},
      {"var e = [], a = [1, 2]; stdout.print(e.some(:x: true), e.every(:x: false),"
       " a.some(:x: x > 1), a.every(:x: x > 1));",
       "false true true false"},
      {"var a = [1, 2, 3], s = [\"a\", \"b\"]; stdout.print(a.reduce(:x, y: x + y),"
       " a.reduce(:x, y: x + y, 10), s.reduceRight(:x, y: x + y));",
       "6 16 ba"},
      {"var e = []; try { e.reduceRight(:x, y: x); } catch (x) { stdout.print(x.message); }",
       "reduce() called with empty input but no initialValue"},
      {"var a = [1, 2, 3, 4]; stdout.print(a.filter(:x: x % 2 == 0));", "2,4"},
      {"var a = [1, #b, \"c\", [2, 3]], e = []; stdout.print(a.join(\"-\"), a.toString(),"
       " e.join().length);",
       "1-b-c-2,3 1,b,c,2,3 0"},
      {"var a = [1, 2]; var b = a.concat(3, [4, 5]); stdout.print(b, a.concat() === a);",
       "1,2,3,4,5 true"},
      {"var a = [1, [2]]; var s = a.clone(); var d = a.clone(true); a[1][0] = 9;"
       " stdout.print(s[1][0], d[1][0]);",
       "9 2"},
      {"var a = [1, 2, 3]; stdout.print(a.reverse(), a.first, a.last);", "3,2,1 3 1"},
      {"var a = []; stdout.print(a.first === undefined); a.last = 4; a.first = 5;"
       " stdout.print(a);",
       "false5"},
      {"stdout.print(Array(3).length, Array(1, 2), Array(\"a\"), Array().length);",
       "3 1,2 a 0"},
      {"try { Array(-1); } catch (e) { stdout.print(e.message); }", "Bad value - Integer(-1)"},
      {"var a = [1]; try { a.length = -2; } catch (e) { stdout.print(e.message); }",
       "Bad value - Integer(-2)"},
      {"var a = [1, 2, 3]; a.length = 1; stdout.print(a, a.length); a.length = 3;"
       " stdout.print(a);",
       "1 11,undefined,undefined"},
  };
  check_rows(rows);
}

TEST_F(ArrayClass, ErrorsOfReceiversAndArguments) {
  const row rows[] = {
      {"try { Array.push(1); } catch (e) { stdout.print(e.id); }", "5"},
      {"try { [1].sort(5); } catch (e) { stdout.print(e.message); }", "Wrong type - Integer(5)"},
      {"try { [1].map(5); } catch (e) { stdout.print(e.message); }",
       "Wrong type - Integer(5), expected instance of function"},
      {"try { Array.LCS(1, [], :a, b: true); } catch (e) { stdout.print(e.message); }",
       "Wrong type - Integer(1), expected instance of Array"},
      {"try { [1].splice(#a); } catch (e) { stdout.print(e.id); }", "6"},
  };
  check_rows(rows);
}

TEST_F(ArrayClass, SortOrders) {
  EXPECT_EQ(run("var a = []; for (var k = 0; k < 60; ++k) a.push((k * 37) % 60);"
                "a.sort(); var ok = true; for (var k = 0; k < 60; ++k) ok = ok && a[k] == k;"
                "stdout.print(ok, a.length);"),
            "true 60");
  EXPECT_EQ(run("var a = [3, 1.5, 2, -7]; a.sort(); var s = [\"b\", \"ab\", \"a\"]; s.sort();"
                "stdout.print(a, s);"),
            "-7,1.500000,2,3 a,ab,b");
  EXPECT_EQ(run("var a = []; for (var k = 0; k < 40; ++k) a.push(k % 7);"
                "a.sort(:x, y: y - x); stdout.print(a.slice(0, 6), a.last);"),
            "6,6,6,6,6,5 0");
  // Only a negative number means "before": true and false never reorder anything.
  EXPECT_EQ(run("var a = [3, 1, 2]; a.sort(:x, y: x < y); stdout.print(a);"), "3,1,2");
  EXPECT_EQ(run("var a = [3, 1, 2]; a.sort(:x, y: x < y ? -0.5 : 0.5); stdout.print(a);"),
            "1,2,3");
}

TEST_F(ArrayClass, InconsistentComparatorStaysInRange) {
  // A comparator answering at random: the result is still a permutation of the items.
  EXPECT_EQ(run("var seed = 7; function rnd() { seed = (seed * 1103515245 + 12345) % 65536;"
                " return seed; }"
                "var a = []; for (var k = 0; k < 300; ++k) a.push(k);"
                "for (var r = 0; r < 5; ++r) a.sort(:x, y: rnd() % 3 - 1);"
                "var seen = []; for (var k = 0; k < 300; ++k) seen[a[k]] = true;"
                "var all = seen.length == 300; for (var k = 0; k < 300; ++k) all = all && seen[k];"
                "stdout.print(a.length, all);"),
            "300 true");
  // Always "before", either way round.
  EXPECT_EQ(run("var a = []; for (var k = 0; k < 100; ++k) a.push(k);"
                "a.sort(:x, y: -1); stdout.print(a.length, a.reduce(:s, x: s + x));"),
            "100 4950");
}

TEST_F(ArrayClass, FailingComparatorKeepsTheOrder) {
  EXPECT_EQ(run("var a = []; for (var k = 20; k > 0; --k) a.push(k); var n = 0;"
                "try { a.sort(function(x, y) { if (++n == 30) throw \"stop\"; return x - y; }); }"
                " catch (e) { stdout.print(e); }"
                "stdout.print(a.slice(0, 4), a.last);"),
            "stop20,19,18,17 1");
}

TEST_F(ArrayClass, LongestCommonSubsequence) {
  EXPECT_EQ(run("stdout.print(Array.LCS([1, 2, 3, 4], [2, 4, 5], :a, b: a == b));"), "2,4");
  EXPECT_EQ(run("var x = {}, y = {}; var r = Array.LCS([x, x], [y, x], :a, b: a === b);"
                "stdout.print(r.length, r[0] === x);"),
            "1 true");
  // eq runs n × m times, row by row; only true counts.
  EXPECT_EQ(run("var calls = []; Array.LCS([1, 2], [3, 4, 5], function(a, b) {"
                " calls.push(a * 10 + b); return 1; }); stdout.print(calls);"),
            "13,14,15,23,24,25");
  EXPECT_EQ(run("stdout.print(Array.LCS([1, 2], [1, 2], :a, b: 1).length);"), "0");
  // The table of two large arrays exceeds the heap cap: error 1 before any call.
  EXPECT_EQ(run("var a = Array(70000), b = Array(70000), n = 0;"
                "try { Array.LCS(a, b, function(x, y) { ++n; return true; }); }"
                " catch (e) { stdout.print(e.id, n); }"),
            "1 0");
}

TEST_F(ArrayClass, SizesOverTheHeapCapRaise) {
  EXPECT_EQ(run("try { Array(200000000); } catch (e) { stdout.print(e.id); }"), "1");
  EXPECT_EQ(run("var a = []; try { a.length = 2000000000; } catch (e) { stdout.print(e.id); }"
                "stdout.print(a.length);"),
            "10");
  EXPECT_EQ(run("var a = [1]; try { a[200000000] = 1; } catch (e) { stdout.print(e.id); }"),
            "1");
}

TEST_F(ArrayClass, GrowthRule) {
  struct {
    uint32_t length, capacity;
  } rows[] = {{20, 30}, {400, 600}, {4, 12}};  // half the length again, at least 8
  for (auto r : rows) {
    value a = vm->new_array(r.length);
    protector_t hold(vm, a);
    array_push(vm, a, int_value(1));
    EXPECT_EQ(array_capacity(a), r.capacity) << r.length;
    EXPECT_EQ(array_length(a), r.length + 1);
  }
}

using TupleClass = Classes;

TEST_F(TupleClass, ConstructionAndForms) {
  const row rows[] = {
      {"var t = Tuple(#pt, 3); stdout.print(t.length, t.tag, t[0], t[2]);",
       "3 pt undefined undefined"},
      {"var t = Tuple(\"pt\", [1, 2]); stdout.print(t.tag == #pt, t.toString());",
       "true [pt:1,2]"},
      {"var t = Tuple(#pt, Tuple(#q, [1, 2])); stdout.print(t.toString());", "[pt:1,2]"},
      {"var t = Tuple(#pt, 3); try { t[3]; } catch (e) { stdout.print(e.message); }"
       " stdout.print(t[\"x\"] === undefined);",
       "Index out of bounds - Integer(3)true"},
      {"var t = Tuple(#pt, [1, 2]); t.tag = undefined; stdout.println(t); stdout.print(t.toString());",
       "[: 1,2]\n[:1,2]"},
      {"stdout.print(Tuple(#point, [1, 2]));", "[point: 1,2]"},
      {"stdout.print(Tuple(#translate, [[10, 20]]).toCssString(), Tuple(#rgb, [1, 2, 3]).toCssString());",
       "translate(10 20) rgb(1,2,3)"},
      {"var t = Tuple(#rgb, [1]); t.tag = 5; stdout.print(t.tag, t.toCssString());", "5 [5:1]"},
      {"stdout.print(Tuple(#a, [\"<b>\"]).toHtmlString());", "[a:&lt;b&gt;]"},
      {"var t = Tuple(#a, [[1]]); var c = t.clone(); c[0] = 2; stdout.print(t[0], c[0], c.tag);",
       "1 2 a"},
      {"try { Tuple(1, 2); } catch (e) { stdout.print(e.message); }",
       "Wrong type - Integer(1), expected instance of symbol or string"},
      {"try { Tuple(#a, \"x\"); } catch (e) { stdout.print(e.message); }",
       "Wrong type - String(\"x\"), expected instance of integer, vector or tuple"},
      {"try { Tuple(#a, -1); } catch (e) { stdout.print(e.message); }", "Bad value - Integer(-1)"},
      {"try { Tuple(#a, 200000000); } catch (e) { stdout.print(e.id); }", "1"},
  };
  check_rows(rows);
}

// `new Tuple(...)` answers the tuple the constructor made, not the empty object `new` allocated.
TEST_F(TupleClass, NewAnswersTheConstructedTuple) {
  const row rows[] = {
      {"var t = new Tuple(#pt, 3); stdout.print(typeof t, t.length, t.tag, t instanceof Tuple);",
       "tuple 3 pt true"},
      {"var t = new Tuple(\"pt\", [1, 2]); stdout.println(t); stdout.print(t[1], t == Tuple(#pt, [1, 2]));",
       "[pt: 1,2]\n2 true"},
      {"var t = new Tuple(#pt, new Tuple(#q, [5])); stdout.print(t.tag, t[0]);", "pt 5"},
      {"try { new Tuple(#a, -1); } catch (e) { stdout.print(e.message); }", "Bad value - Integer(-1)"},
  };
  check_rows(rows);
}

TEST_F(TupleClass, RuntimeRecords) {
  value t = vm->new_tuple3("sub", int_value(1), int_value(2), int_value(3));
  protector_t hold(vm, t);
  EXPECT_EQ(narrow(print_to_string(vm, t)), "[sub: 1,2,3]");
  t = vm->new_color_tuple(int_value(7));
  EXPECT_EQ(narrow(print_to_string(vm, t)), "[color: 7]");
  t = vm->new_notification(symbol_of("add"), int_value(1), int_value(2), int_value(3),
                           int_value(4), UNDEFINED_VALUE);
  EXPECT_EQ(narrow(print_to_string(vm, t)), "[notification: add,1,2,3,4,undefined]");
}

}  // namespace
}  // namespace vks::testing
