// The asynchronous object protocol as scripts see it on FileOperation, FileMonitor and Process:
// the handler chain (newest first, one value, no replay), observers and their removal, close and
// active, the text forms, the receiver checks and detached objects.
#include "tests/vks/system/system_fixture.h"

namespace vks::testing {
namespace {

using AsyncProtocol = SystemRun;

TEST_F(AsyncProtocol, HandlerChainRunsNewestFirstWithOneValue) {
  write_file("f", "abc");
  struct row {
    const char* name;
    const char* path;  // "f" exists, "missing" does not
    const char* handlers;
    const char* printed;
  };
  const row rows[] = {
      {"two then-handlers, newest first", "f",
       "op.then(function(v) { stdout.println('a', v.size == 3); }); op.then(function(v) { stdout.println('b', v.size == 3); });",
       "b true\na true\n"},
      {"catch alone is not called on success", "f", "op.catch(function(e) { stdout.println('c', e); });", ""},
      {"then(a, c) on a failure calls only c", "missing",
       "op.then(function(v) { stdout.println('a'); }, function(e) { stdout.println('c', e); });",
       "c no such file or directory\n"},
      {"finally on success", "f", "op.finally(function(v) { stdout.println('f', typeof v); });", "f object\n"},
      {"finally on failure", "missing", "op.finally(function(v) { stdout.println('f', v); });",
       "f no such file or directory\n"},
      {"close leaves a running request running", "f",
       "op.close(); op.then(function(v) { stdout.println('still', v.size == 3); });", "still true\n"},
      {"a value that is no function is stored as null", "f",
       "op.then(42); op.then(function(v) { stdout.println('ran'); }, 'x'); op.catch(null);", "ran\n"},
      {"this is the operation", "f", "op.then(function(v) { stdout.println(this === op, this); });",
       "true FileOperation(active)\n"},
      {"a throwing handler is reported and the next one runs", "f",
       "op.then(function(v) { stdout.println('older'); }); op.then(function(v) { throw 'boom'; });", "older\n"},
  };
  for (const row& r : rows) {
    std::string program = std::string("var op = System.stat(DIR + '/") + r.path + "');\n" + r.handlers +
                          "\nstdout.println(op.then(null) === op, op.catch(null) === op, op.finally(null) === op);";
    EXPECT_EQ(run(program), std::string("true true true\n") + r.printed) << r.name;
  }
  EXPECT_NE(errors().find("boom"), std::string::npos);
}

TEST_F(AsyncProtocol, ResultsAreNotReplayedToLaterHandlers) {
  write_file("f", "abc");
  // A second request started by the first one's handler completes after it: a handler it attaches
  // to the first is never called, and the first one's handler is not called again.
  EXPECT_EQ(run("var op = System.stat(DIR + '/f');\n"
                "op.then(function(v) {\n"
                "  stdout.println('first');\n"
                "  System.stat(DIR).then(function(w) {\n"
                "    stdout.println(op.active, op);\n"
                "    op.then(function(v) { stdout.println('late'); });\n"
                "  });\n"
                "});"),
            "first\nfalse FileOperation(closed)\n");
}

TEST_F(AsyncProtocol, ObserversAreAddedAndRemovedByEventNamespaceOrFunction) {
  struct row {
    const char* removal;
    const char* printed;
  };
  const row rows[] = {
      {"", "ns2\nns1\nplain\n"},  // newest first
      {"p.off();", ""},
      {"p.off('.x');", "ns2\nplain\n"},
      {"p.off('stdout.x');", "ns2\nplain\n"},
      {"p.off(#stdout);", ""},
      {"p.off(plain);", "ns2\nns1\n"},
  };
  for (const row& r : rows) {
    std::string program = std::string(
                              "var p = System.Process.exec('/bin/sh', ['-c', 'echo']);\n"
                              "function plain(t) { stdout.println('plain'); }\n"
                              "p.on('stdout', plain);\n"
                              "p.on('stdout.x', function(t) { stdout.println('ns1'); });\n"
                              "p.on('stdout.y', function(t) { stdout.println('ns2'); });\n") +
                          r.removal;
    EXPECT_EQ(run(program), r.printed) << r.removal;
  }
}

TEST_F(AsyncProtocol, MembersCheckTheirReceiverAndTheirArguments) {
  struct row {
    const char* program;
    const char* printed;
  };
  const row rows[] = {
      {"var op = System.stat(DIR); var o = {f: op.close}; o.f();",
       "error 6: Wrong type - Object({\n\tf:null /*object of class NativeFunction */\n}), expected instance of FileOperation"},
      {"var op = System.stat(DIR); op.on('done', 5);", "error 6: Wrong type - Integer(5), expected instance of Function"},
      {"var op = System.stat(DIR); op.off(5);", "error 6: Wrong type - Integer(5), expected instance of function or string"},
      {"var op = System.stat(DIR); stdout.println(op.close() === op, op.close() === op); "
       "stdout.println(op.on('x', function() {}) === op, op.off() === op);",
       "true true\ntrue true\n"},
  };
  for (const row& r : rows) EXPECT_EQ(run(r.program), r.printed) << r.program;
}

TEST_F(AsyncProtocol, DetachedObjectsRaiseAlreadyClosedButAnswerActive) {
  const char* members[] = {"p.close()", "p.on('x', function() {})", "p.off()", "p.then(function() {})",
                           "p.catch(function() {})", "p.finally(function() {})"};
  for (const char* member : members) {
    std::string program = std::string(
                              "var p = System.Process.exec('/bin/true');\n"
                              "p.close();\n"
                              "stdout.println(p.active, p);\n") +
                          member + ";";
    EXPECT_EQ(run(program), "false Process(closed)\nerror 31: already closed") << member;
  }
}

TEST_F(AsyncProtocol, TextFormsFollowTheNative) {
  EXPECT_EQ(run("var p = System.Process.exec('/bin/sh', ['-c', 'sleep 5']); stdout.println(p); p.terminate();"
                "p.on('terminate', function(s) { stdout.println('in terminate', this); });"
                "p.then(function(s) { stdout.println('then', s); });"),
            "Process(active)\nin terminate Process(closed)\nthen 1\n");
  EXPECT_EQ(run("var m = System.watch(DIR); stdout.println(m); stdout.println(m.close() === m, m.close() === m, m);"),
            "FileMonitor(active)\ntrue true FileMonitor(closed)\n");
}

}  // namespace
}  // namespace vks::testing
