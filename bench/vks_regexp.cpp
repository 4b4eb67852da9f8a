// The regular-expression engine against PCRE2's interpreter (no JIT) over 1 MB of generated text:
// a literal search, an alternation, a class with ignore case, a global replace with groups and a
// split. Each row registers our loop, PCRE2's, and a "ratio" counter (ours over theirs, the
// fastest of alternating rounds), printed per row at the end. Goal: below 3 on every row.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/alternating_ratio.h"
#include "vks/regexp/regexp_state.h"

namespace {

using text = std::u16string;

// About 1 MB of words, commas, addresses and now and then a needle.
const text& corpus() {
  static const text t = [] {
    const char* words[] = {"the",     "quick",   "brown",   "fox",    "jumps",  "over",
                           "lazy",    "dog",     "apple",   "banana", "cherry", "running",
                           "Singing", "morning", "walking", "river",  "stone",  "light"};
    text out;
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7FFF;
    };
    while (out.size() < (1u << 20)) {
      uint32_t r = next();
      if (r % 97 == 0) {
        out += u"mary@example.com ";
      } else if (r % 1013 == 0) {
        out += u"needle ";
      } else {
        const char* w = words[r % (sizeof words / sizeof *words)];
        out.append(w, w + std::char_traits<char>::length(w));
        out += r % 7 == 0 ? u", " : u" ";
      }
    }
    return out;
  }();
  return t;
}

enum class job { count, replace, split };

struct row {
  const char* name;
  const char16_t* pattern;
  bool icase;
  job kind;
};

const row rows[] = {
    {"literal", u"needle", false, job::count},
    {"alternation", u"apple|cherry|walking", false, job::count},
    {"class_icase", u"[a-z]+ing", true, job::count},
    {"groups_replace", u"([a-z]+)@([a-z]+)\\.com", false, job::replace},
    {"split", u", *", false, job::split},
};
const char16_t* const replacement = u"$2:$1";

size_t sink = 0;  // results are summed here so that no loop is optimised away

// Our side: the match state every RegExp uses, as the String methods drive it.
template <int R>
struct ours {
  vks::regexp_state s;
  ours() {
    if (!s.compile(rows[R].pattern, rows[R].icase, true, false)) std::abort();
  }
  void draw() {
    draw_once();
    if (s.limit_hit) std::abort();  // a workload this size must fit the match limits
  }
  void draw_once() {
    const text& t = corpus();
    switch (rows[R].kind) {
      case job::count: {
        s.exec_all(t);
        sink += s.ranges.size();
        break;
      }
      case job::replace: {
        text out;
        s.input.clear();
        bool found = s.exec(t);
        uint32_t done = 0;
        while (found) {
          uint32_t start = s.range_start(0), end = s.range_end(0);
          out.append(t, done, start - done);
          out += s.expand_template(replacement);
          done = end;
          s.last_index = end == start ? end + 1 : end;
          found = s.exec(s.input);
        }
        out.append(t, done, text::npos);
        sink += out.size();
        break;
      }
      case job::split: {
        std::vector<text> pieces;
        s.exec_all(t);
        uint32_t done = 0;
        for (const vks::re_range& r : s.ranges) {
          pieces.push_back(t.substr(done, r.start - done));
          done = r.end;
        }
        pieces.push_back(t.substr(done));
        sink += pieces.size();
        break;
      }
    }
  }
};

// PCRE2's side: the same loops over pcre2_match, interpreted.
template <int R>
struct theirs {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  theirs() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    const text pattern = rows[R].pattern;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                         rows[R].icase ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
    if (!code) std::abort();
    data = pcre2_match_data_create_from_pattern(code, nullptr);
  }
  ~theirs() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  theirs(const theirs&) = delete;
  theirs& operator=(const theirs&) = delete;

  // The next match from `from`; false when there is none.
  bool next(const text& t, size_t from, PCRE2_SIZE*& v) {
    if (from > t.size()) return false;
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(t.data()), t.size(), from, 0, data,
                         nullptr);
    if (rc < 0) return false;
    v = pcre2_get_ovector_pointer(data);
    return true;
  }

  void draw() {
    const text& t = corpus();
    PCRE2_SIZE* v = nullptr;
    size_t from = 0;
    switch (rows[R].kind) {
      case job::count: {
        size_t n = 0;
        while (next(t, from, v)) {
          ++n;
          from = v[1] > v[0] ? v[1] : v[0] + 1;
        }
        sink += n;
        break;
      }
      case job::replace: {
        text out;
        size_t done = 0;
        while (next(t, from, v)) {
          out.append(t, done, v[0] - done);
          for (const char16_t* p = replacement; *p; ++p) {
            if (*p == u'$' && p[1] >= u'0' && p[1] <= u'9') {
              size_t g = size_t(*++p - u'0');
              if (v[2 * g] != PCRE2_UNSET) out.append(t, v[2 * g], v[2 * g + 1] - v[2 * g]);
            } else {
              out.push_back(*p);
            }
          }
          done = v[1];
          from = v[1] > v[0] ? v[1] : v[0] + 1;
        }
        out.append(t, done, text::npos);
        sink += out.size();
        break;
      }
      case job::split: {
        std::vector<text> pieces;
        size_t done = 0;
        while (next(t, from, v)) {
          pieces.push_back(t.substr(done, v[0] - done));
          done = v[1];
          from = v[1] > v[0] ? v[1] : v[0] + 1;
        }
        pieces.push_back(t.substr(done));
        sink += pieces.size();
        break;
      }
    }
  }
};

std::map<std::string, double>& ratios() {
  static std::map<std::string, double> m;
  return m;
}

template <int R>
bool register_row() {
  std::string name = rows[R].name;
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), [](benchmark::State& state) {
    ours<R> e;
    for (auto _ : state) e.draw();
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("pcre2/" + name).c_str(), [](benchmark::State& state) {
    theirs<R> r;
    for (auto _ : state) r.draw();
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ratio/" + name).c_str(), [name](benchmark::State& state) {
    ours<R> e;
    theirs<R> r;
    double ratio = 0;
    for (auto _ : state) ratio = bench_ratio::fastest_ratio(e, r, 2, 5);
    state.counters["ratio"] = ratio;
    ratios()[name] = ratio;
  })->Unit(benchmark::kMillisecond)->Iterations(1);
  return true;
}

template <int... R>
bool register_rows(std::integer_sequence<int, R...>) {
  return (register_row<R>() && ...);
}

const bool registered =
    register_rows(std::make_integer_sequence<int, int(sizeof rows / sizeof *rows)>());

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, ratio] : ratios())
    std::printf("%-16s ours / pcre2 = %.2f%s\n", name.c_str(), ratio, ratio < 3 ? "" : "  (goal 3)");
  return sink == 0;
}
