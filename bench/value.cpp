// tool::value: copying (plain and counted payloads) and hashing of the common kinds.
#include <benchmark/benchmark.h>

#include "tool/function_value.h"
#include "tool/value.h"

namespace {

using tool::value;

void copy_and_clear(benchmark::State& state, const value& v) {
  for (auto _ : state) {
    value c(v);
    benchmark::DoNotOptimize(c);
  }
}

void hash_of(benchmark::State& state, const value& v) {
  for (auto _ : state) benchmark::DoNotOptimize(v.hash());
}

value numbers(int n) {
  value a = value::make_array();
  for (int i = 0; i < n; ++i) a.push(i);
  return a;
}

value call_with_args(int n) {
  value f = value::make_function(tool::wchars(u"rgba"));
  for (int i = 0; i < n; ++i) f.set_item(value(i), value(i * 1.5));
  return f;
}

void BM_copy_int(benchmark::State& s) { copy_and_clear(s, value(42)); }
void BM_copy_float(benchmark::State& s) { copy_and_clear(s, value(4.2)); }
void BM_copy_string(benchmark::State& s) { copy_and_clear(s, value(u"a string value")); }
void BM_copy_array(benchmark::State& s) { copy_and_clear(s, numbers(4)); }
void BM_hash_int(benchmark::State& s) { hash_of(s, value(42)); }
void BM_hash_string16(benchmark::State& s) { hash_of(s, value(u"sixteen chars ab")); }
void BM_hash_array100(benchmark::State& s) { hash_of(s, numbers(100)); }
void BM_hash_function8(benchmark::State& s) { hash_of(s, call_with_args(8)); }

// The baseline: moving 16 bytes.
void BM_copy_16_bytes(benchmark::State& state) {
  struct pod {
    uint64_t a, b;
  } src{1, 2};
  for (auto _ : state) {
    benchmark::DoNotOptimize(src);
    pod c = src;
    benchmark::DoNotOptimize(c);
  }
}

BENCHMARK(BM_copy_16_bytes);
BENCHMARK(BM_copy_int);
BENCHMARK(BM_copy_float);
BENCHMARK(BM_copy_string);
BENCHMARK(BM_copy_array);
BENCHMARK(BM_hash_int);
BENCHMARK(BM_hash_string16);
BENCHMARK(BM_hash_array100);
BENCHMARK(BM_hash_function8);

}  // namespace
