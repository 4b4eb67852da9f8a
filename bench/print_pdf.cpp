// A generated document of about 200 A4 pages printed to a PDF file: through a pager on a fake
// printer that writes its job to a file, against headless Chromium printing the same HTML file
// with --print-to-pdf. Both are timed by the wall clock from the document's load to the finished
// file; Chromium's time includes its start-up, so it is also shown less the time it takes to print
// a one-line page. BM_ratio prints ours over Chromium's (goal: at most 1) and both page counts.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "html/behaviors/frame_makers.h"
#include "html/behaviors/pager_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/offscreen_view.h"
#include "mswin/print_view.h"
#include "pal/print/printers.h"
#include "tool/url.h"

namespace {

// ---- The document

// Sections of a heading and paragraphs of words from a fixed list, the same on every run.
std::string generated_document(int sections) {
  static const char* const words[] = {"alpha", "beta",  "gamma", "delta",   "epsilon", "zeta",    "eta",
                                      "theta", "iota",  "kappa", "lambda",  "mu",      "nu",      "xi",
                                      "omicron", "pi",  "rho",   "sigma",   "tau",     "upsilon", "phi",
                                      "chi",   "psi",   "omega"};
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 24; };
  std::string out =
      "<html><head><title>Generated report</title><style>@page { size: A4; margin: 0 }"
      " body { font: 12pt 'DejaVu Serif'; margin: 0 } h2 { font-size: 16pt }</style></head><body>\n";
  for (int s = 1; s <= sections; ++s) {
    out += "<h2>Section " + std::to_string(s) + "</h2>\n";
    for (int p = 0; p < 8; ++p) {
      out += "<p>";
      for (int w = 0; w < 90; ++w) out += std::string(w ? " " : "") + words[next()];
      out += "</p>\n";
    }
  }
  return out + "</body></html>\n";
}

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string temporary_folder() {
  char folder[] = "/tmp/print-pdf-bench-XXXXXX";
  return mkdtemp(folder) ? std::string(folder) : std::string();
}

