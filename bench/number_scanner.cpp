// The style-value number scanner against the C library's strtof on one corpus of style numbers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "html/css/number_scanner.h"

namespace {

const std::vector<std::string>& corpus() {
  static const std::vector<std::string> numbers = [] {
    const char* base[] = {"12px", "0.5em", "-1.5", "100%", "1.25rem", "3", ".75", "2e3",
                          "33.333%", "1em", "96dip", "-0.0625", "640", "1.5E-2", "18pt", "0"};
    std::vector<std::string> out;
    for (int k = 0; k < 64; ++k)
      for (const char* b : base) out.push_back(b);
    return out;
  }();
  return numbers;
}

const std::vector<std::u16string>& wide_corpus() {
  static const std::vector<std::u16string> numbers = [] {
    std::vector<std::u16string> out;
    for (const std::string& s : corpus()) out.emplace_back(s.begin(), s.end());
    return out;
  }();
  return numbers;
}

void number_scanner_parse_float(benchmark::State& state) {
  const auto& numbers = wide_corpus();
  for (auto _ : state) {
    float sum = 0;
    for (const std::u16string& s : numbers) {
      tool::wchars cursor(s.data(), s.size());
      sum += html::number_scanner::parse_float(cursor, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(numbers.size()));
}
BENCHMARK(number_scanner_parse_float);

void c_library_strtof(benchmark::State& state) {
  const auto& numbers = corpus();
  for (auto _ : state) {
    float sum = 0;
    for (const std::string& s : numbers) {
      char* end = nullptr;
      sum += std::strtof(s.c_str(), &end);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(numbers.size()));
}
BENCHMARK(c_library_strtof);

// Both readers over the corpus in each iteration; the "ratio" counter is the scanner's time over
// strtof's (the goal is at most 1.0).
void ratio_to_strtof(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const auto& wide = wide_corpus();
  const auto& narrow = corpus();
  clock::duration ours{}, theirs{};
  for (auto _ : state) {
    float sum = 0;
    auto t0 = clock::now();
    for (const std::u16string& s : wide) {
      tool::wchars cursor(s.data(), s.size());
      sum += html::number_scanner::parse_float(cursor, 0);
    }
    auto t1 = clock::now();
    for (const std::string& s : narrow) {
      char* end = nullptr;
      sum += std::strtof(s.c_str(), &end);
    }
    auto t2 = clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ratio"] = theirs.count() ? double(ours.count()) / double(theirs.count()) : 0;
}
BENCHMARK(ratio_to_strtof);

}  // namespace
