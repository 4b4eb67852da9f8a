// The script engine against Lua 5.4, Duktape and MuJS on programs kept in bench/vks/ as .vks,
// .lua and ES5 .js: recursive fib(30), a million pushes then a sum, 100,000 string appends, a
// million steps over one object's properties, method calls through a class hierarchy, one sort of
// 200,000 numbers with a comparator; then nbody, object churn, a quicksort written in each
// language, each language's own sort (with and without a comparator) ten times, and JSON.parse
// and JSON.stringify of a 2 MB document (the global DOC) against the JavaScript engines only.
// Each engine compiles a program once and is timed on running it; before timing, every engine's
// printed checksum must agree with ours. Each row runs five times, and the ratios to each peer,
// from the fastest run of each, are printed at the end; pushes and appends also run at a quarter
// of their size, and the growth factor for four times the work is printed beside them (linear
// work gives about 4).
// A last row times whole processes: `vksrun` (built beside this benchmark) running fib(30) against
// `lua5.4` running the same program, each the fastest of five alternating runs by the processor
// time of the child, start-up included (goal: at most 3 times).
// LX_BENCH_SMALL=1 runs each program once at a small size and only compares the checksums (as CI
// does), and the two processes once on fib(15); LX_BENCH_PROGRAMS=fib,props keeps only the programs named, LX_BENCH_ENGINES=lua the
// peers named.
#include <benchmark/benchmark.h>
#include <duktape.h>
#include <lua.hpp>
#include <mujs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace {

struct program {
  const char* name;
  int size;            // timed size
  int small_size;      // CI size
  bool json = false;   // reads DOC; Lua has no JSON, so it sits these out
  bool growth = false;  // also timed at a quarter of the size, for the growth factor
};
const program programs[] = {
    {"fib", 30, 15}, {"pushes", 1000000, 1000, false, true},
    {"strings", 100000, 200, false, true}, {"props", 1000000, 1000}, {"methods", 1000000, 1000},
    {"sortonce", 200000, 200},
    {"nbody", 100000, 100}, {"objects", 300000, 300}, {"sort", 100000, 200},
    // Each engine's own sort ten times: ours without and with a comparator against Lua's
    // table.sort the same way and the peers' Array.prototype.sort (which needs a numeric
    // comparator for both).
    {"sortlib", 100000, 200}, {"sortcmp", 30000, 200},
    {"jsonparse", 5, 1, true}, {"jsonstringify", 5, 1, true},
};
constexpr int growth_divisor = 4;
// Each row runs this many times; the ratios use the fastest run of each.
constexpr int repetitions = 5;
// The goal for the growth factor: four times the work in at most 4.5 times the time.
constexpr double growth_goal = 4.5;

// Whether the comma-separated list in the environment variable names `name`; true when unset.
bool listed(const char* variable, const std::string& name) {
  const char* only = std::getenv(variable);
  if (!only || !*only) return true;
  std::string list = std::string(",") + only + ",";
  return list.find("," + name + ",") != std::string::npos;
}
bool selected(const program& p) { return listed("LX_BENCH_PROGRAMS", p.name); }

// About 2 MB of records of integers, strings (some with escapes), booleans, nulls and nested
// arrays and objects, the same text for every engine.
const std::string& json_document() {
  static const std::string doc = [] {
    std::string d = "[";
    for (int i = 0; d.size() < (2u << 20); ++i) {
      if (i) d += ",";
      d += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) +
           "\",\"note\":\"tab\\tquote\\\" end\",\"active\":" + (i % 3 ? "true" : "false") +
           ",\"parent\":null,\"tags\":[\"red\",\"green\",\"blue\"],\"size\":{\"w\":" +
           std::to_string(i % 640) + ",\"h\":" + std::to_string(i % 480) + "}}";
    }
    return d + "]";
  }();
  return doc;
}
// LX_BENCH_ENGINES=vks,lua keeps only the engines named (ours is always run, for the checksums).
bool skips(const program& p, const std::string& kind) {
  return (p.json && kind == "lua") || (kind != "vks" && !listed("LX_BENCH_ENGINES", kind));
}
const char* const engines[] = {"vks", "lua", "duktape", "mujs"};

