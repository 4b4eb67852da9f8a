// Storage from script on database files in a temporary folder: roots reopened with their values,
// one script object per stored object, cycles, values that are not stored, classes not found,
// write-back before a collection and by a Storage that dies, rollback and deallocation that
// unlink what they drop, a long list saved and read back without native recursion, objects read
// at their first access and only changed objects written, arrays read and marked on their own,
// walks that read stored values before they look, and an unread object of one Storage stored in
// another.
#include "tests/vks/storage/storage_fixture.h"

#include <sys/stat.h>

#include <string>

#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"
#include "vks/storage/storage_binding.h"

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
  // Held in a variable: a root read again after the first died would be made, and its class
  // looked for, once more.
  EXPECT_EQ(run("var s = Storage.open(path); var r = s.root;"
                "stdout.print(r.p.x, r.p instanceof Object);",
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

// Without autocommit a close writes nothing back, yet the engine's own changes are committed: the
// new root's id is there, but its object was never written, so reading it is an engine error.
TEST_F(Storages, CloseCommitsTheEnginesChanges) {
  EXPECT_EQ(run("var s = Storage.open(path, false); s.root = {a: 1}; s.close();"
                "s = Storage.open(path); stdout.print(s.root);"),
            "error 33: storage error:Bad object descriptor");
  EXPECT_EQ(run("var s = Storage.open(path, false); s.root = {a: 1}; s.commit(); s.close();"
                "s = Storage.open(path); stdout.print(s.root.a);",
                "committed.dat"),
            "1");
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

// Code that reads an object's store or an array's items itself, not through the object and
// array operations, reads a stored value first; before, each saw a never-read value as empty.
TEST_F(Storages, WalksReadStoredValuesFirst) {
  make_machine(feature_file_io | feature_eval);
  EXPECT_EQ(run("var s = Storage.open(path);"
                "s.root = {list: [3, 1, 2], nested: [[1, 2], {k: \"v\"}], obj: {x: 7, y: [8]}};"
                "s.close();"),
            "");
  const row rows[] = {
      {"r.list[0]", "3"},
      {"r.list.join(\"-\")", "3-1-2"},
      {"r.list == [3, 1, 2]", "true"},
      {"JSON.stringify(r.nested)", "[[1,2],{\"k\":\"v\"}]"},
      {"JSON.stringify([0, ...r.list])", "[0,3,1,2]"},
      {"JSON.stringify(r.list.concat(r.obj.y))", "[3,1,2,8]"},
      {"Integer.max(r.list)", "3"},
      {"(function(a, b, c) { return a * 100 + b * 10 + c; }).apply(null, r.list)", "312"},
      {"2 in r.list", "true"},
      {"(function() { var [a, b] = r.list; return a * 10 + b; })()", "31"},
      {"(function() { var t = 0; for (var v in r.list) t = t * 10 + v; return t; })()", "312"},
      // An object's own store shared, and a stored object as a prototype.
      {"membersOf(r.obj).x", "7"},
      {"Object.create(r.obj).x", "7"},
      {"(function() { var o = {}; Object.setPrototypeOf(o, r.obj); return o.x; })()", "7"},
      // A stored object as the scope of evaluated text.
      {"eval(\"x + y[0]\", r.obj)", "15"},
      // A value image written from stored values.
      {"(function() { store(path + \".img\", r.obj); var v = fetch(path + \".img\");"
       " return v.x * 10 + v.y[0]; })()",
       "78"},
  };
  for (const row& r : rows)
    EXPECT_EQ(run("var s = Storage.open(path, false); var r = s.root;"
                  "stdout.print(" + std::string(r.program) + "); s.close();"),
              r.printed)
        << r.program;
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

// A tree of ten items, each {v: i, deep: {w: i}}, under a root that also holds a tag; sources
// run in the global namespace, so the Storage stays reachable as the global s.
class Lazy : public Storages {
 protected:
  void SetUp() override {
    Storages::SetUp();
    EXPECT_EQ(run("var s = Storage.open(path); var items = [];"
                  "for (var i = 0; i < 10; ++i) items.push({v: i, deep: {w: i}});"
                  "s.root = {tag: \"t\", items: items}; s.close();"),
              "");
  }
  static constexpr uint64_t none = ~uint64_t(0);
  // Objects and arrays the global Storage s has read, and objects it has written.
  std::pair<uint64_t, uint64_t> counts() {
    value rec = find_property(vm, vm->global_namespace(), symbol_of("s"));
    storage_binding* b = rec ? binding_of(vector_item(rec, pt_value)) : nullptr;
    if (!b) return {none, none};
    return {b->reads, b->writes};
  }
  // Runs in the global namespace; the first call defines path there.
  std::string global(const std::string& text) {
    if (!path_defined) {
      path_defined = true;
      return run(text, "db.dat", false);
    }
    return run_source(text, options{});
  }
  bool path_defined = false;
};

TEST_F(Lazy, ObjectsAreReadAtTheirFirstAccess) {
  using counted = std::pair<uint64_t, uint64_t>;
  EXPECT_EQ(global("var s = Storage.open(path, false); var r = s.root;"), "");
  EXPECT_EQ(counts(), counted(0, 0));
  // The root's fields bring its array unread: its length is known without reading its items.
  EXPECT_EQ(global("stdout.print(r.tag, r.items.length);"), "t 10");
  EXPECT_EQ(counts(), counted(1, 0));
  EXPECT_EQ(global("var d = r.items[3].deep; stdout.print(r.items[3].v);"), "3");
  EXPECT_EQ(counts(), counted(3, 0));
  // Pairs come back in the order they were stored in.
  EXPECT_EQ(global("stdout.print(d.w, JSON.stringify(r.items[5]));"),
            "3 {\"deep\":{\"w\":5},\"v\":5}");
  EXPECT_EQ(counts(), counted(6, 0));
  // Object.restore reads an object that was not read yet.
  EXPECT_EQ(global("stdout.print(Object.restore(r.items[7]) === r.items[7]);"), "true");
  EXPECT_EQ(counts(), counted(7, 0));
}

TEST_F(Lazy, OnlyChangedObjectsAreWritten) {
  using counted = std::pair<uint64_t, uint64_t>;
  EXPECT_EQ(global("var s = Storage.open(path, false); var r = s.root; var d = r.items[4].deep;"
                   "stdout.print(r.items[6].v, d.w, s.commit());"),
            "6 4 true");
  EXPECT_EQ(counts().second, 0u);
  EXPECT_EQ(global("d.w = 40; stdout.print(s.commit(), s.commit());"), "true true");
  EXPECT_EQ(counts().second, 1u);
  // A new object written with the array that now holds it; a deleted property counts as a change.
  EXPECT_EQ(global("r.items.push({v: 10}); delete r.items[6].v; s.commit(); s.close();"), "");
  EXPECT_EQ(counts(), counted(none, none));  // closed: the binding is gone
  EXPECT_EQ(run("var s = Storage.open(path); var r = s.root; var t = \"\";"
                "for (var o in r.items) t += o.v + \"/\" + (o.deep ? o.deep.w : \"-\") + \" \";"
                "stdout.print(t);"),
            "0/0 1/1 2/2 3/3 4/40 5/5 undefined/6 7/7 8/8 9/9 10/- ");
}

TEST_F(Lazy, ArraysAreReadAndMarkedOnTheirOwn) {
  using counted = std::pair<uint64_t, uint64_t>;
  EXPECT_EQ(global("var s = Storage.open(path, false); var a = s.root.items;"
                   "stdout.print(a.length, a.persistent, s.commit());"),
            "10 true true");
  EXPECT_EQ(counts(), counted(1, 0));
  // Reading the items reads the array alone; nothing changed, nothing is written.
  EXPECT_EQ(global("var first = a[0]; stdout.print(s.commit());"), "true");
  EXPECT_EQ(counts(), counted(2, 0));
  // A change undone is still a change: the array is marked, whatever its items are now.
  EXPECT_EQ(global("a.push(1); a.pop(); stdout.print(s.commit(), s.commit());"), "true true");
  EXPECT_EQ(counts(), counted(2, 1));
}

// Every operation that changes a stored array marks it, so the commit writes it (and only it)
// and the change is there when the file is read again.
TEST_F(Lazy, EachArrayChangeIsWritten) {
  const row rows[] = {
      {"a.push(4)", "[1,2,3,4]"},
      {"a.pop()", "[1,2]"},
      {"a.shift()", "[2,3]"},
      {"a.unshift(0)", "[0,1,2,3]"},
      {"a.splice(1, 1)", "[1,3]"},
      {"a.splice(1, 0, 9)", "[1,9,2,3]"},
      {"a.sort(:x, y: y - x)", "[3,2,1]"},
      {"a.sort()", "[1,2,3]"},
      {"a.reverse()", "[3,2,1]"},
      {"a.remove(0)", "[2,3]"},
      {"a.removeByValue(2)", "[1,3]"},
      {"a.length = 1", "[1]"},
      {"a[1] = 5", "[1,5,3]"},
      {"a.first = 0", "[0,2,3]"},
      {"a.last = 0", "[1,2,0]"},
      {"delete a[0]", "[2,3]"},
  };
  EXPECT_EQ(global("var s = null, a = null;"), "");
  for (const row& r : rows) {
    EXPECT_EQ(global("s = Storage.open(path); s.root = {a: [1, 2, 3], b: [7]}; s.close();"
                     "s = Storage.open(path, false); a = s.root.a; stdout.print(s.root.b[0]);" +
                     std::string(r.program) + "; s.commit();"),
              "7")
        << r.program;
    EXPECT_EQ(counts().second, 1u) << r.program;
    EXPECT_EQ(global("s.close(); s = Storage.open(path); stdout.print(JSON.stringify(s.root.a));"
                     "s.close();"),
              r.printed)
        << r.program;
  }
}

TEST_F(Lazy, CloseAndRollback) {
  // Without autocommit a close writes nothing back; with it, the change is kept.
  EXPECT_EQ(run("var s = Storage.open(path, false); s.root.tag = \"lost\"; s.close();"
                "s = Storage.open(path); stdout.print(s.root.tag); s.root.tag = \"kept\";"
                "s.close();"
                "s = Storage.open(path); stdout.print(\"\", s.root.tag); s.close();"),
            "t kept");
  // A rollback unlinks what was read (its change stays in memory, unwritten); an object not read
  // yet stays linked and still reads from the file.
  EXPECT_EQ(run("var s = Storage.open(path, false); var r = s.root; var items = r.items;"
                "var unread = items[1], read = items[2]; read.v = 20; s.rollback();"
                "stdout.print(r.persistent, read.persistent, unread.persistent, unread.v, read.v);"
                "s.commit(); s.close();"
                "s = Storage.open(path); stdout.print(\"\", s.root.items[2].v);"),
            "false false true 1 20 2");
}

TEST_F(Lazy, UnreadObjectMovesToAnotherStorage) {
  EXPECT_EQ(run("var a = Storage.open(path, false); var item = a.root.items[8];"
                "var b = Storage.open(path + \".b\", false); b.root = {moved: item}; b.commit();"
                "stdout.print(item.v, item.deep.w); b.close(); a.close();"
                "b = Storage.open(path + \".b\");"
                "stdout.print(\"\", b.root.moved.v, b.root.moved.deep.w);"),
            "8 8 8 8");
}

}  // namespace
}  // namespace vks::testing
