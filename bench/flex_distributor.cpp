// Sharing space among flexible items when every share falls below its item's minimum, so the
// items are fixed one after another at the front (a fixed table of thousands of "1*" columns
// in a narrow width). The reported complexity should stay linear in the number of items.
#include <benchmark/benchmark.h>

#include "html/layout/flex_distributor.h"

namespace {

constexpr int32_t item_minimum = 10;
constexpr int32_t one_star = 1000;

void BM_FlexFixedOneByOne(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    html::flex_distributor d(count);
    for (int k = 0; k < count; ++k) d.add(item_minimum, html::flex_distributor::no_maximum, one_star);
    benchmark::DoNotOptimize(d.distribute(count, false));
  }
  state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(BM_FlexFixedOneByOne)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();
