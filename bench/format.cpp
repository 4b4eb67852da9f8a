// The formatting engine against the C library's snprintf: %d, %f and %s into a stack buffer.
#include "tool/format.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int ints[8] = {0, 7, -42, 1234, -98765, 2147483647, 31337, -1};
const double floats[8] = {0.0, 3.14159, -2.5, 1234.5678, 1e-3, 98765.4321, -0.125, 42.0};
const char* texts[8] = {"a", "hello", "formatting engine", "", "url(x)", "abc", "0123456789", "z"};

// Runs one formatting call per iteration, cycling through the sample values.
template <typename F>
void measure(benchmark::State& state, F format) {
  char buf[128];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(buf, sizeof buf, i & 7, (i + 3) & 7));
    benchmark::ClobberMemory();
    ++i;
  }
}

void ours_d(benchmark::State& state) {
  measure(state, [](char* b, size_t n, size_t i, size_t j) {
    return tool::format_to(b, n, "%d,%5d", ints[i], ints[j]);
  });
}
void libc_d(benchmark::State& state) {
  measure(state, [](char* b, size_t n, size_t i, size_t j) {
    return snprintf(b, n, "%d,%5d", ints[i], ints[j]);
  });
}
void ours_f(benchmark::State& state) {
  measure(state, [](char* b, size_t n, size_t i, size_t j) {
    return tool::format_to(b, n, "%f,%.2f", floats[i], floats[j]);
  });
}
void libc_f(benchmark::State& state) {
  measure(state, [](char* b, size_t n, size_t i, size_t j) {
    return snprintf(b, n, "%f,%.2f", floats[i], floats[j]);
  });
}
void ours_s(benchmark::State& state) {
  measure(state, [](char* b, size_t n, size_t i, size_t j) {
    return tool::format_to(b, n, "url(%s) %-8s", texts[i], texts[j]);
  });
}
void libc_s(benchmark::State& state) {
  measure(state, [](char* b, size_t n, size_t i, size_t j) {
    return snprintf(b, n, "url(%s) %-8s", texts[i], texts[j]);
  });
}

BENCHMARK(ours_d);
BENCHMARK(libc_d);
BENCHMARK(ours_f);
BENCHMARK(libc_f);
BENCHMARK(ours_s);
BENCHMARK(libc_s);

}  // namespace
