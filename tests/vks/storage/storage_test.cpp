// Storage from script on database files in a temporary folder: roots reopened with their values,
// one script object per stored object, cycles, values that are not stored, classes not found,
// write-back before a collection and by a Storage that dies, rollback and deallocation that
// unlink what they drop, and a long list saved and read back without native recursion.
#include "tests/vks/storage/storage_fixture.h"

#include <sys/stat.h>

#include <string>

namespace vks::testing {
namespace {

TEST_F(Storages, OpenNeedsFileAccess) {
  make_machine(0);
  EXPECT_EQ(run("stdout.print(Storage.open(path));"), "null");
  struct stat st;
  EXPECT_NE(stat(path("db.dat").c_str(), &st), 0);
}

TEST_F(Storages, RootReopenedWithItsValues) {
  EXPECT_EQ(run("var s = Storage.open(path);"
                "s.root = {a: 1, f: 2.5, t: \"text\", y: #sym, b: true, n: null, c: rgb(255, 0, 0),"
                " d: new Date(2020, 1, 2), u: undefined, list: [1, \"two\", [3]]};"
                "stdout.print(s.autocommit, s.commit(), s.close());"),
            "true true true");
  EXPECT_EQ(run("var s = Storage.open(path); var r = s.root;"
                "stdout.print(r.a, r.f, r.t, r.y, r.b, r.n, r.c == rgb(255, 0, 0), typeof r.c, r.d.year, r.u, typeof r.u,"
                " r.list.length, r.list[1], r.list[2][0], r === s.root, r.persistent);"),
            "1 2.500000 text sym true null true color 2020 undefined undefined 3 two 3 true true");
}

TEST_F(Storages, SharedObjectsAndCycles) {
  EXPECT_EQ(run("var s = Storage.open(path); var a = {name: \"a\"}, b = {name: \"b\"};"
                "a.b = b; b.a = a; s.root = {x: a, y: a}; s.close();"),
            "");
  // Reading back and committing the unchanged cycle ends, and the cycle comes back whole.
  EXPECT_EQ(run("var s = Storage.open(path); var r = s.root;"
                "stdout.print(r.x === r.y, r.x.b.a === r.x, r.x.b.name, s.commit()); s.close();"),
            "true true b true");
  EXPECT_EQ(run("var s = Storage.open(path); var r = s.root; stdout.print(r.x.b.a.b.name);"),
            "b");
}

TEST_F(Storages, ValuesThatAreNotStored) {
  EXPECT_EQ(run("var s = Storage.open(path); var f = function() { return 1; };"
                "s.root = {f: f, keep: 1, items: [f, 2]}; s.close();"
                "s = Storage.open(path); var r = s.root;"
                "stdout.print(r.f, r.keep, r.items[0], r.items[1]); s.close();"),
            "undefined 1 null 2");
  EXPECT_EQ(run("var s = Storage.open(path); s.root = \"x\";").rfind("error 6: Wrong type - ", 0),
            0u);
}

TEST_F(Storages, ClassesByName) {
  EXPECT_EQ(run("class Point { function sum() { return this.x + this.y; } }\n"
                "var s = Storage.open(path); var p = new Point(); p.x = 2; p.y = 3;"
                "s.root = {p: p}; s.close(); s = Storage.open(path);"
                "stdout.print(s.root.p.sum(), s.root.p instanceof Point);",
                "classes.dat", false),
            "5 true");
  make_machine(feature_file_io);
  EXPECT_EQ(run("var s = Storage.open(path); stdout.print(s.root.p.x, s.root.p instanceof Object);",
                "classes.dat"),
            "2 true");
  EXPECT_EQ(errors(), "class Point not found while loading object from Storage\n");
}

TEST_F(Storages, WriteBackBeforeACollection) {
  // The collection writes the new root back and commits; the rollback then forgets it, so the
  // close writes nothing more.
  EXPECT_EQ(run("var s = Storage.open(path); s.root = {a: 1}; gc(); s.rollback(); s.close();"
                "stdout.print(Storage.open(path).root.a);"),
            "1");
  // A Storage that dies is written back by the collection and closed by its finaliser.
  EXPECT_EQ(run("(function() { var s = Storage.open(path, true); s.root = {k: [1, 2]}; })(); gc();"
                "stdout.print(Storage.open(path).root.k[1]);",
                "dying.dat"),
            "2");
}

TEST_F(Storages, RollbackAndDeallocationUnlink) {
  EXPECT_EQ(run("var s = Storage.open(path); s.root = {a: 1}; s.commit(); var r = s.root;"
                "r.a = 2; stdout.print(s.rollback(), r.persistent, r.a); var again = s.root;"
                "stdout.print(\"\", again === r, again.a, again.persistent); s.commit(); s.close();"
                "stdout.print(\"\", Storage.open(path).root.a);"),
            "true false 2 false 1 true 1");
  EXPECT_EQ(run("var s = Storage.open(path, false); var o = {k: 1}; s.root = {o: o}; s.commit();"
                "stdout.print(o.persistent, s.deallocateObject(o), o.persistent, s.deallocateObject(o),"
                " s.deallocateObject({}));",
                "free.dat"),
            "true true false false false");
}

TEST_F(Storages, ClosedStorage) {
  EXPECT_EQ(run("var s = Storage.open(path); var o = {v: 1}; s.root = o; s.close();"
                "stdout.print(o.persistent, s.close(), s.commit(), s.rollback(), s.deallocateObject(o));"
                "s.root;"),
            "false false false false falseerror 33: storage error:Object is corrupted.");
}

TEST_F(Storages, LongListWithoutRecursion) {
  // Deep enough to overflow the native stack if saving or loading recursed per object.
  int n = vm->stress_mode() ? 300 : 100000;
  std::string count = std::to_string(n);
  EXPECT_EQ(run("var head = null; for (var i = 0; i < " + count + "; ++i) head = {next: head, i: i};"
                "var s = Storage.open(path, false); s.root = head; stdout.print(s.commit(), s.close());"),
            "true true");
  EXPECT_EQ(run("var s = Storage.open(path, false); var n = 0, sum = 0;"
                "for (var p = s.root; p; p = p.next) { ++n; sum += p.i % 7; }"
                "stdout.print(n, sum);"),
            count + " " + std::to_string([n] {
              long long s = 0;
              for (int i = 0; i < n; ++i) s += i % 7;
              return s;
            }()));
}

}  // namespace
}  // namespace vks::testing
