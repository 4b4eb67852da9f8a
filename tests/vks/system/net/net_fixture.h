// The fixture of the socket tests: the System fixture's machine with every feature, the message
// limit and the TLS roots put back after each test, and runs of a program through the vksrun
// binary.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/vks/system/system_fixture.h"
#include "tool/async/message_limit.h"
#include "tool/async/pipe_connection.h"
#include "tool/async/tls_stream.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"

namespace vks::testing {

class NetRun : public SystemRun {
 protected:
  void SetUp() override {
    install_system();
    make_machine(feature_file_io | feature_socket_io | feature_sys_info);
  }
  void TearDown() override {
    SystemRun::TearDown();
    tool::async::set_tls_trust_file(tool::chars());
    tool::async::set_message_limit(uint64_t(64) << 20);
  }

  // A pipe name of this test process, so that parallel runs do not meet.
  static std::string pipe_name(const char* what) { return std::string(what) + "-" + std::to_string(::getpid()); }
  static std::string pipe_file(const std::string& name) {
    int error = 0;
    tool::string path = tool::async::pipe_connection::pipe_path(tool::chars(name.c_str(), name.size()), &error);
    return path.c_str();
  }

  // Runs a step, then pumps until its output holds the text; all of that output.
  std::string step_until(const std::string& program, const std::string& text) {
    std::string seen = step(program);
    return seen.find(text) == std::string::npos ? seen + output_until(text) : seen;
  }

  // The variable `probe` of a program run in a namespace of its own without pumping the
  // dispatcher (0 when it raised); `hold` keeps it from the collector.
  value probe_of(const std::string& program, pinned_value& hold) {
    tool::wstring text(tool::string(program.c_str()).view());
    string_i_stream in(text.c_str(), text.length());
    in.set_name(u"probe.vks");
    try {
      CsScope scope(vm, vm->new_namespace(vm->global_namespace(), symbol_of("probing"), UNDEFINED_VALUE));
      protector_t keep(vm, scope.ns);
      value result = UNDEFINED_VALUE;
      protector_t keep_result(vm, result);
      load(&scope, &in, false, &result);
      value rec = find_property(vm, scope.ns, symbol_of("probe"));
      if (!rec) return 0;
      hold.unpin();
      hold.pin(vm, vector_item(rec, pt_value));
    } catch (const script_exception&) {
      return 0;
    }
    return hold.get();
  }

  struct vksrun_result {
    std::string out, err;
    int status = -1;
  };
  // Runs the program with vksrun and the given arguments (and --gc-stress in the stress runs).
  // The TLS layer writes its progress to the standard output, so programs that meet it print
  // to stderr.
  vksrun_result vksrun(const std::string& program, std::string args = "") {
    if (std::getenv("VKS_GC_STRESS")) args += " --gc-stress";
    std::string source = tmp.path("program.vks"), out = tmp.path("out.txt"), err = tmp.path("err.txt");
    std::ofstream(source, std::ios::binary) << program;
    std::string command = std::string(VKSRUN) + " " + args + " " + source + " >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    vksrun_result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file("out.txt");
    r.err = read_file("err.txt");
    return r;
  }
};

}  // namespace vks::testing
