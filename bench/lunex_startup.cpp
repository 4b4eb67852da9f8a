// Start-up of the packaged programs against a headless browser on the same page. `lunex-hello` is
// timed from spawn until its window shows the page (its picture equal to the display test's
// reference, looked at every 2 ms); Debian's chromium from spawn until it has written its
// screenshot of samples/hello/index.htm and ended. Memory is the largest sum of proportional set
// sizes (Pss of /proc/PID/smaps_rollup) over each process tree, sampled every 10 ms until then.
// Each side has a warm-up run first. BM_ratios prints lunex over chromium for both (goals: at most
// 0.2 for time and 0.1 for memory) and the packaged file's size, as built and stripped.
// The client rows do the same for `lunex-client`: a loopback server stands in for its feed
// service (the display test's three posts and their pictures), the client is timed until its
// window shows Home with the previews (the display test's picture of that step), and chromium
// until it has screenshot the same first page as export_page wrote it from the client's own
// archive (markup, sheets, fonts and pictures), served by the same server. BM_client_ratios prints
// the two ratios. LX_BENCH_SMALL=1 runs every row once after its warm-up, for the test run, which
// fails when a row cannot run.
// Runs on a private X server of its own (scripts/with-display): the program starts itself again
// through it.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/lunex/hello_display/hello_window.h"
#ifdef LUNEX_CLIENT
#include "tests/lunex/client_display/client_feed.h"
#include "tests/lunex/client_display/loopback_server.h"
#endif

// Xlib's macros (None, Bool, Status) come after every other header.
#include <X11/Xlib.h>

namespace {

using hello_window::now_ms;

const std::string page = LX_SOURCE_DIR "/samples/hello/index.htm";
const std::string reference_picture = LX_SOURCE_DIR "/tests/lunex/hello_display/hello_start.png";
constexpr int window_width = 480, window_height = 300;  // the sample's window-width and -height
constexpr double give_up_ms = 30000;

bool small_run() { return std::getenv("LX_BENCH_SMALL") != nullptr; }
// Whether a row could not run: the small run's exit status.
bool any_row_failed = false;
void fail(benchmark::State& state, const std::string& why) {
  any_row_failed = true;
  state.SkipWithError(why.c_str());
}

// ---- Memory of a process tree

// A small file of /proc read whole (they are short; one read call each).
bool read_proc(const std::string& path, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n <= 0) return false;
  out.assign(buffer, size_t(n));
  return true;
}

// The processes below `root`, from each process's parent in /proc/PID/stat (the command name may
// hold blanks and parentheses). A scan of every process costs milliseconds: the sampler below
// repeats it only every 50 ms, between its 10 ms memory samples.
std::vector<pid_t> process_tree(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> parent;
  DIR* proc = opendir("/proc");
  if (!proc) return {root};
  std::string line;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end || !read_proc(std::string("/proc/") + e->d_name + "/stat", line)) continue;
    size_t close_paren = line.rfind(')');
    if (close_paren == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(line.c_str() + close_paren + 1, " %c %ld", &state, &ppid) == 2)
      parent.emplace_back(pid_t(pid), pid_t(ppid));
  }
  closedir(proc);
  std::vector<pid_t> tree{root};
  for (size_t i = 0; i < tree.size(); ++i)
    for (const auto& [pid, ppid] : parent)
      if (ppid == tree[i]) tree.push_back(pid);
  return tree;
}

long pss_kib(pid_t pid) {
  std::string text;
  if (!read_proc("/proc/" + std::to_string(pid) + "/smaps_rollup", text)) return 0;
  size_t at = text.find("\nPss:");
  return at == std::string::npos ? 0 : std::strtol(text.c_str() + at + 5, nullptr, 10);
}

// The largest sum of Pss over a process tree seen so far, in KiB.
struct tree_sampler {
  pid_t root = -1;
  std::vector<pid_t> members;
  double next_scan = 0;
  long peak_kib = 0;

  void sample(double now) {
    if (now >= next_scan) {
      members = process_tree(root);
      next_scan = now + 50;
    }
    long sum = 0;
    for (pid_t p : members) sum += pss_kib(p);
    peak_kib = std::max(peak_kib, sum);
  }
};

// ---- One start-up of each side

struct run_result {
  bool ok = false;
  double ms = 0;
  long peak_kib = 0;
  std::string error;
  double window_ms = 0;  // until the window was viewable, where a side has one
};

