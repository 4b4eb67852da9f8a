// Processes from script: Process with its events, status and handler chain, sending, terminating
// and closing; and System.exec, which only starts a program, passing every argument whole.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/vks/system/system_fixture.h"

namespace vks::testing {
namespace {

using Processes = SystemRun;

// Prints every event and the handlers' results of the Process in `p`.
const std::string trace =
    "function trace(p) {\n"
    "  p.on('stdout', function(t) { stdout.print('stdout ' + t); });\n"
    "  p.on('stderr', function(t) { stdout.print('stderr ' + t); });\n"
    "  p.on('terminate', function(s) { stdout.println('terminate', s, this.status, this.running); });\n"
    "  p.then(function(s) { stdout.println('then', s); }, function(s) { stdout.println('catch', s); });\n"
    "  return p;\n"
    "}\n";

TEST_F(Processes, EventsThenTheChainThenDetached) {
  EXPECT_EQ(run(trace +
                "var p = trace(System.Process.exec('/bin/sh', ['-c', 'echo hi; exit 3']));\n"
                "stdout.println(p, p.running, p.status);\n"
                "p.on('terminate', function(s) {\n"
                "  System.stat(DIR).then(function(v) {\n"
                "    stdout.println('after', p.running, p.status, p);\n"
                "    try { p.then(function() {}); } catch (e) { stdout.println(e.message); }\n"
                "    try { p.send('x'); } catch (e) { stdout.println(e.message); }\n"
                "  });\n"
                "});"),
            "Process(active) true 0\nstdout hi\nterminate 3 3 true\nthen 3\n"
            "after false undefined Process(closed)\nalready closed\ninactive process\n");
}

TEST_F(Processes, ArgumentsAndModes) {
  // Prints whether the shell leads a session of its own (fields 1 and 6 of its stat line).
  write_file("session.sh", "#!/bin/sh\nset -- $(cat /proc/$$/stat); [ \"$1\" = \"$6\" ] && echo own || echo shared\n");
  ::chmod(tmp.path("session.sh").c_str(), 0755);
  struct row {
    const char* program;
    const char* printed;
  };
  const row rows[] = {
      {"trace(System.Process.exec(DIR + '/session.sh', [], #detached));", "stdout own\nterminate 0 0 true\nthen 0\n"},
      // A symbol right after the path lands in the array slot: ignored, the child is attached.
      {"trace(System.Process.exec(DIR + '/session.sh', #detached));", "stdout shared\nterminate 0 0 true\nthen 0\n"},
      {"trace(System.Process.exec(DIR + '/session.sh', [], #other));", "stdout shared\nterminate 0 0 true\nthen 0\n"},
      {"System.Process.exec('/bin/echo', ['a', 5]);", "error 6: Wrong type - Integer(5), expected instance of string only"},
      {"stdout.println(System.Process.exec('/nonexistent/program'));", "null\n"},
      {"trace(System.Process.exec('/bin/sh', ['-c', 'echo oops >&2; kill -SEGV $$']));",
       "stderr oops\nterminate 139 139 true\nthen 139\n"},
  };
  for (const row& r : rows) EXPECT_EQ(run(trace + r.program), r.printed) << r.program;
}

TEST_F(Processes, SendWritesToTheChildOneWriteAtATime) {
  EXPECT_EQ(run(trace +
                "var p = trace(System.Process.exec('/bin/sh', ['-c', 'read a; echo \"got $a\"; read b; echo \"got $b\"; sleep 5']));\n"
                "p.on('stdin', function(status) { stdout.println('stdin', status); });\n"
                "p.on('stdout', function(t) {\n"
                "  if (t == 'got first\\n') this.send('second\\n'); else this.terminate();\n"
                "});\n"
                "p.send('first\\n');\n"
                "try { p.send('again'); } catch (e) { stdout.println(e.message); }\n"
                "try { System.Process.exec('/bin/true').send(''); } catch (e) { stdout.println(e.message); }\n"
                "try { System.Process.exec('/bin/true').send(42); } catch (e) { stdout.println(e.message); }"),
            "previous send is pending\nsend failure\nsend failure\nstdin 0\nstdout got first\nstdin 0\n"
            "stdout got second\nterminate 1 1 true\nthen 1\n");
}

TEST_F(Processes, CatEchoesWhatWasSent) {
  EXPECT_EQ(run(trace +
                "var p = trace(System.Process.exec('/bin/cat'));\n"
                "p.on('stdout', function(t) { this.terminate(); });\n"
                "p.send('zw\u00f6lf \u20ac\n');"),
            "stdout zw\u00f6lf \u20ac\nterminate 1 1 true\nthen 1\n");
}

TEST_F(Processes, CloseStopsWaitingAndLeavesTheChildRunning) {
  write_file("go", "");
  std::string program = trace +
                        "var p = trace(System.Process.exec('/bin/sh', ['-c', "
                        "'while [ -e " + tmp.path("go") + " ]; do sleep 0.05; done; echo > " + tmp.path("ended") + "']));\n"
                        "stdout.println(p.close() === p, p.running);";
  EXPECT_EQ(run(program), "terminate 0 0 true\nthen 0\ntrue false\n");
  // Still running: it ends once told to, and is reaped.
  ::unlink(tmp.path("go").c_str());
  for (int i = 0; i < 400 && !std::ifstream(tmp.path("ended")).good(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::ifstream(tmp.path("ended")).good());
}

TEST_F(Processes, ExecPassesEveryArgumentWhole) {
  EXPECT_EQ(run("stdout.println(System.exec('/bin/sh', '-c', 'cd \"$0\" && printf \"%s|\" \"$@\" > out', DIR, 'a b', '\"q\"'));\n"
                "stdout.println(System.exec('/nonexistent/program'), System.exec('sh', '-c', 'true'));"),
            "0\n2 2\n");
  EXPECT_EQ(run("System.exec('/bin/sh', '-c', 5);"), "error 6: Wrong type - Integer(5), expected instance of string only");
  EXPECT_EQ(run("System.exec('/bin/sh', ['-c']);"),
            "error 6: Wrong type - Array([\"-c\"]), expected instance of string only");
  std::string written;
  for (int i = 0; i < 400 && written.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    written = read_file("out");
  }
  EXPECT_EQ(written, "a b|\"q\"|");
}

}  // namespace
}  // namespace vks::testing