bool small_run() { return std::getenv("LX_BENCH_SMALL") != nullptr; }

std::string source_of(const char* name, const char* ext) {
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/bench/vks/" + name + "." + ext);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One engine with one program compiled; run() executes it and answers what it printed.
class engine {
 public:
  virtual ~engine() = default;
  virtual std::string run() = 0;
};

class vks_engine : public engine {
 public:
  vks_engine(const char* name, int n) {
    vks::install_compiler();
    vks::set_default_features(0);
    vm = new vks::VM;
    vks::install_interpreter(vm);
    vks::install_globals(vm);
    vm->set_prop(vm->global_namespace(), vks::symbol_of("N"), vks::int_value(n));
    {
      std::u16string doc(json_document().begin(), json_document().end());
      vm->set_prop(vm->global_namespace(), vks::symbol_of("DOC"), vm->new_string(doc.data(), doc.size()));
    }
    std::string text = source_of(name, "vks");
    vks::string_stream_sd* src = vks::string_stream_sd::from_utf8(
        reinterpret_cast<const uint8_t*>(text.data()), text.size());
    try {
      vks::auto_scope scope(vm, vm->global_namespace());
      fn.pin(vm, scope.compile_stream(src, false, 1));
    } catch (const vks::script_exception&) {
      std::fprintf(stderr, "%s.vks: %s\n", name,
                   tool::string(tool::wstring(vm->error_message().c_str()).view()).c_str());
    }
    src->close();
  }
  ~vks_engine() override {
    fn.unpin();
    vm->std_out = vks::blackhole_stream::instance();
    delete vm;
  }
  std::string run() override {
    if (!fn.is_pinned()) return "";
    out = std::make_unique<vks::string_stream>();
    vm->std_out = out.get();
    try {
      vks::call_function_from_native(vm, fn.get(), vm->global_namespace(), nullptr, 0);
    } catch (const vks::script_exception&) {
      return std::string("error: ") + tool::string(tool::wstring(vm->error_message().c_str()).view()).c_str();
    }
    return tool::string(out->to_string().view()).c_str();
  }

 private:
  vks::VM* vm = nullptr;
  std::unique_ptr<vks::string_stream> out;
  vks::pinned_value fn;
};

class lua_engine : public engine {
 public:
  lua_engine(const char* name, int n) {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushinteger(L, n);
    lua_setglobal(L, "N");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &lua_engine::print, 1);
    lua_setglobal(L, "print");
    std::string text = source_of(name, "lua");
    if (luaL_loadbuffer(L, text.data(), text.size(), name) != LUA_OK) {
      std::fprintf(stderr, "%s.lua: %s\n", name, lua_tostring(L, -1));
      lua_pop(L, 1);
      loaded = false;
    }
  }
  ~lua_engine() override { lua_close(L); }
  std::string run() override {
    if (!loaded) return "";
    printed.clear();
    lua_pushvalue(L, -1);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
      printed = std::string("error: ") + lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    return printed;
  }

 private:
  static int print(lua_State* L) {
    auto* self = static_cast<lua_engine*>(lua_touserdata(L, lua_upvalueindex(1)));
    self->printed += luaL_tolstring(L, 1, nullptr);
    self->printed += "\n";
    lua_pop(L, 1);
    return 0;
  }
  lua_State* L;
  bool loaded = true;
  std::string printed;
};

std::string* duk_output = nullptr;

class duktape_engine : public engine {
 public:
  duktape_engine(const char* name, int n) {
    ctx = duk_create_heap_default();
    duk_push_int(ctx, n);
    duk_put_global_string(ctx, "N");
    duk_push_lstring(ctx, json_document().data(), json_document().size());
    duk_put_global_string(ctx, "DOC");
    duk_push_c_function(ctx, &duktape_engine::print, 1);
    duk_put_global_string(ctx, "print");
    std::string text = source_of(name, "js");
    duk_push_string(ctx, name);
    if (duk_pcompile_lstring_filename(ctx, 0, text.data(), text.size()) != 0) {
      std::fprintf(stderr, "%s.js: %s\n", name, duk_safe_to_string(ctx, -1));
      loaded = false;
    }
  }
  ~duktape_engine() override { duk_destroy_heap(ctx); }
  std::string run() override {
    if (!loaded) return "";
    printed.clear();
    duk_output = &printed;
    duk_dup(ctx, -1);
    if (duk_pcall(ctx, 0) != 0) printed = std::string("error: ") + duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    return printed;
  }

