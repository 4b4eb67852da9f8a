// The shadow blur's cost per pixel does not grow with the radius: one 256 x 256 mask blurred at
// radii from 1 to 200, against a direct triangular-kernel sum whose cost grows with the radius.
#include <benchmark/benchmark.h>

#include <vector>

#include "gool/shadow_bitmap.h"

namespace {

tool::handle<gool::shadow_bitmap> mask() {
  tool::handle<gool::shadow_bitmap> s(
      new gool::shadow_bitmap({256, 256}, true, true, gool::expansion_params()));
  for (int y = 64; y < 192; ++y)
    for (int x = 64; x < 192; ++x) s->row(y)[x] = 0xFF000000u;
  return s;
}

void blur(benchmark::State& state) {
  int r = int(state.range(0));
  auto s = mask();
  for (auto _ : state) {
    s->blur({r, r});
    benchmark::DoNotOptimize(s->row(128)[128]);
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(blur)->Arg(1)->Arg(10)->Arg(50)->Arg(200);

// The same kernel summed directly over one line per output pixel.
void direct_rows(benchmark::State& state) {
  int r = int(state.range(0)), n = 256;
  std::vector<uint32_t> line(static_cast<size_t>(n), 0), out(static_cast<size_t>(n));
  for (int x = 64; x < 192; ++x) line[size_t(x)] = 0xFF000000u;
  for (auto _ : state) {
    for (int row = 0; row < 256; ++row)
      for (int x = 0; x < n; ++x) {
        uint64_t a = 0;
        for (int i = -r; i <= r; ++i) {
          int j = x + i < 0 ? 0 : x + i >= n ? n - 1 : x + i;
          a += uint64_t(r + 1 - (i < 0 ? -i : i)) * (line[size_t(j)] >> 24);
        }
        out[size_t(x)] = uint32_t(a / uint64_t((r + 1) * (r + 1))) << 24;
      }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(direct_rows)->Arg(1)->Arg(10)->Arg(50);

}  // namespace
