// Name lookups as markup makes them: tag ids and attribute atoms of names in mixed case, against
// a standard hash map over lower-cased names (the same work without the lock).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "html/dom/attribute_names.h"
#include "html/dom/tags.h"

namespace {

const std::vector<std::string>& sample_names() {
  static const std::vector<std::string> names = {
      "div", "SPAN", "p", "Table", "tr", "td", "a", "img", "ul", "li", "input", "Button",
      "section", "header", "svg", "path", "my-widget", "option", "select", "textarea"};
  return names;
}

void tag_id_of(benchmark::State& state) {
  for (const std::string& n : sample_names()) html::tag::intern(n.c_str());
  for (auto _ : state)
    for (const std::string& n : sample_names()) benchmark::DoNotOptimize(html::tag::id_of(n.c_str()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sample_names().size()));
}
BENCHMARK(tag_id_of);

void attribute_name_to_id(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& n : sample_names()) benchmark::DoNotOptimize(html::attribute_name_to_id(n.c_str()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sample_names().size()));
}
BENCHMARK(attribute_name_to_id);

void std_unordered_map_lowered(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (const std::string& n : sample_names()) {
    std::string l = n;
    for (char& c : l) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    map.emplace(l, int(map.size()));
  }
  std::string l;
  for (auto _ : state)
    for (const std::string& n : sample_names()) {
      l = n;
      for (char& c : l) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
      benchmark::DoNotOptimize(map.find(l));
    }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sample_names().size()));
}
BENCHMARK(std_unordered_map_lowered);

}  // namespace