 private:
  static duk_ret_t print(duk_context* ctx) {
    *duk_output += duk_safe_to_string(ctx, 0);
    *duk_output += "\n";
    return 0;
  }
  duk_context* ctx;
  bool loaded = true;
  std::string printed;
};

std::string* mujs_output = nullptr;

class mujs_engine : public engine {
 public:
  mujs_engine(const char* name, int n) {
    J = js_newstate(nullptr, nullptr, JS_STRICT);
    js_pushnumber(J, n);
    js_setglobal(J, "N");
    js_pushstring(J, json_document().c_str());
    js_setglobal(J, "DOC");
    js_newcfunction(J, &mujs_engine::print, "print", 1);
    js_setglobal(J, "print");
    std::string text = source_of(name, "js");
    if (js_ploadstring(J, name, text.c_str())) {
      std::fprintf(stderr, "%s.js: %s\n", name, js_trystring(J, -1, "error"));
      js_pop(J, 1);
      loaded = false;
    }
  }
  ~mujs_engine() override { js_freestate(J); }
  std::string run() override {
    if (!loaded) return "";
    printed.clear();
    mujs_output = &printed;
    js_copy(J, -1);
    js_pushundefined(J);
    if (js_pcall(J, 0)) printed = std::string("error: ") + js_trystring(J, -1, "error");
    js_pop(J, 1);
    return printed;
  }

 private:
  static void print(js_State* J) {
    *mujs_output += js_trystring(J, 1, "");
    *mujs_output += "\n";
    js_pushundefined(J);
  }
  js_State* J;
  bool loaded = true;
  std::string printed;
};

engine* make_engine(const std::string& kind, const char* name, int n) {
  if (kind == "vks") return new vks_engine(name, n);
  if (kind == "lua") return new lua_engine(name, n);
  if (kind == "duktape") return new duktape_engine(name, n);
  return new mujs_engine(name, n);
}

// Printed checksums agree when they read as the same number (engines print floats differently).
bool same_checksum(const std::string& a, const std::string& b) {
  char* end_a = nullptr;
  char* end_b = nullptr;
  double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
  if (end_a == a.c_str() || end_b == b.c_str()) return false;
  return x == y || std::fabs(x - y) <= 1e-9 * std::fabs(x);
}

// Every engine's checksum for every program against ours; false when one disagrees.
bool checksums_agree(bool small) {
  bool ok = true;
  for (const program& p : programs) {
    if (!selected(p)) continue;
    int n = small ? p.small_size : p.size;
    std::string ours;
    for (const char* kind : engines) {
      if (skips(p, kind)) continue;
      engine* e = make_engine(kind, p.name, n);
      std::string got = e->run();
      delete e;
      if (!got.empty() && got.back() == '\n') got.pop_back();
      if (std::string(kind) == "vks") ours = got;
      bool agree = same_checksum(ours, got);
      std::printf("%-8s %-8s n=%-7d %s%s\n", p.name, kind, n, got.c_str(), agree ? "" : "  <-- differs");
      ok = ok && agree;
    }
  }
  return ok;
}

