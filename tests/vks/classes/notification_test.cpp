// Change notifications: records queued per observing function and delivered later in order, the
// merging of range changes (with an earlier insertion that must not merge), observer arrays, a
// failing observer, and changes made during a delivery.
#include <gtest/gtest.h>

#include "classes_fixture.h"
#include "vks/classes/machine_state.h"

namespace vks::testing {
namespace {

using Notifications = Classes;

const char* const show = "function show(r) { stdout.println(r[0], r[2], r[3]); }\n";

TEST_F(Notifications, DeliveredLaterInOrder) {
  // Nothing is delivered inside the code that made the changes.
  EXPECT_EQ(run(std::string(show) +
                    "var o = {a: 1}; Object.addObserver(o, show); o.a = 2; o.b = 3;"
                    "stdout.println(\"sync\");",
                    false),
            "sync\n");
  drain();
  EXPECT_EQ(printed(), "update a 2\nadd b 3\n");
  EXPECT_EQ(run(std::string(show) +
                "var o = {a: 1}; Object.addObserver(o, show); delete o.a;"
                "stdout.println(\"sync\");"),
            "sync\ndelete a undefined\n");
}

TEST_F(Notifications, RangeMerges) {
  const row rows[] = {
      // Two appends, the second starting where the first ends: one record.
      {"var a = []; a.addObserver(show); a.push(1, 2, 3); a.push(4, 5, 6);", "add-range 0 6\n"},
      // An update inside a pending add-range: none.
      {"var a = []; a.addObserver(show); a.push(1, 2, 3); a[1] = 9;", "add-range 0 3\n"},
      // Inserted at the start of a pending add-range: merged, the pending items moved up.
      {"var a = [1, 2, 3]; a.addObserver(show); a.push(4, 5, 6); a.splice(3, 0, 7, 8);",
       "add-range 3 8\n"},
      // An insertion [1, 4) before a pending [3, 6) would report old items as added: kept apart.
      {"var a = [1, 2, 3]; a.addObserver(show); a.push(4, 5, 6); a.splice(1, 0, 7, 8, 9);",
       "add-range 3 6\nadd-range 1 4\n"},
      {"var a = [1, 2, 3, 4]; a.addObserver(show); a[0] = 5; a[1] = 6; a[3] = 8;",
       "update-range 0 2\nupdate-range 3 4\n"},
      {"var a = [1, 2, 3, 4]; a.addObserver(show); a.sort(); a.reverse();",
       "update-range 0 4\n"},
      {"var a = [1, 2, 3, 4, 5]; a.addObserver(show); a.pop(); a.pop();", "delete-range 3 5\n"},
      {"var a = [1, 2, 3]; a.addObserver(show); a.splice(0, 1, 4);", "update-range 0 1\n"},
      {"var a = [1, 2, 3]; a.addObserver(show); a.length = 1; a.length = 4;",
       "delete-range 1 3\nadd-range 1 4\n"},
      // A record of another object in between does not stop the search for the array's own.
      {"var a = [], b = []; a.addObserver(show); b.addObserver(show); a.push(1); b.push(1);"
       " a.push(2);",
       "add-range 0 2\nadd-range 0 1\n"},
  };
  for (const row& r : rows) EXPECT_EQ(run(std::string(show) + r.program), r.printed) << r.program;
}

TEST_F(Notifications, ObserverArraysAndFailures) {
  EXPECT_EQ(run("var o = {}; var log = [];"
                "Object.addObserver(o, function(r) { stdout.println(\"f\", r[2]); });"
                "Object.addObserver(o, function(r) { stdout.println(\"g\", r[2]); });"
                "o.x = 1; o.y = 2;"),
            "f x\nf y\ng x\ng y\n");
  // The first observer throws on its first record: it loses the second, the other gets both.
  EXPECT_EQ(run("var o = {};"
                "Object.addObserver(o, function(r) { stdout.println(\"f\", r[2]); throw \"no\"; });"
                "Object.addObserver(o, function(r) { stdout.println(\"g\", r[2]); });"
                "o.x = 1; o.y = 2;"),
            "f x\ng x\ng y\n");
  EXPECT_NE(errors().find("no"), std::string::npos);
}

TEST_F(Notifications, ChangesDuringDeliveryComeInALaterStep) {
  EXPECT_EQ(run("var o = {}, p = {};"
                "Object.addObserver(o, function(r) { p.seen = r[2]; stdout.println(\"o\", r[2]); });"
                "Object.addObserver(p, function(r) { stdout.println(\"p\", r[3]); });"
                "o.x = 1; o.y = 2;",
                false),
            "");
  ASSERT_TRUE(run_pending_tasks(vm));
  EXPECT_EQ(printed(), "o x\no y\n");
  EXPECT_EQ(printed(), "");
  drain();
  EXPECT_EQ(printed(), "p x\np y\n");
}

TEST_F(Notifications, RecordsAreNotificationTuples) {
  EXPECT_EQ(run("var o = {a: 1}; Object.addObserver(o, function(r) {"
                " stdout.println(r.tag, r.length, r[1] === o, r[4], r[5]); }); o.a = 2;"),
            "notification 6 true 1 undefined\n");
}

}  // namespace
}  // namespace vks::testing