int pdf_pages(const std::string& file) {
  std::string out;
  if (FILE* p = popen(("pdfinfo '" + file + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  int pages = 0;
  const size_t at = out.find("Pages:");
  return at != std::string::npos && std::sscanf(out.c_str() + at, "Pages: %d", &pages) == 1 ? pages : 0;
}

// ---- Chromium

// Runs chromium printing the file; false when it could not run or wrote nothing.
bool chromium_print(const std::string& html_file, const std::string& pdf, const std::string& profile) {
  std::error_code ignored;
  std::filesystem::remove(pdf, ignored);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    const std::string out = "--print-to-pdf=" + pdf, data = "--user-data-dir=" + profile, url = "file://" + html_file;
    execlp("chromium", "chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
           out.c_str(), data.c_str(), url.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return std::filesystem::file_size(pdf, ignored) > 0;
}

// ---- The engine

d2d::application* engine() {
  static tool::handle<d2d::application> app = [] {
    tool::handle<d2d::application> a = d2d::create_application();
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_frame_factories();
    html::behavior::register_print_factories();
    mswin::install_printer_selection();
    return a;
  }();
  return app.ptr();
}

std::string file_url(const std::string& path) {
  tool::wstring u = tool::url::path_to_url(tool::wstring(tool::chars(path.c_str())).view());
  return std::string(tool::string(u.view()).c_str());
}

// A new view whose pager loads the file on the default printer, paginates it and prints every
// page into the PDF file; the number of pages, 0 when something failed.
int engine_print(const std::string& html_file, const std::string& pdf) {
  tool::handle<html::offscreen_view> view(new html::offscreen_view(engine(), {800, 600}, {96, 96}));
  const std::string page = "<html><body style='margin: 0'><frame id=p type=pager src='" + file_url(html_file) +
                           "' style='behavior: pager; display: block; width: 800px; height: 600px'></frame></body></html>";
  view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                  tool::chars("about:bench"));
  html::element* e = view->current_document()->element_by_id(tool::wchars(u"p"));
  html::behavior::pager_ctl* p = html::behavior::pager_of(e);
  for (int i = 0; p && i < 100000 && !(p->printed_document && p->page_count() > 0); ++i) {
    if (view->do_idle_now()) usleep(100);
  }
  int pages = 0;
  if (p && p->printer && p->page_count() > 0) {
    // The default fake printer's own page, with the file to write: its page does not change, so
    // the document is not paginated again.
    const std::string settings = pal::make_printer_settings("Fake Default Printer", 210, 297, 5, 300, pdf);
    p->printer->device_mode =
        tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(settings.data()), settings.size());
    if (p->print_pages({})) pages = p->page_count();
  }
  view->close();
  return pages;
}

// ---- Benchmarks

struct run {
  std::string folder, html, one_line, profile;
  int sections = 0;
};

run& files() {
  static run r = [] {
    run f;
    f.folder = temporary_folder();
    f.html = f.folder + "/report.htm";
    f.one_line = f.folder + "/one.htm";
    f.profile = f.folder + "/profile";
    f.sections = std::getenv("LX_BENCH_SMALL") ? 5 : 200;
    std::ofstream(f.html) << generated_document(f.sections);
    std::ofstream(f.one_line) << "<html><body>One line.</body></html>\n";
    return f;
  }();
  return r;
}

double engine_ms = 0, chromium_ms = 0, chromium_start_ms = 0;
int engine_pages = 0, chromium_pages = 0;

template <typename F>
void timed(benchmark::State& state, double& best, F once) {
  best = 0;
  if (!once()) {  // warm-up: fonts, caches, chromium's profile
    state.SkipWithError("the warm-up run failed");
    return;
  }
  for (auto _ : state) {
    const double t0 = now_ms();
    if (!once()) {
      state.SkipWithError("a run failed");
      return;
    }
    const double ms = now_ms() - t0;
    state.SetIterationTime(ms / 1000);
    best = best == 0 ? ms : std::min(best, ms);
  }
}

void BM_engine_pager_pdf(benchmark::State& state) {
  run& f = files();
  timed(state, engine_ms, [&] { return (engine_pages = engine_print(f.html, f.folder + "/engine.pdf")) > 0; });
  state.counters["pages"] = engine_pages;
}
BENCHMARK(BM_engine_pager_pdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_chromium_print_to_pdf(benchmark::State& state) {
  run& f = files();
  const std::string pdf = f.folder + "/chromium.pdf";
  timed(state, chromium_ms, [&] { return chromium_print(f.html, pdf, f.profile); });
  chromium_pages = pdf_pages(pdf);
  state.counters["pages"] = chromium_pages;
}
BENCHMARK(BM_chromium_print_to_pdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_chromium_one_line(benchmark::State& state) {
  run& f = files();
  timed(state, chromium_start_ms, [&] { return chromium_print(f.one_line, f.folder + "/one.pdf", f.profile); });
}
BENCHMARK(BM_chromium_one_line)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ratio(benchmark::State& state) {
  for (auto _ : state) {
    if (engine_ms <= 0 || chromium_ms <= 0) {
      state.SkipWithError("both print benchmarks must run first");
      return;
    }
  }
  const double ratio = engine_ms / chromium_ms;
  const double printing = chromium_ms - chromium_start_ms;
  state.counters["ratio"] = ratio;
  std::printf(
      "pager to PDF %.0f ms for %d pages; chromium --print-to-pdf %.0f ms for %d pages (%.0f ms less its one-line "
      "run)\nratio %.3f (goal <= 1%s); against chromium's printing alone %.3f\n",
      engine_ms, engine_pages, chromium_ms, chromium_pages, printing, ratio, ratio <= 1 ? "" : ", missed",
      printing > 0 ? engine_ms / printing : 0.0);
  std::error_code ignored;
  std::filesystem::remove_all(files().folder, ignored);
}
BENCHMARK(BM_ratio)->Iterations(1);

}  // namespace
