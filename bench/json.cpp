// The extended JSON reader and printer against RapidJSON and nlohmann-json on the same generated
// documents (records, numbers, strings with escapes and non-ASCII text). Ours reads UTF-16, the
// peers UTF-8; conversions happen before timing. At exit the time ratios ours / peer are printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "tool/utf8.h"
#include "tool/xjson.h"

namespace {

// Deterministic pseudo-random numbers.
struct rng {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 11);
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

const char* const words[] = {"alpha", "beta", "Zürich", "naïve", "中文字符", "emoji 😀", "tab\there",
                             "quote \"q\"", "back\\slash", "line\nbreak", "ctl\x01", "plain"};

std::string escaped(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 32) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

std::string number(rng& r) {
  char buf[40];
  switch (r.below(4)) {
    case 0: std::snprintf(buf, sizeof buf, "%d", int(r.next()) - (1 << 30)); break;
    case 1: std::snprintf(buf, sizeof buf, "%u", r.below(1000)); break;
    case 2: std::snprintf(buf, sizeof buf, "%.6f", (r.next() % 2000000) / 1000.0 - 1000); break;
    default: std::snprintf(buf, sizeof buf, "%.4e", r.next() * 1.0e-3); break;
  }
  return buf;
}

std::string make_records() {
  rng r;
  std::string out = "[";
  for (int i = 0; i < 2000; ++i) {
    if (i) out += ",";
    std::string name = std::string(words[r.below(12)]) + " " + std::to_string(i);
    out += "{\"id\":" + std::to_string(i) + ",\"name\":" + escaped(name) +
           ",\"email\":\"user" + std::to_string(r.below(100000)) + "@example.org\"" +
           ",\"score\":" + number(r) + ",\"active\":" + (r.below(2) ? "true" : "false") +
           ",\"tags\":[" + escaped(words[r.below(12)]) + "," + escaped(words[r.below(12)]) + "]" +
           ",\"address\":{\"city\":" + escaped(words[r.below(12)]) + ",\"zip\":\"" +
           std::to_string(10000 + r.below(90000)) + "\"},\"parent\":null}";
  }
  return out + "]";
}

std::string make_numbers() {
  rng r;
  std::string out = "[";
  for (int i = 0; i < 40000; ++i) {
    if (i) out += ",";
    out += number(r);
  }
  return out + "]";
}

std::string make_strings() {
  rng r;
  std::string out = "[";
  for (int i = 0; i < 8000; ++i) {
    if (i) out += ",";
    std::string s;
    for (int k = 0, n = 1 + int(r.below(4)); k < n; ++k) s += std::string(words[r.below(12)]) + " ";
    out += escaped(s);
  }
  return out + "]";
}

struct document {
  std::string utf8;
  std::u16string utf16;
  explicit document(std::string text) : utf8(std::move(text)) {
    tool::wstring w = tool::from_utf8(tool::chars(utf8.data(), utf8.size()));
    utf16.assign(w.c_str(), w.length());
  }
};

const document& doc(int which) {
  static const document records(make_records());
  static const document numbers(make_numbers());
  static const document strings(make_strings());
  return which == 0 ? records : which == 1 ? numbers : strings;
}
const char* const doc_names[] = {"records", "numbers", "strings"};

// Nanoseconds per iteration of each benchmark; the ratios are printed at exit.
struct ratio_table {
  std::map<std::string, double> ns;
  ~ratio_table() {
    for (const char* op : {"parse", "print"})
      for (const char* d : doc_names) {
        std::string key = std::string(op) + "/" + d;
        auto ours = ns.find(key + "/ours");
        if (ours == ns.end()) continue;
        for (const char* peer : {"rapidjson", "nlohmann"}) {
          auto p = ns.find(key + "/" + peer);
          if (p != ns.end())
            std::printf("ratio %s ours/%s = %.2f\n", key.c_str(), peer, ours->second / p->second);
        }
      }
  }
} ratios;

struct timer {
  benchmark::State& state;
  std::string key;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  ~timer() {
    if (!state.iterations()) return;
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                    .count();
    ratios.ns[key] = ns / double(state.iterations());
  }
};

std::string key(const char* op, int which, const char* who) {
  return std::string(op) + "/" + doc_names[which] + "/" + who;
}

void parse_ours(benchmark::State& state, int which) {
  const document& d = doc(which);
  timer t{state, key("parse", which, "ours")};
  for (auto _ : state) {
    tool::wchars text(d.utf16.data(), d.utf16.size());
    tool::value v = tool::xjson::parse(text);
    benchmark::DoNotOptimize(v);
  }
}

void parse_rapidjson(benchmark::State& state, int which) {
  const document& d = doc(which);
  timer t{state, key("parse", which, "rapidjson")};
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(d.utf8.data(), d.utf8.size());
    benchmark::DoNotOptimize(doc);
  }
}

void parse_nlohmann(benchmark::State& state, int which) {
  const document& d = doc(which);
  timer t{state, key("parse", which, "nlohmann")};
  for (auto _ : state) {
    auto j = nlohmann::json::parse(d.utf8);
    benchmark::DoNotOptimize(j);
  }
}

void print_ours(benchmark::State& state, int which) {
  const document& d = doc(which);
  tool::wchars text(d.utf16.data(), d.utf16.size());
  tool::value v = tool::xjson::parse(text);
  timer t{state, key("print", which, "ours")};
  for (auto _ : state) {
    tool::wstring out = tool::xjson::print(v, tool::xjson::mode_json);
    benchmark::DoNotOptimize(out);
  }
}

void print_rapidjson(benchmark::State& state, int which) {
  const document& d = doc(which);
  rapidjson::Document doc;
  doc.Parse(d.utf8.data(), d.utf8.size());
  timer t{state, key("print", which, "rapidjson")};
  for (auto _ : state) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    doc.Accept(w);
    benchmark::DoNotOptimize(buf.GetString());
  }
}

void print_nlohmann(benchmark::State& state, int which) {
  const document& d = doc(which);
  auto j = nlohmann::json::parse(d.utf8);
  timer t{state, key("print", which, "nlohmann")};
  for (auto _ : state) {
    std::string out = j.dump();
    benchmark::DoNotOptimize(out);
  }
}

#define JSON_BENCH(fn)                  \
  BENCHMARK_CAPTURE(fn, records, 0);    \
  BENCHMARK_CAPTURE(fn, numbers, 1);    \
  BENCHMARK_CAPTURE(fn, strings, 2)

JSON_BENCH(parse_ours);
JSON_BENCH(parse_rapidjson);
JSON_BENCH(parse_nlohmann);
JSON_BENCH(print_ours);
JSON_BENCH(print_rapidjson);
JSON_BENCH(print_nlohmann);

}  // namespace