// Calls `done` every 2 ms and samples the tree's memory every 10 ms, until `done` answers true.
template <typename F>
run_result watch(hello_window::child& c, double t0, F done) {
  run_result r;
  tree_sampler memory;
  memory.root = c.pid;
  double next_sample = t0;
  for (;;) {
    const double t = now_ms();
    if (t >= next_sample) {
      memory.sample(t);
      r.peak_kib = memory.peak_kib;
      next_sample = t + 10;
    }
    if (done()) {
      if (c.pid > 0) memory.sample(now_ms() + 1e9);  // the tree as it stands when done
      r.peak_kib = memory.peak_kib;
      break;
    }
    if (t - t0 > give_up_ms) {
      r.error = "not done within 30 s";
      return r;
    }
    hello_window::sleep_ms(2);
  }
  r.ms = now_ms() - t0;
  r.ok = true;
  return r;
}

png_io::picture& reference() {
  static png_io::picture p = [] {
    png_io::picture out;
    png_io::read(reference_picture, out);
    return out;
  }();
  return p;
}

run_result start_lunex(Display* d) {
  hello_window::child c;
  const double t0 = now_ms();
  if (!hello_window::spawn({LUNEX_HELLO}, false, c)) return {false, 0, 0, "cannot start " LUNEX_HELLO};
  unsigned long w = 0;
  png_io::picture shot;
  int status = 0;
  bool ended = false;
  run_result r = watch(c, t0, [&] {
    if (hello_window::wait_exit(c, 0, status)) return ended = true;
    if (!w) w = hello_window::find_window(d, "Hello from lunex");
    return w && hello_window::capture(d, w, shot) && hello_window::same_picture(shot, reference());
  });
  if (ended) r = {false, 0, 0, "lunex-hello ended before showing its page"};
  if (w && !ended) hello_window::request_close(d, w);
  if (c.pid > 0 && !hello_window::wait_exit(c, 10000, status)) hello_window::kill_child(c);
  return r;
}

