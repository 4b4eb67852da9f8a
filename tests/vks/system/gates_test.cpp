// The feature gates of System: each gated function refuses before it reads its arguments, with
// its gate's name; the other members answer in every machine.
#include "tests/vks/system/system_fixture.h"

namespace vks::testing {
namespace {

using Gates = SystemRun;

struct gated {
  const char* call;  // with arguments of the wrong kind
  const char* gate;
};

const gated gated_functions[] = {
    {"System.scanFiles(1)", "FILE IO"},     {"System.dir(1)", "FILE IO"},
    {"System.watch(1)", "FILE IO"},         {"System.unlink(1)", "FILE IO"},
    {"System.rmdir(1)", "FILE IO"},         {"System.mkdir(1)", "FILE IO"},
    {"System.rename(1)", "FILE IO"},        {"System.copyFile(1)", "FILE IO"},
    {"System.stat(1)", "FILE IO"},          {"System.chmod(1)", "FILE IO"},
    {"System.utimes(1)", "FILE IO"},        {"System.md5(1)", "FILE IO"},
    {"System.sync.unlink(1)", "FILE IO"},   {"System.sync.rmdir(1)", "FILE IO"},
    {"System.sync.mkdir(1)", "FILE IO"},    {"System.sync.rename(1)", "FILE IO"},
    {"System.sync.copyFile(1)", "FILE IO"}, {"System.sync.stat(1)", "FILE IO"},
    {"System.sync.chmod(1)", "FILE IO"},    {"System.sync.utimes(1)", "FILE IO"},
    {"System.sync.md5(1)", "FILE IO"},      {"System.Process.exec(1)", "FILE IO"},
    {"System.home(1)", "SYS INFO"},         {"System.path(1)", "SYS INFO"},
    {"System.exec(1)", "SYS INFO"},         {"System.parameters(1)", "SYSINFO"},
};

TEST_F(Gates, EveryGatedFunctionRefusesBeforeReadingItsArguments) {
  vm->features = 0;
  for (const gated& g : gated_functions)
    EXPECT_EQ(run(g.call), std::string("error 29: operation ") + g.gate + " is not available") << g.call;
}

TEST_F(Gates, EachGateHasItsOwnFlag) {
  struct row {
    uint32_t features;
    const char* call;
    const char* printed;
  };
  const row rows[] = {
      {feature_file_io, "System.home()", "error 29: operation SYS INFO is not available"},
      {feature_file_io, "System.parameters(#get, 'desktop.wallpaper')", "error 29: operation SYSINFO is not available"},
      {feature_file_io, "stdout.println(System.sync.stat(DIR) !== null)", "true\n"},
      {feature_sys_info, "System.sync.stat(DIR)", "error 29: operation FILE IO is not available"},
      {feature_sys_info, "stdout.println(System.home().length > 0)", "true\n"},
  };
  for (const row& r : rows) {
    vm->features = r.features;
    EXPECT_EQ(run(r.call), r.printed) << r.call;
  }
}

TEST_F(Gates, UngatedMembersAnswerWithoutFlags) {
  vm->features = 0;
  EXPECT_EQ(run("stdout.println(System.EOL === '\\r\\n', System.IS_READONLY, System.IS_DIR, System.IS_HIDDEN,"
                " System.IS_SYSTEM, System.MOBILE_OS, System.DESKTOP_OS, typeof System.ticks,"
                " System.sync.md5 === System.md5);"),
            "true 1 2 4 8 false true integer true\n");
}

}  // namespace
}  // namespace vks::testing
