// Ratio of two drawing loops by processor time: the fastest of alternating rounds of each, so
// other work on a busy machine only ever adds time and never decides the ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace bench_ratio {

// The thread's processor time: other work on a busy machine does not count.
inline double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Time of `rounds` draws after one warming draw (caches filled).
template <typename S>
double seconds_for(S& s, int rounds) {
  s.draw();
  const double t0 = cpu_seconds();
  for (int i = 0; i < rounds; ++i) s.draw();
  return cpu_seconds() - t0;
}

// Engine time over reference time, each the fastest of `tries` alternating rounds.
template <typename E, typename R>
double fastest_ratio(E& engine, R& reference, int rounds, int tries = 7) {
  double te = 1e9, tr = 1e9;
  for (int k = 0; k < tries; ++k) {
    te = std::min(te, seconds_for(engine, rounds));
    tr = std::min(tr, seconds_for(reference, rounds));
  }
  return te / tr;
}

// Registers the engine's draw loop, the reference's, and a "ratio" counter of the two, each the
// fastest of alternating rounds of `rounds` draws. Answers true so a file can call it at start-up.
template <typename E, typename R>
bool register_pair(const char* engine_name, const char* reference_name, int rounds, benchmark::TimeUnit unit,
                   const char* ratio_name = "BM_ratio") {
  benchmark::RegisterBenchmark(engine_name, [](benchmark::State& state) {
    E e;
    for (auto _ : state) e.draw();
  })->Unit(unit);
  benchmark::RegisterBenchmark(reference_name, [](benchmark::State& state) {
    R r;
    for (auto _ : state) r.draw();
  })->Unit(unit);
  benchmark::RegisterBenchmark(ratio_name, [rounds](benchmark::State& state) {
    E e;
    R r;
    double ratio = 0;
    for (auto _ : state) ratio = fastest_ratio(e, r, rounds);
    state.counters["ratio"] = ratio;
  })->Unit(benchmark::kMillisecond)->Iterations(3);
  return true;
}

}  // namespace bench_ratio
