// Index from script: unique and non-unique indexes, reading and assigning items, selections by
// range, direction and inclusiveness, `next` starting over after its end, lengths of ranges,
// string keys in stored byte order, an Index stored in the root, the error table, and
// Object.store and Object.restore.
#include <string>

#include "tests/vks/storage/storage_fixture.h"

namespace vks::testing {
namespace {

// An integer index, not unique, of objects {k: 1} to {k: 10} under keys 1 to 10, and a function
// that lists the k of what an iteration visits. Without autocommit, so that collections do not
// write back (the stress mode collects at every allocation).
const std::string ten =
    "var s = Storage.open(path, false); var ix = s.createIndex(#integer, false);"
    "for (var k = 1; k <= 10; ++k) ix.add(k, {k: k});"
    "function ks(sel) { var t = \"\"; for (var o in sel) t += String.printf(\"%d,\", o.k); return t; }\n";

TEST_F(Storages, SelectionsWalkTheirRange) {
  const row rows[] = {
      {"stdout.print(ks(ix));", "1,2,3,4,5,6,7,8,9,10,"},
      {"stdout.print(ks(ix.select(3, 7)));", "3,4,5,6,7,"},
      {"stdout.print(ks(ix.select(3, 7, true, false)));", "4,5,6,7,"},
      {"stdout.print(ks(ix.select(3, 7, true, true, false)));", "3,4,5,6,"},
      {"stdout.print(ks(ix.select(3, 7, false)));", "7,6,5,4,3,"},
      {"stdout.print(ks(ix.select(8)));", "8,9,10,"},
      // Only a max key: both bounds take its type, so an integer index can be walked that way.
      {"stdout.print(ks(ix.select(null, 3)), ix.select(null, 3).length);", "1,2,3, 3"},
      {"var sel = ix.select(3, 7); sel.asc = false; stdout.print(ks(sel));", "7,6,5,4,3,"},
      {"stdout.print(ix.length, ix.select(3, 7).length, ix.select(3, 7, true, false, false).length,"
       " ix.select(5, 5, true, false).length);",
       "10 5 3 0"},
      // next reports the end once, then starts over.
      {"var sel = ix.select(9); var a = sel.next(), b = sel.next(), c = sel.next(), d = sel.next();"
       "stdout.print(a.k, b.k, c === undefined, d.k);",
       "9 10 true 9"},
      // The language's iteration walks a copy: next on the selection itself is not disturbed.
      {"var sel = ix.select(2, 4); var first = sel.next(); var n = ks(sel);"
       "stdout.print(first.k, n, sel.next().k);",
       "2 2,3,4, 3"},
  };
  // One program runs every row in a function of its own and ends each row's output with a line.
  std::string program = ten;
  for (const row& r : rows)
    program += std::string("(function() {") + r.program + "})(); stdout.print(\"\\n\");\n";
  std::string printed = run(program);
  for (const row& r : rows) {
    size_t end = printed.find('\n');
    EXPECT_EQ(printed.substr(0, end), r.printed) << r.program;
    printed = end == std::string::npos ? std::string() : printed.substr(end + 1);
  }
}

TEST_F(Storages, ItemsOfUniqueAndNonUniqueIndexes) {
  EXPECT_EQ(run("var s = Storage.open(path, false); var u = s.createIndex(#integer);"
                "var a = {n: \"a\"}, b = {n: \"b\"}; stdout.print(u.add(5, a), u[5] === a, u[6]);"
                "u[5] = b; stdout.print(\"\", u[5].n, a.persistent, b.persistent, u.length);"),
            "true true undefined b true true 1");
  EXPECT_EQ(run("var s = Storage.open(path, false); var u = s.createIndex(#integer);"
                "u.add(5, {}); u.add(5, {});",
                "unique.dat"),
            "error 33: storage error:Cannot insert object into index");
  EXPECT_EQ(run("var s = Storage.open(path, false); var m = s.createIndex(#integer, false);"
                "m.add(5, {n: \"a\"}); m.add(5, {n: \"b\"}); m.add(5, {n: \"c\"}); m.add(6, {n: \"d\"});"
                "var at = m[5]; stdout.print(at.length, at[0].n, m.remove(5, at[1]), m[5].length,"
                " m.remove(7, at[0])); m.remove(5, {});",
                "many.dat"),
            "3 c true 2 falseerror 33: storage error:Associated object should be specified to "
            "perform remove from non-unique index");
}

TEST_F(Storages, StringKeysInStoredByteOrder) {
  // Keys compare by their UTF-16LE bytes: U+0100 (00 01) comes before "a" (61 00).
  EXPECT_EQ(run("var s = Storage.open(path, false); var ix = s.createIndex(#string);"
                "for (var k in [\"b\", \"ab\", \"\\u0100\", \"a\"]) ix.add(k, {k: k});"
                "var t = \"\"; for (var o in ix) t += o.k + \"|\"; stdout.print(t);"),
            "\xC4\x80|a|ab|b|");
}

TEST_F(Storages, IndexKeptInTheRoot) {
  EXPECT_EQ(run("var s = Storage.open(path, false); var ix = s.createIndex(#date);"
                "ix.add(new Date(2020, 1, 2), {v: 1}); ix.add(new Date(2021, 1, 2), {v: 2});"
                "s.root = {ix: ix}; s.commit(); s.close(); ix.length;"),
            "error 33: storage error:Index is not initialized");
  EXPECT_EQ(run("var s = Storage.open(path, false); var ix = s.root.ix;"
                "stdout.print(ix instanceof Index, ix === s.root.ix, ix.length,"
                " ix[new Date(2021, 1, 2)].v, ix.persistent, ix.select(1).persistent);"
                "s.close(); stdout.print(\"\", ix.persistent);"),
            "true true 2 2 true true false");
}

TEST_F(Storages, IndexErrors) {
  const row rows[] = {
      {"ix.add(1, 5);", "error 6: Wrong type - Integer(5), expected instance of Index can hold only Objects"},
      {"ix[1] = [];", "error 6: Wrong type - Array([]), expected instance of instance of object"},
      {"ix.select(1, \"a\");", "error 33: storage error:Min and max keys are of different types"},
      {"ix.asc = 1;", "error 33: storage error:Boolean expected"},
      {"ix.find(1, 2);", "error 33: storage error:Not implemented yet."},
      {"ix.add(\"x\", {});", "error 33: storage error:Type of the key doesn't match index type"},
      {"s.createIndex(#bytes);",
       "error 6: Wrong type - bytes, expected instance of supported types: int, float, string"},
      {"s.close(); stdout.print(s.createIndex(#integer)); ix.length;",
       "nullerror 33: storage error:Index is not initialized"},
      {"s.rollback(); stdout.print(ix.add(1, {}), ix.length);", "true 1"},
  };
  int n = 0;
  for (const row& r : rows) {
    std::string db = "errors" + std::to_string(n++) + ".dat";
    EXPECT_EQ(run(std::string("var s = Storage.open(path, false); var ix = s.createIndex(#integer);") +
                      r.program,
                  db),
              r.printed)
        << r.program;
  }
}

TEST_F(Storages, StoreAndRestoreOneObject) {
  // Without autocommit nothing is written back at the close, so only Object.store saved the change.
  EXPECT_EQ(run("var s = Storage.open(path, false); var o = {a: 1}; s.root = {o: o}; s.commit();"
                "o.a = 2; o.more = {b: 3}; stdout.print(Object.store(o), Object.store({})); s.close();"
                "s = Storage.open(path, false); stdout.print(\"\", s.root.o.a, s.root.o.more.b);"
                "stdout.print(\"\", Object.restore(s.root) === s.root);"),
            "true false 2 3 true");
  EXPECT_EQ(run("Object.restore({});"), "error 33: storage error:is not persistent");
}

}  // namespace
}  // namespace vks::testing
