// The fixture of the Storage and Index tests: a machine with file access and the global
// functions, a temporary folder for database files, and sources run in the global namespace
// (stored class names resolve from there).
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/globals/globals.h"
#include "vks/storage/storage_class.h"

namespace vks::testing {

class Storages : public ScriptRun {
 protected:
  std::string dir;

  void SetUp() override {
    char pattern[] = "/tmp/vks_storage_XXXXXX";
    dir = mkdtemp(pattern);
    install_storage();
    make_machine(feature_file_io);
  }
  void TearDown() override {
    ScriptRun::TearDown();
    std::string rm = "rm -rf " + dir;
    EXPECT_EQ(std::system(rm.c_str()), 0);
  }
  void install(VM* machine) override { install_globals(machine); }
  bool load(CsScope*, stream* in, bool, value*) override {
    CsScope global(vm, vm->global_namespace());
    load_stream(&global, in, nullptr);
    return true;
  }
  // Runs source text with `path` naming the database file, inside a function unless `wrap` is
  // false; what it printed, or that and "error N: message".
  std::string run(const std::string& text, const std::string& db = "db.dat", bool wrap = true) {
    std::string head = "var path = \"" + path(db) + "\";\n";
    return run_source(wrap ? "(function() { " + head + text + "\n})();" : head + text, options{});
  }
  std::string path(const std::string& name) { return dir + "/" + name; }
};

}  // namespace vks::testing
