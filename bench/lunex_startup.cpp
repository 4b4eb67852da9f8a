// Start-up of the packaged sample against a headless browser on the same page. `lunex-hello` is
// timed from spawn until its window shows the page (its picture equal to the display test's
// reference, looked at every 2 ms); Debian's chromium from spawn until it has written its
// screenshot of samples/hello/index.htm and ended. Memory is the largest sum of proportional set
// sizes (Pss of /proc/PID/smaps_rollup) over each process tree, sampled every 10 ms until then.
// Each side has a warm-up run first. BM_ratios prints lunex over chromium for both (goals: at most
// 0.2 for time and 0.1 for memory) and the packaged file's size, as built and stripped.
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
#include <string>
#include <vector>

#include "tests/lunex/hello_display/hello_window.h"

// Xlib's macros (None, Bool, Status) come after every other header.
#include <X11/Xlib.h>

namespace {

using hello_window::now_ms;

const std::string page = LX_SOURCE_DIR "/samples/hello/index.htm";
const std::string reference_picture = LX_SOURCE_DIR "/tests/lunex/hello_display/hello_start.png";
constexpr int window_width = 480, window_height = 300;  // the sample's window-width and -height
constexpr double give_up_ms = 30000;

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

run_result start_chromium() {
  char folder[] = "/tmp/lunex-bench-XXXXXX";
  if (!mkdtemp(folder)) return {false, 0, 0, "no temporary folder"};
  const std::string shot = std::string(folder) + "/shot.png", profile = std::string(folder) + "/profile";
  hello_window::child c;
  const double t0 = now_ms();
  bool started =
      hello_window::spawn({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--screenshot=" + shot,
                           "--window-size=" + std::to_string(window_width) + "," + std::to_string(window_height),
                           "--user-data-dir=" + profile, "file://" + page},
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
    state.SkipWithError(warm.error.c_str());
    return;
  }
  for (auto _ : state) {
    run_result r = start();
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    state.SetIterationTime(r.ms / 1000);
    s.ms.push_back(r.ms);
    s.kib.push_back(r.peak_kib);
  }
  state.counters["pss_MiB"] = double(median(s.kib)) / 1024;
}

void BM_lunex_hello_startup(benchmark::State& state) {
  if (!display()) {
    state.SkipWithError("no X display");
    return;
  }
  if (reference().width == 0) {
    state.SkipWithError(("no reference picture " + reference_picture).c_str());
    return;
  }
  time_side(state, lunex_side, [] { return start_lunex(display()); });
}
BENCHMARK(BM_lunex_hello_startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_chromium_screenshot(benchmark::State& state) { time_side(state, chromium_side, start_chromium); }
BENCHMARK(BM_chromium_screenshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
      state.SkipWithError("both start-up benchmarks must run first");
      return;
    }
    if (!packaged_sizes(built, stripped)) {
      state.SkipWithError("cannot measure the packaged file");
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
  return 0;
}
