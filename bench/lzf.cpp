// LZF compression and decompression against liblzf on text, JSON and binary inputs. Before timing,
// each side decodes the other's streams; after the run the time ratios (ours / liblzf) are printed.
#include <benchmark/benchmark.h>
#include <lzf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tool/lzf.h"

namespace {

using bytevec = std::vector<uint8_t>;

bytevec make_text() {
  static const char* words[] = {"the",    "archive", "holds",   "style",  "sheets", "and",
                                "scripts", "of",     "engine",  "window", "a",      "view",
                                "renders", "every",  "element", "with",   "its",    "layout"};
  std::mt19937 rng(1);
  std::string s;
  while (s.size() < (1 << 20)) {
    s += words[rng() % 18];
    s += rng() % 12 ? " " : ".\n";
  }
  return bytevec(s.begin(), s.end());
}

bytevec make_json() {
  std::mt19937 rng(2);
  std::string s = "[";
  for (int i = 0; s.size() < (1 << 20); ++i) {
    s += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(rng() % 100000) +
         "\",\"price\":" + std::to_string(rng() % 10000) + "." + std::to_string(rng() % 100) +
         ",\"tags\":[\"a" + std::to_string(rng() % 7) + "\",\"b" + std::to_string(rng() % 5) +
         "\"],\"active\":" + (rng() % 2 ? "true" : "false") + "},\n";
  }
  s += "{}]";
  return bytevec(s.begin(), s.end());
}

// Records of small integers, floats and repeated headers, with some noise: like a binary file.
bytevec make_binary() {
  std::mt19937 rng(3);
  auto r = [&] { return uint32_t(rng()); };
  bytevec v;
  while (v.size() < (1 << 20)) {
    uint32_t rec[8] = {0x52454344, uint32_t(v.size()), r() % 256, r() % 65536, 0, 0, r(), r() % 4};
    float f = float(r() % 1000) / 7.0f;
    std::memcpy(&rec[4], &f, 4);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(rec);
    v.insert(v.end(), p, p + sizeof rec);
  }
  return v;
}

struct input {
  bytevec data, ours, theirs;  // the raw bytes and each compressor's stream
};

std::map<std::string, input>& inputs() {
  static std::map<std::string, input> m = [] {
    std::map<std::string, input> r;
    r["text"].data = make_text();
    r["json"].data = make_json();
    r["binary"].data = make_binary();
    for (auto& [name, in] : r) {
      size_t cap = in.data.size() + in.data.size() / 16 + 64;
      in.ours.resize(cap);
      in.ours.resize(tool::lzf_compress(in.data.data(), uint32_t(in.data.size()), in.ours.data(),
                                        uint32_t(cap)));
      in.theirs.resize(cap);
      in.theirs.resize(::lzf_compress(in.data.data(), unsigned(in.data.size()),
                                      in.theirs.data(), unsigned(cap)));
      // Compatibility: each side decodes the other's stream to the original bytes.
      bytevec back(in.data.size());
      bool ok = tool::lzf_decompress(in.theirs.data(), uint32_t(in.theirs.size()), back.data(),
                                     uint32_t(back.size())) == back.size() &&
                back == in.data;
      std::fill(back.begin(), back.end(), 0);
      ok = ok && ::lzf_decompress(in.ours.data(), unsigned(in.ours.size()), back.data(),
                                  unsigned(back.size())) == back.size() &&
           back == in.data;
      if (in.ours.empty() || in.theirs.empty() || !ok) {
        std::fprintf(stderr, "lzf: streams of %s do not decode on the other side\n", name.c_str());
        std::exit(1);
      }
      std::printf("%-7s %8zu bytes: ours %8zu, liblzf %8zu (cross-decoded)\n", name.c_str(),
                  in.data.size(), in.ours.size(), in.theirs.size());
    }
    return r;
  }();
  return m;
}

void compress_ours(benchmark::State& st, const char* name) {
  const input& in = inputs().at(name);
  bytevec out(in.data.size() + in.data.size() / 16 + 64);
  for (auto _ : st)
    benchmark::DoNotOptimize(tool::lzf_compress(in.data.data(), uint32_t(in.data.size()),
                                                out.data(), uint32_t(out.size())));
  st.SetBytesProcessed(int64_t(st.iterations() * in.data.size()));
}

void compress_liblzf(benchmark::State& st, const char* name) {
  const input& in = inputs().at(name);
  bytevec out(in.data.size() + in.data.size() / 16 + 64);
  for (auto _ : st)
    benchmark::DoNotOptimize(::lzf_compress(in.data.data(), unsigned(in.data.size()), out.data(),
                                            unsigned(out.size())));
  st.SetBytesProcessed(int64_t(st.iterations() * in.data.size()));
}

// Both decoders expand the same stream, ours (the one archives carry).
void decompress_ours(benchmark::State& st, const char* name) {
  const input& in = inputs().at(name);
  bytevec out(in.data.size());
  for (auto _ : st) {
    benchmark::DoNotOptimize(tool::lzf_decompress(in.ours.data(), uint32_t(in.ours.size()),
                                                  out.data(), uint32_t(out.size())));
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(int64_t(st.iterations() * in.data.size()));
}

void decompress_liblzf(benchmark::State& st, const char* name) {
  const input& in = inputs().at(name);
  bytevec out(in.data.size());
  for (auto _ : st) {
    benchmark::DoNotOptimize(::lzf_decompress(in.ours.data(), unsigned(in.ours.size()),
                                              out.data(), unsigned(out.size())));
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(int64_t(st.iterations() * in.data.size()));
}

// Console output as usual, and every run's time per iteration kept for the ratio table.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the median stands for the benchmark.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration && !times.count(r.run_name.str()))
        times[r.run_name.str()] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* names[] = {"text", "json", "binary"};
  for (const char* n : names) {
    std::string s(n);
    benchmark::RegisterBenchmark(("compress/ours/" + s).c_str(), compress_ours, n);
    benchmark::RegisterBenchmark(("compress/liblzf/" + s).c_str(), compress_liblzf, n);
    benchmark::RegisterBenchmark(("decompress/ours/" + s).c_str(), decompress_ours, n);
    benchmark::RegisterBenchmark(("decompress/liblzf/" + s).c_str(), decompress_liblzf, n);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  inputs();
  ratio_reporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\ntime ratio ours / liblzf (goal for decompression: <= 1.0)\n");
  for (const char* op : {"compress", "decompress"})
    for (const char* n : names) {
      std::string a = std::string(op) + "/ours/" + n, b = std::string(op) + "/liblzf/" + n;
      if (rep.times.count(a) && rep.times.count(b) && rep.times[b] > 0)
        std::printf("  %-10s %-7s %.3f\n", op, n, rep.times[a] / rep.times[b]);
    }
  benchmark::Shutdown();
  return 0;
}
