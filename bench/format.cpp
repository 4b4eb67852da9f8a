// The formatting engine against the C library's snprintf: %d, %f and %s into a stack buffer.
#include "tool/format.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int ints[8] = {0, 7, -42, 1234, -98765, 2147483647, 31337, -1};
const double floats[8] = {0.0, 3.14159, -2.5, 1234.5678, 1e-3, 98765.4321, -0.125, 42.0};
const char* texts[8] = {"a", "hello", "formatting engine", "", "url(x)", "abc", "0123456789", "z"};

void ours_d(benchmark::State& state) {
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tool::format_to(buf, sizeof buf, "%d,%5d", ints[i & 7], ints[(i + 3) & 7]));
    benchmark::ClobberMemory();
    ++i;
  }
}

void libc_d(benchmark::State& state) {
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(snprintf(buf, sizeof buf, "%d,%5d", ints[i & 7], ints[(i + 3) & 7]));
    benchmark::ClobberMemory();
    ++i;
  }
}

void ours_f(benchmark::State& state) {
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tool::format_to(buf, sizeof buf, "%f,%.2f", floats[i & 7], floats[(i + 3) & 7]));
    benchmark::ClobberMemory();
    ++i;
  }
}

void libc_f(benchmark::State& state) {
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        snprintf(buf, sizeof buf, "%f,%.2f", floats[i & 7], floats[(i + 3) & 7]));
    benchmark::ClobberMemory();
    ++i;
  }
}

void ours_s(benchmark::State& state) {
  char buf[128];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tool::format_to(buf, sizeof buf, "url(%s) %-8s", texts[i & 7], texts[(i + 3) & 7]));
    benchmark::ClobberMemory();
    ++i;
  }
}

void libc_s(benchmark::State& state) {
  char buf[128];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        snprintf(buf, sizeof buf, "url(%s) %-8s", texts[i & 7], texts[(i + 3) & 7]));
    benchmark::ClobberMemory();
    ++i;
  }
}

BENCHMARK(ours_d);
BENCHMARK(libc_d);
BENCHMARK(ours_f);
BENCHMARK(libc_f);
BENCHMARK(ours_s);
BENCHMARK(libc_s);

}  // namespace
