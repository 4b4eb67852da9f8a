// The built-in promise code run from its compiled image: settling once, chains, thenables and
// Tasks adopted, the combinators, and every reaction run after the script that caused it.
#include <gtest/gtest.h>

#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/bindings/promise_code.h"
#include "vks/globals/globals.h"

namespace vks::testing {
namespace {

class PromiseCode : public ScriptRun {
 protected:
  void install(VM* machine) override {
    install_globals(machine);
    ASSERT_TRUE(run_promise_code(machine));
  }
  std::string run(const std::string& source) { return run_source(source, options{}); }
};

TEST_F(PromiseCode, TheImageIsACompiledScript) {
  tool::bytes image = promise_image();
  ASSERT_GT(image.length, 6u);
  EXPECT_EQ(image[0], 'c');
  EXPECT_EQ(image[1], 1);
}

TEST_F(PromiseCode, ReactionsRunAfterTheScriptInOrder) {
  EXPECT_EQ(run("var p = new Promise(function(ok, no) { ok(1); ok(2); no(3); });"
                "p.then(function(v) { stdout.print('a', v, ''); });"
                "p.then(function(v) { stdout.print('b', v, ''); });"
                "stdout.print('sync ');"),
            "sync a 1 b 1 ");
}

TEST_F(PromiseCode, Chains) {
  struct row {
    const char* program;
    const char* printed;
  } rows[] = {
      {"Promise.resolve(1).then(function(v) { return v + 1; }).then(function(v) { stdout.print(v); });", "2"},
      {"Promise.resolve(1).then(function(v) { throw 'boom'; }).then(function(v) { stdout.print('no'); })"
       ".catch(function(e) { stdout.print('caught', e); });", "caught boom"},
      {"Promise.reject('r').then(function(v) { stdout.print('no'); }, function(e) { stdout.print('second', e); });",
       "second r"},
      {"Promise.reject('r').finally(function() { stdout.print('fin '); }).catch(function(e) { stdout.print(e); });",
       "fin r"},
      {"Promise.resolve(4).finally(function() { return 9; }).then(function(v) { stdout.print(v); });", "4"},
      {"Promise.resolve(4).finally(function() { throw 'f'; }).catch(function(e) { stdout.print(e); });", "f"},
      {"new Promise(function() { throw 'in executor'; }).catch(function(e) { stdout.print(e); });", "in executor"},
      {"var p = Promise.resolve(5); stdout.print(Promise.resolve(p) === p);", "true"},
      {"var p = new Promise(function(ok) { Promise.resolve(0).then(function() { ok(p); }); });"
       "p.catch(function(e) { stdout.print(e instanceof Error); });", "true"},
  };
  for (const row& r : rows) EXPECT_EQ(run(r.program), r.printed) << r.program;
}

TEST_F(PromiseCode, AdoptsThenablesTasksAndIsAwaitable) {
  struct row {
    const char* program;
    const char* printed;
  } rows[] = {
      {"var t = {then: function(ok, no) { ok('thenable'); }};"
       "Promise.resolve(t).then(function(v) { stdout.print(v); });", "thenable"},
      {"var t = {then: function(ok, no) { throw 'bad thenable'; }};"
       "Promise.resolve(t).catch(function(e) { stdout.print(e); });", "bad thenable"},
      {"var task = (async function() { await 0; return 'task'; })();"
       "Promise.resolve(task).then(function(v) { stdout.print(v); });", "task"},
      {"(async function() { stdout.print(await Promise.resolve('awaited')); })();", "awaited"},
      {"async function fails() { await Promise.reject('refused'); }"
       "fails().catch(function(e) { stdout.print(e); });", "refused"},
  };
  for (const row& r : rows) EXPECT_EQ(run(r.program), r.printed) << r.program;
}

TEST_F(PromiseCode, AllAndRace) {
  struct row {
    const char* program;
    const char* printed;
  } rows[] = {
      {"Promise.all([1, Promise.resolve(2), new Promise(function(ok) { ok(3); })])"
       ".then(function(v) { stdout.print(v.length, v[0], v[1], v[2]); });", "3 1 2 3"},
      {"Promise.all([]).then(function(v) { stdout.print(v.length); });", "0"},
      {"Promise.all([1, Promise.reject('x'), new Promise(function() {})])"
       ".then(function() { stdout.print('no'); }, function(e) { stdout.print(e); });", "x"},
      {"Promise.race([new Promise(function() {}), Promise.resolve('first')])"
       ".then(function(v) { stdout.print(v); });", "first"},
      {"Promise.race([Promise.reject('r'), Promise.resolve('late')])"
       ".then(function(v) { stdout.print(v); }, function(e) { stdout.print('rejected', e); });", "rejected r"},
  };
  for (const row& r : rows) EXPECT_EQ(run(r.program), r.printed) << r.program;
}

TEST_F(PromiseCode, ADamagedImageFailsInTheReader) {
  tool::bytes image = promise_image();
  tool::array<uint8_t> broken(image.start, image.length / 2);
  binary_i_stream in(broken, false);
  CsScope scope(vm, vm->global_namespace());
  bool loaded = true;
  try {
    loaded = load_bytecode_stream(&scope, &in);
  } catch (const script_exception&) {
    loaded = false;
  }
  EXPECT_FALSE(loaded);
}

}  // namespace
}  // namespace vks::testing