run_result start_chromium(const std::string& url, int width, int height) {
  char folder[] = "/tmp/lunex-bench-XXXXXX";
  if (!mkdtemp(folder)) return {false, 0, 0, "no temporary folder"};
  const std::string shot = std::string(folder) + "/shot.png", profile = std::string(folder) + "/profile";
  hello_window::child c;
  const double t0 = now_ms();
  bool started =
      hello_window::spawn({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--screenshot=" + shot,
                           "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                           "--user-data-dir=" + profile, url},
                          false, c);
  run_result r;
  if (!started) {
    r.error = "cannot start chromium (bash scripts/setup installs it)";
  } else {
    int status = 0;
    r = watch(c, t0, [&] { return hello_window::wait_exit(c, 0, status); });
    struct stat st {};
    if (r.ok && (stat(shot.c_str(), &st) != 0 || st.st_size == 0)) r = {false, 0, 0, "chromium wrote no screenshot"};
    if (c.pid > 0) hello_window::kill_child(c);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return r;
}

// ---- Benchmarks

struct side {
  std::vector<double> ms;
  std::vector<long> kib;
  std::vector<double> window_ms;
};
side lunex_side, chromium_side;

Display* display() {
  static Display* d = XOpenDisplay(nullptr);
  return d;
}

template <typename T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
void time_side(benchmark::State& state, side& s, F start) {
  run_result warm = start();
  if (!warm.ok) {
    fail(state, warm.error);
    return;
  }
  for (auto _ : state) {
    run_result r = start();
    if (!r.ok) {
      fail(state, r.error);
      return;
    }
    state.SetIterationTime(r.ms / 1000);
    s.ms.push_back(r.ms);
    s.kib.push_back(r.peak_kib);
    s.window_ms.push_back(r.window_ms);
  }
  state.counters["pss_MiB"] = double(median(s.kib)) / 1024;
  if (median(s.window_ms) > 0) state.counters["window_ms"] = median(s.window_ms);
}

void BM_lunex_hello_startup(benchmark::State& state) {
  if (!display()) {
    fail(state, "no X display");
    return;
  }
  if (reference().width == 0) {
    fail(state, "no reference picture " + reference_picture);
    return;
  }
  time_side(state, lunex_side, [] { return start_lunex(display()); });
}
BENCHMARK(BM_lunex_hello_startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(small_run() ? 1 : 10);

void BM_chromium_screenshot(benchmark::State& state) {
  time_side(state, chromium_side, [] { return start_chromium("file://" + page, window_width, window_height); });
}
BENCHMARK(BM_chromium_screenshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(small_run() ? 1 : 5);

// Where the ELF image of a file ends: what follows it is the appended parts, which strip drops.
uint64_t elf_end(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::vector<char> header(64);
  if (!f.read(header.data(), 64) || std::memcmp(header.data(),
                                                "\x7f"
                                                "ELF\x02",
                                                5) != 0)
    return 0;
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, header.data() + at, 2);
    return uint64_t(v);
  };
  auto u64 = [&](size_t at) {
    uint64_t v;
    std::memcpy(&v, header.data() + at, 8);
    return v;
  };
  const uint64_t phoff = u64(0x20), shoff = u64(0x28), phentsize = u16(0x36), phnum = u16(0x38), shentsize = u16(0x3A),
                 shnum = u16(0x3C);
  uint64_t end = std::max(phoff + phentsize * phnum, shoff + shentsize * shnum);
  std::vector<char> entry(64);
  for (uint64_t i = 0; i < shnum && shentsize >= 40 && shentsize <= 64; ++i) {
    f.seekg(std::streamoff(shoff + i * shentsize));
    if (!f.read(entry.data(), std::streamsize(shentsize))) break;
    uint32_t type;
    uint64_t offset, size;
    std::memcpy(&type, entry.data() + 4, 4);
    std::memcpy(&offset, entry.data() + 0x18, 8);
    std::memcpy(&size, entry.data() + 0x20, 8);
    if (type != 8) end = std::max(end, offset + size);  // 8: no bits in the file
  }
  for (uint64_t i = 0; i < phnum && phentsize >= 56 && phentsize <= 64; ++i) {
    f.seekg(std::streamoff(phoff + i * phentsize));
    if (!f.read(entry.data(), std::streamsize(phentsize))) break;
    uint64_t offset, size;
    std::memcpy(&offset, entry.data() + 8, 8);
    std::memcpy(&size, entry.data() + 0x20, 8);
    end = std::max(end, offset + size);
  }
  return end;
}

// The packaged file's size as built, and with its ELF image stripped and the appended parts kept.
bool packaged_sizes(uint64_t& built, uint64_t& stripped) {
  std::error_code e;
  built = std::filesystem::file_size(LUNEX_HELLO, e);
  const uint64_t image = elf_end(LUNEX_HELLO);
  if (e || image == 0 || image > built) return false;
  char folder[] = "/tmp/lunex-strip-XXXXXX";
  if (!mkdtemp(folder)) return false;
  const std::string out = std::string(folder) + "/image";
  hello_window::child c;
  int status = 0;
  bool ok = hello_window::spawn({"strip", "-o", out, LUNEX_HELLO}, false, c) &&
            hello_window::wait_exit(c, 60000, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (c.pid > 0) hello_window::kill_child(c);
  uint64_t image_stripped = ok ? std::filesystem::file_size(out, e) : 0;
  std::filesystem::remove_all(folder, e);
  stripped = image_stripped + (built - image);
  return ok && image_stripped > 0;
}

void BM_ratios(benchmark::State& state) {
  uint64_t built = 0, stripped = 0;
  for (auto _ : state) {
    if (lunex_side.ms.empty() || chromium_side.ms.empty()) {
      fail(state, "both start-up benchmarks must run first");
      return;
    }
    if (!packaged_sizes(built, stripped)) {
      fail(state, "cannot measure the packaged file");
      return;
    }
  }
  const double time_ratio = median(lunex_side.ms) / median(chromium_side.ms);
  const double memory_ratio = double(median(lunex_side.kib)) / double(median(chromium_side.kib));
  state.counters["time_ratio"] = time_ratio;
  state.counters["memory_ratio"] = memory_ratio;
  state.counters["packaged_bytes"] = double(built);
  state.counters["stripped_bytes"] = double(stripped);
  std::printf(
      "lunex-hello start-up %.1f ms, %.1f MiB; chromium screenshot %.1f ms, %.1f MiB (medians)\n"
      "time ratio %.3f (goal <= 0.2%s), memory ratio %.3f (goal <= 0.1%s)\n"
      "lunex-hello: %llu bytes, %llu stripped\n",
      median(lunex_side.ms), double(median(lunex_side.kib)) / 1024, median(chromium_side.ms),
      double(median(chromium_side.kib)) / 1024, time_ratio, time_ratio <= 0.2 ? ", met" : ", missed", memory_ratio,
      memory_ratio <= 0.1 ? ", met" : ", missed", (unsigned long long)built, (unsigned long long)stripped);
}
BENCHMARK(BM_ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef LUNEX_CLIENT
// ---- The packaged client against the browser on its exported first page

const std::string client_reference_picture = LX_SOURCE_DIR "/tests/lunex/client_display/home_feed.png";
constexpr int client_width = 1000, client_height = 700;  // the client's window-width and -height

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

bool write_whole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  return bool(out.write(bytes.data(), std::streamsize(bytes.size())));
}

std::string content_type_of(const std::string& name) {
  const std::string extension = name.substr(name.rfind('.') + 1);
  if (extension == "html") return "text/html; charset=utf-8";
  if (extension == "css") return "text/css; charset=utf-8";
  if (extension == "png") return "image/png";
  if (extension == "svg") return "image/svg+xml";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "ttf") return "font/ttf";
  if (extension == "json") return "application/json";
  return "application/octet-stream";
}

// A rectangle of window pixels, inclusive; empty while right < left.
struct box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  void add(int x, int y) {
    if (empty()) {
      left = right = x, top = bottom = y;
      return;
    }
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  }
  bool holds(int x, int y) const { return !empty() && x >= left && x <= right && y >= top && y <= bottom; }
  long area() const { return empty() ? 0 : long(right - left + 1) * long(bottom - top + 1); }
  std::string text() const {
    return std::to_string(left) + "," + std::to_string(top) + "-" + std::to_string(right) + "," + std::to_string(bottom);
  }
};

// What both client rows share, made once: a folder with the client's settings (XDG_CONFIG_HOME
// for every program started from here on), the server with the display test's feed, and the
// client's first page exported from its own archive and served under /export/.
struct client_bench {
  std::string root, error;
  loopback::server server;
  std::string page_url;  // the exported page on the server
  png_io::picture display_reference;  // the display test's picture of Home, when it is there
  png_io::picture reference;          // what a timed run waits for, learned by the warm-up run
  box mask;                           // where Home keeps changing by itself
  bool ready = false;

  client_bench() {
    char folder[] = "/tmp/lunex-client-bench-XXXXXX";
    if (!mkdtemp(folder)) {
      error = "no temporary folder";
      return;
    }
    root = folder;
    std::error_code made;
    std::filesystem::create_directories(root + "/config/lunex-client", made);
    std::filesystem::create_directories(root + "/served", made);
    if (!server.start()) {
      error = "no loopback server: " + server.error();
      return;
    }
    const std::string base = server.base_url();
    // No update descriptor or picture host is asked for on the first page; the key is a dummy.
    write_whole(root + "/config/lunex-client/settings.json",
                "{\n  \"feedService\": \"" + base + "\",\n  \"updateDescriptor\": \"" + base +
                    "/update.json\",\n  \"imageHost\": \"" + base +
                    "\",\n  \"imageHostKey\": \"00000000000000000000000000000000\"\n}\n");
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("TZ", "UTC", 1);
    route_feed(base);
    if (!export_first_page()) return;
    if (!png_io::read(client_reference_picture, display_reference)) display_reference = {};
    page_url = base + "/export/index.html";
    ready = true;
  }
  ~client_bench() {
    server.stop();
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }

  // The display test's three posts (its first step's picture shows them), pictures by the server.
  void route_feed(const std::string& base) {
    server.route("GET", "/feeds/0", loopback::json(client_feed::serve_posts(server, base, root + "/served")));
  }

  // export_page on the packaged client's archive, each written file routed under /export/.
  bool export_first_page() {
    const std::string out = root + "/export";
    hello_window::child c;
    int status = 0;
    if (!hello_window::spawn({EXPORT_PAGE, "this://app/index.htm", out, "--archive", LUNEX_CLIENT, "--size",
                              std::to_string(client_width) + "x" + std::to_string(client_height)},
                             true, c)) {
      error = "cannot start " EXPORT_PAGE;
      return false;
    }
    for (const double end = now_ms() + 60000; now_ms() < end && hello_window::read_output(c, 100);) {
    }
    const bool ended = hello_window::wait_exit(c, 10000, status);
    if (!ended) hello_window::kill_child(c);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      error = "export_page failed on the client's archive:\n" + c.errors;
      return false;
    }
    // The browser's page must be Home with the previews, as the client's timed picture is.
    const std::string page = read_whole(out + "/index.html");
    for (const char* title : {"Harbour lights open the season", "A new office in Lisbon", "Release 2 is out"})
      if (page.find(title) == std::string::npos) {
        error = std::string("the exported first page shows no preview of \"") + title + "\"";
        return false;
      }
    std::error_code walk;
    for (auto it = std::filesystem::recursive_directory_iterator(out, walk);
         !walk && it != std::filesystem::recursive_directory_iterator(); it.increment(walk)) {
      if (!it->is_regular_file()) continue;
      const std::string name = std::filesystem::relative(it->path(), out).string();
      loopback::response file;
      file.content_type = content_type_of(name);
      file.body = read_whole(it->path().string());
      server.route("GET", "/export/" + name, file);
    }
    return true;
  }
};

