// Bytes as cells and spans recorded into a grid track list (extreme measures included), sized at
// several lengths and modes: no crash or sanitizer report, and the answer always agrees with the
// gaps and sizes read back.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "html/layout/grid/grid_track_list.h"

namespace {

struct reader {
  const uint8_t* data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // Mostly small pixel values, sometimes the extremes.
  int value() {
    uint8_t b = byte();
    switch (b) {
      case 255: return INT_MAX;
      case 254: return INT_MIN;
      case 253: return html::grid_zero_max;
      default: return int(b) * 4 - 200;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reader in{data, size};
  html::grid_track_list list;
  for (int step = 0; step < 48 && in.more(); ++step) {
    uint8_t op = in.byte();
    int first = in.byte() % 40;
    html::grid_measure m{in.value(), in.value(), (op & 2) ? in.value() : 0, in.value()};
    html::grid_gap before{in.value(), (op & 4) ? 1000 : 0};
    html::grid_gap after{in.value(), (op & 8) ? 500 : 0};
    if (op & 1)
      list.add_spanning_cell(first, first + in.byte() % 6, m, before, after);
    else
      list.add_cell(first, m, before, after);
    if (op & 16) list.reset();
  }
  for (int length : {0, 317, 5000}) {
    for (int mode : {1, 2, 3}) {
      int answer = html::solve_grid_tracks(list, length, mode);
      // Where the tracks end: every solved gap and size (a remainder given to the last
      // flexible track moves no position, so positions alone do not say).
      long long end = 0;
      for (int i = 0; i < list.entry_count(); ++i) end += (long long)list.at(i).gap_size + list.at(i).size;
      long long free = (long long)length - end;
      long long expected = mode == 3 ? free : mode == 2 ? free / 2 : 0;
      if (expected > INT_MAX) expected = INT_MAX;
      if (expected < INT_MIN) expected = INT_MIN;
      if (answer != expected) std::abort();
    }
  }
  return 0;
}
