// The script heap against two embeddable engines, each through its own C API: one million small
// objects with four named fields, every tenth kept, then a full collection; and interning
// 100,000 distinct names. The ratios to ours are printed at the end.
#include <benchmark/benchmark.h>
#include <duktape.h>
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vks/runtime/layouts.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace {

constexpr int object_count = 1000000;
constexpr int name_count = 100000;
const char* const field_names[4] = {"x", "y", "width", "height"};

void BM_objects_vks(benchmark::State& state) {
  vks::value keys[4];
  for (int k = 0; k < 4; ++k) keys[k] = vks::symbol_of(field_names[k]);
  for (auto _ : state) {
    vks::VM vm;
    vm.set_stress(false);
    // Room for the kept objects up front, as the other engines are given it.
    vks::value kept = vm.new_array(object_count / 10);
    vks::protector_t hold(&vm, kept);
    for (int i = 0; i < object_count; ++i) {
      vks::value o = vm.new_object(vm.object_class);
      vks::protector_t hold_o(&vm, o);
      for (int k = 0; k < 4; ++k) vks::set_property(&vm, o, keys[k], vks::int_value(i + k));
      if (i % 10 == 0) vks::array_store(kept, uint32_t(i / 10), o);
    }
    vks::gc_stats stats = vm.collect_garbage();
    benchmark::DoNotOptimize(stats.used_bytes);
    state.counters["collections"] = vm.collection_count();
    state.counters["space_MiB"] = double(stats.space_size) / (1 << 20);
  }
}

void BM_objects_lua(benchmark::State& state) {
  for (auto _ : state) {
    lua_State* L = luaL_newstate();
    lua_createtable(L, object_count / 10, 0);  // the kept objects
    int kept = 0;
    for (int i = 0; i < object_count; ++i) {
      lua_createtable(L, 0, 4);
      for (int k = 0; k < 4; ++k) {
        lua_pushinteger(L, i + k);
        lua_setfield(L, -2, field_names[k]);
      }
      if (i % 10 == 0) lua_rawseti(L, -2, ++kept);
      else lua_pop(L, 1);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    benchmark::DoNotOptimize(lua_gc(L, LUA_GCCOUNT, 0));
    lua_close(L);
  }
}

void BM_objects_duktape(benchmark::State& state) {
  for (auto _ : state) {
    duk_context* ctx = duk_create_heap_default();
    duk_push_array(ctx);
    duk_uarridx_t kept = 0;
    for (int i = 0; i < object_count; ++i) {
      duk_push_object(ctx);
      for (int k = 0; k < 4; ++k) {
        duk_push_int(ctx, i + k);
        duk_put_prop_string(ctx, -2, field_names[k]);
      }
      if (i % 10 == 0) duk_put_prop_index(ctx, -2, kept++);
      else duk_pop(ctx);
    }
    duk_gc(ctx, 0);
    duk_destroy_heap(ctx);
  }
}

// Distinct names for each run: symbols live for the process, so a run never meets old ones.
std::vector<std::string> fresh_names() {
  static int run = 0;
  ++run;
  std::vector<std::string> names;
  names.reserve(name_count);
  for (int i = 0; i < name_count; ++i)
    names.push_back("name" + std::to_string(run) + "_" + std::to_string(i));
  return names;
}

void BM_names_vks(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> names = fresh_names();
    state.ResumeTiming();
    for (const std::string& n : names)
      benchmark::DoNotOptimize(vks::symbol_of(n.c_str(), n.size()));
  }
}

void BM_names_lua(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> names = fresh_names();
    lua_State* L = luaL_newstate();
    state.ResumeTiming();
    for (const std::string& n : names) {
      lua_pushlstring(L, n.data(), n.size());
      lua_pop(L, 1);
    }
    state.PauseTiming();
    lua_close(L);
    state.ResumeTiming();
  }
}

void BM_names_duktape(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> names = fresh_names();
    duk_context* ctx = duk_create_heap_default();
    state.ResumeTiming();
    for (const std::string& n : names) {
      duk_push_lstring(ctx, n.data(), n.size());
      duk_pop(ctx);
    }
    state.PauseTiming();
    duk_destroy_heap(ctx);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_objects_vks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_objects_lua)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_objects_duktape)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_names_vks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_names_lua)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_names_duktape)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps each run's time so that the ratios can be printed after the table.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() {
    for (const char* kind : {"objects", "names"}) {
      double ours = time_of(std::string("BM_") + kind + "_vks");
      for (const char* peer : {"lua", "duktape"}) {
        double theirs = time_of(std::string("BM_") + kind + "_" + peer);
        if (ours > 0 && theirs > 0)
          std::printf("%s: ours / %s = %.2f\n", kind, peer, ours / theirs);
      }
    }
  }

 private:
  double time_of(const std::string& prefix) {
    for (auto& [name, t] : times)
      if (name.rfind(prefix, 0) == 0) return t;
    return 0;
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