client_bench* made_client = nullptr;  // made by the first client row, ended by main
client_bench& client() {
  if (!made_client) made_client = new client_bench();
  return *made_client;
}

bool near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// The box of the pixels where two pictures of one size differ by more than the tolerance, those
// inside `skip` left out; false when the sizes differ.
bool difference(const png_io::picture& a, const png_io::picture& b, const box& skip, int tolerance, box& out) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t at = size_t(y) * size_t(a.width) + size_t(x);
      if (!skip.holds(x, y) && !near(a.pixels[at], b.pixels[at], tolerance)) out.add(x, y);
    }
  return true;
}

// Home as the client shows it: once the feed and its pictures were served, the first picture
// that holds for 300 ms; then 1.5 s more, in which whatever still changes (the search box's
// caret blinking) is gathered into the mask the timed runs leave out. That picture is the
// reference, unless the display test's is there: then it must equal that one outside the mask.
bool learn_home(Display* d, unsigned long w, std::string& error) {
  client_bench& b = client();
  png_io::picture shot, previous, settled;
  double stable_since = -1;
  box changing;
  for (const double end = now_ms() + give_up_ms; now_ms() < end && !settled.width; hello_window::sleep_ms(50)) {
    const bool served = !b.server.requests("GET", "/feeds/0").empty() &&
                        !b.server.requests("GET", "/images/release.png").empty();
    if (!served || !hello_window::capture(d, w, shot)) continue;
    box changed;
    if (previous.width && difference(shot, previous, {}, 0, changed) && changed.empty()) {
      if (stable_since < 0) stable_since = now_ms();
      if (now_ms() - stable_since >= 300) settled = shot;
    } else {
      if (!changed.empty()) changing = changed;
      stable_since = -1;
    }
    previous = shot;
  }
  if (!settled.width) {
    if (shot.width) png_io::write("lunex_client_home.actual.png", shot);
    error = "lunex-client's Home did not settle (last change at " + changing.text() +
            "); wrote what it showed to lunex_client_home.actual.png";
    return false;
  }
  box mask;
  for (const double end = now_ms() + 1500; now_ms() < end; hello_window::sleep_ms(50))
    if (hello_window::capture(d, w, shot)) difference(shot, settled, {}, 0, mask);
  if (mask.area() * 50 > long(settled.width) * long(settled.height)) {
    error = "lunex-client's Home keeps changing over " + mask.text();
    return false;
  }
  box off;
  if (b.display_reference.width && (!difference(settled, b.display_reference, mask, 2, off) || !off.empty())) {
    png_io::write("lunex_client_home.actual.png", settled);
    error = "lunex-client's Home differs from " + client_reference_picture + " at " +
            (off.empty() ? std::string("its size") : off.text()) + "; wrote it to lunex_client_home.actual.png";
    return false;
  }
  b.reference = b.display_reference.width ? b.display_reference : settled;
  b.mask = mask;
  return true;
}

