// UTF-8 → UTF-16 and back on a few MB of generated text, ours against ICU's u_strFromUTF8 and
// u_strToUTF8. Three mixes: mostly-ASCII markup, mixed scripts (Latin, Cyrillic, Greek, CJK,
// emoji), and CJK-heavy text. Both sides convert into buffers allocated once.
#include "tool/utf8.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#if __has_include(<unicode/ustring.h>)
#include <unicode/ustring.h>
#define HAVE_ICU 1
#endif

namespace {

enum mix { markup, mixed, cjk };

// Words drawn from weighted ranges, separated by spaces and now and then markup.
std::string generate(mix m, size_t bytes) {
  struct range { uint32_t lo, hi; int weight[3]; };
  const range ranges[] = {
      {'a', 'z', {90, 40, 10}},         {0xE0, 0xFF, {4, 10, 2}},      {0x430, 0x44F, {2, 20, 2}},
      {0x3B1, 0x3C9, {1, 8, 1}},        {0x4E00, 0x9FFF, {2, 15, 75}}, {0x1F600, 0x1F64F, {1, 7, 10}},
  };
  int total = 0;
  for (const range& r : ranges) total += r.weight[m];
  std::mt19937 rng(42);
  std::string out;
  out.reserve(bytes + 64);
  while (out.size() < bytes) {
    if (rng() % 20 == 0) out += "<p class=\"x\">";
    int pick = int(rng() % unsigned(total));
    const range* r = ranges;
    while (pick >= r->weight[m]) pick -= r++->weight[m];
    for (unsigned len = 2 + rng() % 7; len--;) {
      tool::byte b[4];
      uint32_t cp = r->lo + rng() % (r->hi - r->lo + 1);
      out.append(reinterpret_cast<char*>(b), tool::encode_utf8(cp, b));
    }
    out += ' ';
  }
  return out;
}

constexpr size_t text_bytes = 4 << 20;

struct corpus {
  std::string utf8;
  std::vector<char16_t> utf16;
  explicit corpus(mix m) : utf8(generate(m, text_bytes)), utf16(utf8.size()) {
    auto r = tool::utf8_to_utf16(tool::bytes(reinterpret_cast<const tool::byte*>(utf8.data()), utf8.size()),
                                 utf16.data());
    utf16.resize(r.units);
  }
};

const corpus& get(mix m) {
  static const corpus all[] = {corpus(markup), corpus(mixed), corpus(cjk)};
  return all[m];
}

void ours_from_utf8(benchmark::State& state) {
  const corpus& c = get(mix(state.range(0)));
  std::vector<char16_t> out(c.utf8.size());
  tool::bytes in(reinterpret_cast<const tool::byte*>(c.utf8.data()), c.utf8.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(tool::utf8_to_utf16(in, out.data()).units);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.utf8.size()));
}

void ours_to_utf8(benchmark::State& state) {
  const corpus& c = get(mix(state.range(0)));
  std::vector<tool::byte> out(c.utf16.size() * 3);
  tool::wchars in(c.utf16.data(), c.utf16.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(tool::utf16_to_utf8(in, out.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.utf8.size()));
}

// The string-returning calls, allocation included.
void ours_from_utf8_string(benchmark::State& state) {
  const corpus& c = get(mix(state.range(0)));
  tool::chars in(c.utf8.data(), c.utf8.size());
  for (auto _ : state) benchmark::DoNotOptimize(tool::from_utf8(in).length());
  state.SetBytesProcessed(int64_t(state.iterations() * c.utf8.size()));
}

void ours_to_utf8_string(benchmark::State& state) {
  const corpus& c = get(mix(state.range(0)));
  tool::wchars in(c.utf16.data(), c.utf16.size());
  for (auto _ : state) benchmark::DoNotOptimize(tool::to_utf8(in).length());
  state.SetBytesProcessed(int64_t(state.iterations() * c.utf8.size()));
}

#ifdef HAVE_ICU
void icu_from_utf8(benchmark::State& state) {
  const corpus& c = get(mix(state.range(0)));
  std::vector<UChar> out(c.utf8.size());
  for (auto _ : state) {
    int32_t n = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), int32_t(out.size()), &n, c.utf8.data(), int32_t(c.utf8.size()), &err);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.utf8.size()));
}

void icu_to_utf8(benchmark::State& state) {
  const corpus& c = get(mix(state.range(0)));
  std::vector<char> out(c.utf16.size() * 3);
  for (auto _ : state) {
    int32_t n = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &n, c.utf16.data(), int32_t(c.utf16.size()), &err);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.utf8.size()));
}

BENCHMARK(icu_from_utf8)->DenseRange(markup, cjk)->Unit(benchmark::kMicrosecond);
BENCHMARK(icu_to_utf8)->DenseRange(markup, cjk)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(ours_from_utf8)->DenseRange(markup, cjk)->Unit(benchmark::kMicrosecond);
BENCHMARK(ours_to_utf8)->DenseRange(markup, cjk)->Unit(benchmark::kMicrosecond);
BENCHMARK(ours_from_utf8_string)->DenseRange(markup, cjk)->Unit(benchmark::kMicrosecond);
BENCHMARK(ours_to_utf8_string)->DenseRange(markup, cjk)->Unit(benchmark::kMicrosecond);

}  // namespace
