// The fixture of the System tests: a machine with the globals and System (file I/O and system
// information allowed unless a test makes another), a scratch folder the script sees as DIR, and
// runs that pump the thread's dispatcher until the asynchronous objects are done.
#pragma once

#include <chrono>
#include <fstream>
#include <string>

#include "tests/tool/async/scratch_folder.h"
#include "tests/vks/support/run_script.h"
#include "tool/async/dispatch.h"
#include "vks/globals/globals.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/system/system_namespace.h"

namespace vks::testing {

class SystemRun : public ScriptRun {
 protected:
  void SetUp() override {
    install_system();
    make_machine(feature_file_io | feature_sys_info);
  }
  void TearDown() override {
    kept.unpin();
    ScriptRun::TearDown();
    tool::async::dispatch::end_thread();
  }
  void install(VM* machine) override { install_globals(machine); }

  // Runs the program with `var DIR` naming the scratch folder, then pumps until nothing is left
  // to deliver (at most 20 s); what it printed, or the error it raised after that.
  std::string run(const std::string& program) {
    options o;
    o.pump = false;
    std::string shown = run_source("var DIR = \"" + tmp.path() + "\";\n" + program, o);
    settle();
    return shown + printed();
  }
  // Runs the program in one namespace kept for the test (its variables stay for later steps),
  // with DIR defined once; pumps only what is ready now. What it printed, or the error.
  std::string step(const std::string& program) {
    if (!kept.is_pinned() || kept.vm() != vm) {
      kept.unpin();
      value ns = vm->new_namespace(vm->global_namespace(), symbol_of("steps"), UNDEFINED_VALUE);
      protector_t hold(vm, ns);
      value dir = vm->new_string_cstr(tmp.path().c_str());
      vm->set_prop(ns, symbol_of("DIR"), dir);
      kept.pin(vm, ns);
    }
    tool::wstring text(tool::string(program.c_str()).view());
    string_i_stream in(text.c_str(), text.length());
    in.set_name(u"step.vks");
    printed();
    try {
      CsScope scope(vm, kept.get());
      protector_t hold(vm, scope.ns);
      value result = UNDEFINED_VALUE;
      protector_t hold_result(vm, result);
      load(&scope, &in, false, &result);
    } catch (const script_exception& e) {
      return printed() + error_text(e);
    }
    tool::async::dispatch::current(true)->pump();
    return printed();
  }
  // Pumps until the output printed since the last look contains the text (at most 20 s); all of
  // that output.
  std::string output_until(const std::string& text) {
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    tool::async::dispatch* d = tool::async::dispatch::current(true);
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      d->pump();
      seen += printed();
      d->wait(20);
    }
    return seen + printed();
  }
  // Pumps the thread's dispatcher until it has no work, sleeping while it waits.
  void settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    tool::async::dispatch* d = tool::async::dispatch::current(true);
    while (d->pump() && std::chrono::steady_clock::now() < deadline) d->wait(50);
  }
  void write_file(const std::string& name, const std::string& content) {
    std::ofstream(tmp.path(name), std::ios::binary) << content;
  }
  std::string read_file(const std::string& name) {
    std::ifstream in(tmp.path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  test::scratch_folder tmp;
  pinned_value kept;
};

}  // namespace vks::testing