// A timed run ends when the window shows the reference outside the mask.
bool shows_home(Display* d, unsigned long w, png_io::picture& shot) {
  client_bench& b = client();
  box off;
  return hello_window::capture(d, w, shot) && difference(shot, b.reference, b.mask, 2, off) && off.empty();
}

// The first run (the warm-up) learns Home's picture; the others are timed until it shows.
run_result start_client(Display* d) {
  client_bench& b = client();
  const bool learning = b.reference.width == 0;
  double window_ms = 0;
  hello_window::child c;
  const double t0 = now_ms();
  if (!hello_window::spawn({LUNEX_CLIENT}, false, c)) return {false, 0, 0, "cannot start " LUNEX_CLIENT};
  unsigned long w = 0;
  png_io::picture shot;
  int status = 0;
  bool ended = false;
  run_result r = watch(c, t0, [&] {
    if (hello_window::wait_exit(c, 0, status)) return ended = true;
    if (!w && (w = hello_window::find_window(d, CLIENT_CAPTION))) window_ms = now_ms() - t0;
    return w && (learning || shows_home(d, w, shot));
  });
  r.window_ms = window_ms;
  if (ended) r = {false, 0, 0, "lunex-client ended before showing Home"};
  if (!r.ok && !ended && !learning && shot.width) {
    png_io::write("lunex_client_home.actual.png", shot);
    r.error += "; wrote what it showed to lunex_client_home.actual.png";
  }
  std::string error;
  if (r.ok && learning && !learn_home(d, w, error)) r = {false, 0, 0, error};
  if (w && !ended) hello_window::request_close(d, w);
  if (c.pid > 0 && !hello_window::wait_exit(c, 10000, status)) hello_window::kill_child(c);
  return r;
}