// One run in a fresh engine: a program defines its globals, which a second run in the same
// machine would meet as already defined and end at once.
void run_timed(benchmark::State& state, const char* kind, const program& p, int n) {
  engine* e = make_engine(kind, p.name, n);
  std::string got;
  for (auto _ : state) got = e->run();
  delete e;
  if (got.empty() || got.rfind("error", 0) == 0)
    state.SkipWithError(("no checksum: " + got).c_str());
}

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Keyed by the registered name ("fib/vks"), without the iteration suffix.
    // The fastest repetition: on a shared machine the others mostly measure the neighbours.
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      double& t = times[r.run_name.function_name];
      t = t > 0 ? std::min(t, r.GetAdjustedCPUTime()) : r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() {
    for (const program& p : programs) {
      double ours = times[std::string(p.name) + "/vks"];
      for (const char* peer : {"lua", "duktape", "mujs"}) {
        if (skips(p, peer)) continue;
        double theirs = times[std::string(p.name) + "/" + peer];
        if (ours > 0 && theirs > 0)
          std::printf("%s: ours / %s = %.2f\n", p.name, peer, ours / theirs);
      }
      if (!p.growth) continue;
      for (const char* kind : engines) {
        double full = times[std::string(p.name) + "/" + kind];
        double quarter = times[std::string(p.name) + "_quarter/" + kind];
        bool above = std::string(kind) == "vks" && full / quarter > growth_goal;
        if (full > 0 && quarter > 0)
          std::printf("%s: growth for %dx the work, %s = %.2f%s\n", p.name, growth_divisor, kind,
                      full / quarter, above ? "  <-- above 4.5" : "");
      }
    }
  }

 private:
  std::map<std::string, double> times;
};

}  // namespace

// ---- Whole processes

extern "C" char** environ;

// Runs the command with its output into `out_path`; the child's processor seconds (user and
// system), or a negative number when it could not run or failed.
double process_seconds(const std::vector<std::string>& command, const std::string& out_path) {
  std::vector<char*> args;
  for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// vksrun and lua5.4 as whole processes on fib(n): checks that both print the same and, unless
// `small`, prints the ratio of the fastest runs. False when the answers differ.
bool whole_processes(bool small) {
  int n = small ? 15 : 30;
  std::string dir = std::string(LX_BINARY_DIR) + "/bench";
  std::string vks_file = dir + "/fib_process.vks", lua_file = dir + "/fib_process.lua";
  std::ofstream(vks_file) << "var N = " << n << ";\n" << source_of("fib", "vks");
  std::ofstream(lua_file) << "N = " << n << "\n" << source_of("fib", "lua");
  std::vector<std::string> ours{LX_VKSRUN, vks_file}, lua{"lua5.4", lua_file};
  double t_ours = 1e9, t_lua = 1e9;
  for (int k = 0; k < (small ? 1 : repetitions); ++k) {
    double a = process_seconds(ours, dir + "/fib_process_vks.out");
    double b = process_seconds(lua, dir + "/fib_process_lua.out");
    if (a < 0) {
      std::fprintf(stderr, "%s did not run fib\n", LX_VKSRUN);
      return false;
    }
    if (b < 0) {
      std::printf("whole processes: lua5.4 is not installed, the row is left out\n");
      return true;
    }
    t_ours = std::min(t_ours, a);
    t_lua = std::min(t_lua, b);
  }
  std::string a = file_text(dir + "/fib_process_vks.out"), b = file_text(dir + "/fib_process_lua.out");
  if (a != b || a.empty()) {
    std::fprintf(stderr, "whole processes: vksrun printed \"%s\", lua5.4 \"%s\"\n", a.c_str(), b.c_str());
    return false;
  }
  if (!small)
    std::printf("whole processes, fib(%d): vksrun %.0f ms, lua5.4 %.0f ms: ours / lua = %.2f (goal <= 3)\n", n,
                t_ours * 1e3, t_lua * 1e3, t_ours / t_lua);
  return true;
}

int main(int argc, char** argv) {
  bool small = small_run();
  if (!checksums_agree(small)) {
    std::fprintf(stderr, "checksums differ between engines\n");
    return 1;
  }
  if (small) return whole_processes(true) ? 0 : 1;
  for (const program& p : programs) {
    if (!selected(p)) continue;
    for (int quarter = 0; quarter <= (p.growth ? 1 : 0); ++quarter) {
      int n = quarter ? p.size / growth_divisor : p.size;
      std::string name = std::string(p.name) + (quarter ? "_quarter/" : "/");
      for (const char* kind : engines)
        if (!skips(p, kind))
          benchmark::RegisterBenchmark(
              (name + kind).c_str(),
              [kind, &p, n](benchmark::State& s) { run_timed(s, kind, p, n); })
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1)
              ->Repetitions(repetitions);
    }
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return whole_processes(false) ? 0 : 1;
}
