// Spell checking a 200 KB English text through the engine's checker (word breaks, conversion,
// the shared dictionary's lock) against Hunspell's spell called directly on the same words split
// at spaces. Prints the time ratio (goal: at most 1.3).
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pal/spelling.h"
#include "tool/async/spell_checker.h"
#include "tool/utf8.h"

namespace {

struct dictionary_choice {
  std::string folder, name;
  const char16_t* tag;
};

// The system's en_US when installed, else the tests' small dictionary.
dictionary_choice choose_dictionary() {
  struct stat st;
  if (::stat("/usr/share/hunspell/en_US.dic", &st) == 0) return {"/usr/share/hunspell", "en_US", u"en-US"};
  pal::spelling::add_dictionary_folder(LX_SOURCE_DIR "/tests/fixtures/spelling");
  return {LX_SOURCE_DIR "/tests/fixtures/spelling", "en_ZZ", u"en-ZZ"};
}

const dictionary_choice& dictionary() {
  static dictionary_choice d = choose_dictionary();
  return d;
}

// Words from a fixed list with a fixed seed; about one in twenty misspelled.
const std::string& text_utf8() {
  static std::string text = [] {
    static const char* words[] = {"the",  "quick", "brown", "fox",   "jumps", "over", "lazy",  "dog",
                                  "cat",  "hello", "world", "sat",   "on",    "mat",  "word",  "a"};
    static const char* wrong[] = {"teh", "qiuck", "borwn", "wrold", "jmups", "lazzy"};
    std::mt19937 rng(7);
    std::string s;
    while (s.size() < 200 * 1024) {
      s += rng() % 20 ? words[rng() % 16] : wrong[rng() % 6];
      s += ' ';
    }
    return s;
  }();
  return text;
}

void check_engine(benchmark::State& st) {
  tool::handle<tool::spell_checker> c = tool::spell_checker_factory_impl::create()->create_checker(dictionary().tag);
  if (!c) {
    st.SkipWithError("no dictionary");
    return;
  }
  tool::wstring text = tool::from_utf8(tool::chars(text_utf8().data(), text_utf8().size()));
  size_t errors = 0;
  for (auto _ : st) {
    errors = 0;
    c->check(text.view(), [&](tool::spelling_action, uint32_t, uint32_t, tool::wchars) { ++errors; });
    benchmark::DoNotOptimize(errors);
  }
  st.counters["errors"] = double(errors);
}

void check_hunspell(benchmark::State& st) {
  const dictionary_choice& d = dictionary();
  Hunspell hun((d.folder + "/" + d.name + ".aff").c_str(), (d.folder + "/" + d.name + ".dic").c_str());
  const std::string& text = text_utf8();
  size_t errors = 0;
  for (auto _ : st) {
    errors = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      if (end > start && !hun.spell(text.substr(start, end - start))) ++errors;
      start = end + 1;
    }
    benchmark::DoNotOptimize(errors);
  }
  st.counters["errors"] = double(errors);
}

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) times[r.run_name.str()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("check/engine", check_engine)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("check/hunspell", check_hunspell)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratio_reporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  if (rep.times.count("check/engine") && rep.times["check/hunspell"] > 0)
    std::printf("\ntime ratio engine / hunspell (goal <= 1.3): %.3f\n", rep.times["check/engine"] / rep.times["check/hunspell"]);
  benchmark::Shutdown();
  return 0;
}