side client_side, client_chromium_side;

void BM_lunex_client_startup(benchmark::State& state) {
  if (!display()) {
    fail(state, "no X display");
    return;
  }
  if (!client().ready) {
    fail(state, client().error);
    return;
  }
  time_side(state, client_side, [] { return start_client(display()); });
}
BENCHMARK(BM_lunex_client_startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(small_run() ? 1 : 10);

void BM_chromium_client_page(benchmark::State& state) {
  if (!client().ready) {
    fail(state, client().error);
    return;
  }
  time_side(state, client_chromium_side,
            [] { return start_chromium(client().page_url, client_width, client_height); });
}
BENCHMARK(BM_chromium_client_page)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(small_run() ? 1 : 5);

void BM_client_ratios(benchmark::State& state) {
  for (auto _ : state) {
    if (client_side.ms.empty() || client_chromium_side.ms.empty()) {
      fail(state, "both client start-up benchmarks must run first");
      return;
    }
  }
  const double time_ratio = median(client_side.ms) / median(client_chromium_side.ms);
  const double memory_ratio = double(median(client_side.kib)) / double(median(client_chromium_side.kib));
  state.counters["time_ratio"] = time_ratio;
  state.counters["memory_ratio"] = memory_ratio;
  std::printf(
      "lunex-client start-up %.1f ms, %.1f MiB; chromium on the exported page %.1f ms, %.1f MiB (medians)\n"
      "time ratio %.3f (goal <= 0.2%s), memory ratio %.3f (goal <= 0.1%s)%s\n",
      median(client_side.ms), double(median(client_side.kib)) / 1024, median(client_chromium_side.ms),
      double(median(client_chromium_side.kib)) / 1024, time_ratio, time_ratio <= 0.2 ? ", met" : ", missed",
      memory_ratio, memory_ratio <= 0.1 ? ", met" : ", missed",
      client().display_reference.width ? "" : " (against a picture of the settled Home taken in the warm-up run)");
}
BENCHMARK(BM_client_ratios)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif  // LUNEX_CLIENT

}  // namespace

int main(int argc, char** argv) {
  // The X server of our own: the same screen and window manager on every machine, no desktop
  // effects, and the test fonts the reference picture was made with.
  if (!std::getenv("LUNEX_BENCH_ON_XVFB")) {
    setenv("LUNEX_BENCH_ON_XVFB", "1", 1);
    setenv("FONTCONFIG_FILE", LX_SOURCE_DIR "/scripts/fonts.conf", 0);
    std::vector<char*> args{const_cast<char*>(LX_SOURCE_DIR "/scripts/with-display"),
                            const_cast<char*>("/proc/self/exe")};
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      self[n] = 0;
      args[1] = self;
    }
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror("with-display");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef LUNEX_CLIENT
  delete made_client;  // the server stops, the temporary folder goes
#endif
  return small_run() && any_row_failed ? 1 : 0;
}
