// Tasks: generators step by step and spread, async functions awaiting values, thenables and other
// tasks, settling handlers newest first, the limit of running tasks, the errors of a task that
// runs into itself, and tasks kept suspended across collections.
#include <gtest/gtest.h>

#include "classes_fixture.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"

namespace vks::testing {

using Tasks = Classes;

TEST_F(Tasks, Generators) {
  const row rows[] = {
      {"function* g(n) { for (var i = 0; i < n; ++i) yield i * 10; return #end; }"
       "var t = g(2); stdout.print(t.isGenerator, t.isAsync, t.function, t.next(), t.next(),"
       " t.next(), t.isGenerator, t.next() === undefined);",
       "true false null 0 10 end false false"},
      // next's value becomes the value of the yield.
      {"function* echo() { var x = yield 1; while (true) x = yield x * 2; }"
       "var t = echo(); stdout.print(t.next(), t.next(5), t.next(7));",
       "1 10 14"},
      {"function* g() { yield 1; yield 2; } var a = [0, ...g(), 3]; stdout.print(a);",
       "0,1,2,3"},
      {"function* g() { yield 1; yield 2; } function f(x, y) { return x + y; }"
       " stdout.print(f(...g()));",
       "3"},
      {"function* g() { yield #a; yield #b; } for (var v in g()) stdout.print(v);", "ab"},
      // A generator asking itself for its next value.
      {"function* self() { yield t.next(); } var t = self();"
       "try { t.next(); } catch (e) { stdout.print(e.message); } stdout.print(t.isGenerator);",
       "generator is already runningfalse"},
      {"function* bad() { yield 1; throw \"stop\"; } var t = bad(); t.next();"
       "try { t.next(); } catch (e) { stdout.print(e); } stdout.print(t.next() === undefined);",
       "stopfalse"},
      {"function* g() { yield 1; } var t = g(); try { t.then(:x: x); }"
       " catch (e) { stdout.print(e.message); }",
       "Wrong type - Task(null /*object of class Task */), expected instance of Task"},
  };
  check_rows(rows);
}

TEST_F(Tasks, AwaitValuesThenablesAndTasks) {
  const row rows[] = {
      // Awaiting a number resumes in a later scheduler run, with the number.
      {"async function f() { stdout.print(\"in\"); var x = await 5; stdout.print(x); }"
       "f(); stdout.print(\"after\");",
       "afterin5"},
      {"async function f() { var x = await undefined; stdout.print(x); } f();", "undefined"},
      // A thenable that fulfils inside its own `then`, before the task has suspended.
      {"var th = {then: function(ok, no) { ok(42); }};"
       "async function f() { var v = await th; stdout.print(v); return v; } f();",
       "42"},
      {"var th = {then: function(ok, no) { ok(1, 2); }};"
       "async function f() { stdout.print(await th); } f();",
       "1,2"},
      {"var th = {then: function(ok, no) { no(\"nope\"); }};"
       "async function f() { try { await th; } catch (e) { stdout.print(\"caught\", e); } } f();",
       "caught nope"},
      {"async function one() { await 0; return 1; }"
       "async function two() { var r = await one(); stdout.print(\"got\", r); } two();",
       "got 1"},
      {"async function fails() { await 0; throw \"bad\"; }"
       "async function f() { try { await fails(); } catch (e) { stdout.print(\"caught\", e); } }"
       " f();",
       "caught bad"},
  };
  check_rows(rows);
}

TEST_F(Tasks, SettlingRunsHandlersNewestFirst) {
  EXPECT_EQ(run("async function f() { await 0; return 2; } var t = f();"
                "t.then(function(r) { stdout.print(\"first\", r); return r * 10; });"
                "t.then(function(r) { stdout.print(\"second\", r); return r + 1; });"),
            "second 2first 3");
  EXPECT_EQ(run("async function f() { await 0; throw \"x\"; } var t = f();"
                "t.then(:r: stdout.print(\"ok\")).catch(function(e) { stdout.print(\"err\", e); });"),
            "err x");
  EXPECT_EQ(run("async function f() { await 0; return 1; } var t = f();"
                "t.finally(function(r) { stdout.print(\"finally\", r); });"),
            "finally 1");
}

TEST_F(Tasks, ThenOnAnEndedTaskRaises) {
  // Handlers must come before the end: here the task ended in the first delivery step.
  EXPECT_EQ(run("async function f() { await 0; return 1; } var t = f();"
                "function later() { try { t.then(:r: r); } catch (e) { stdout.print(e.message); } }"
                "var o = {}; Object.addObserver(o, :r: later()); t.then(function(r) { o.x = r; });"),
            "Wrong type - Task(null /*object of class Task */), expected instance of Task");
}

TEST_F(Tasks, UnhandledFailureIsReported) {
  EXPECT_EQ(run("async function f() { await 0; throw \"lost\"; } f();"), "");
  std::string e = errors();
  EXPECT_NE(e.find("WARNING:Task ended with unhandled error:"), std::string::npos) << e;
  EXPECT_NE(e.find("lost"), std::string::npos) << e;
}

TEST_F(Tasks, AtMost32RunningAsyncTasks) {
  EXPECT_EQ(run("async function a() { await 0; } var all = [];"
                "for (var i = 0; i < 32; ++i) all.push(a());"
                "try { a(); } catch (e) { stdout.print(e.message); }",
                false),
            "too many running async tasks");
  drain();
  // Once they ended there is room again.
  EXPECT_EQ(run("async function b() { stdout.print(\"ran\"); } b();"), "ran");
}

TEST_F(Tasks, AwaitAndYieldOutsideOfATask) {
  // The compiler only makes tasks of functions with await or yield; a function whose code lost
  // its task flags runs them on the machine's own task.
  value ns = vm->new_namespace(vm->global_namespace(), symbol_of("outside"), UNDEFINED_VALUE);
  protector_t hold(vm, ns);
  std::u16string text = u"async function a() { await 1; } function* g() { yield 1; }";
  string_i_stream in(text.data(), text.size());
  CsScope scope(vm, ns);
  value f = scope.compile_stream(&in);
  call_function_from_native(vm, f, ns, nullptr, 0);
  for (const char* name : {"a", "g"}) {
    value fn = UNDEFINED_VALUE;
    ASSERT_TRUE(get_property(vm, &ns, symbol_of(name), &fn)) << name;
    vector_item(word_at(fn, fw_code), ci_flags) = int_value(0);
    try {
      call_function_from_native(vm, fn, ns, nullptr, 0);
      ADD_FAILURE() << name;
    } catch (const script_exception& e) {
      EXPECT_EQ(e.code, 31) << name;
      EXPECT_EQ(narrow(tool::wstring(vm->error_message().c_str())), "await outside of a task");
    }
  }
}

TEST_F(Tasks, SuspendedTasksSurviveCollections) {
  vm->set_stress(true);
  EXPECT_EQ(run("function* g() { var s = \"\"; for (var i = 0; i < 5; ++i) { var o = {n: i};"
                " s += o.n; yield s; } } var t = g(); var out = [];"
                "for (var v in t) { out.push(v); gc(); } stdout.print(out);"
                "async function h(x) { var a = [x, {y: x}]; await 0; gc(); await 1;"
                " stdout.print(a[1].y); }"
                "h(\"k\"); h(\"m\");"),
            "0,01,012,0123,01234km");
  vm->set_stress(false);
}

}  // namespace vks::testing
