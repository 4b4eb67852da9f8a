// The runner's start-up: options, the argument list, the document chosen from the command line
// and the executable's folder, else the appended archive, else the built-in about page; the main
// window shown unless its root sets a window state; the message loop's code is the exit code.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "lunex/lunex_window.h"
#include "lunex/runner.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/wildcard.h"

namespace lunex {

// The built-in about archive (one item, "about.htm"), packed at build time.
extern const uint8_t about_archive[];
extern const size_t about_archive_length;

namespace {

// Engine options set before any window.
constexpr uint32_t option_script_features = 8, option_ux_theming = 11;
constexpr uintptr_t all_script_features = 15;

std::u16string utf16(const char* s) {
  tool::wstring w = tool::from_utf8(tool::chars(s));
  return std::u16string(w.c_str(), size_t(w.length()));
}

std::string utf8(const std::u16string& s) {
  tool::string u = tool::to_utf8(tool::wchars(s.data(), s.size()));
  return std::string(u.c_str(), size_t(u.length()));
}

// An existing file that is not a folder (names compared as the file system does: by case).
bool is_plain_file(const std::u16string& path) {
  struct stat st;
  return ::stat(utf8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The folder of the running executable, with its trailing '/'.
std::u16string executable_folder() {
  char* path = realpath("/proc/self/exe", nullptr);
  if (!path) return std::u16string();
  std::u16string p = utf16(path);
  std::free(path);
  return p.substr(0, p.rfind(u'/') + 1);
}

// A path made absolute against the current folder, with "." and ".." steps resolved by name.
std::u16string full_path(const std::u16string& path) {
  // Through UTF-8 text: the library's own UTF-16 conversion would bring its locale facets along.
  const tool::string u8 = tool::to_utf8(tool::wchars(path.data(), path.size()));
  std::filesystem::path p(std::string(u8.c_str(), size_t(u8.length())));
  if (!p.is_absolute()) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    p = std::filesystem::path(cwd) / p;
  }
  return utf16(p.lexically_normal().string().c_str());
}

// Debug output: the scripts' standard output lines go to the process's standard output, every
// other line to its standard error.
constexpr uint32_t subsystem_script = 3, severity_info = 0;
void write_debug_output(void*, uint32_t subsystem, uint32_t severity, const VWCHAR* text, uint32_t length) {
  tool::string u = tool::to_utf8(tool::wchars(text, length));
  FILE* to = subsystem == subsystem_script && severity == severity_info ? stdout : stderr;
  std::fwrite(u.c_str(), 1, size_t(u.length()), to);
  std::fflush(to);
}

// Engine options the runner's command line sets.
constexpr uint32_t option_script_time_limit = 18;
constexpr std::u16string_view time_limit_flag = u"--script-time-limit=";

// Takes the runner's own options out of the arguments: "--script-time-limit=SECONDS" (0: none)
// sets how long one call into the document's script may run. A malformed value is reported and
// leaves the default.
std::vector<std::u16string> take_runner_options(const std::vector<std::u16string>& args) {
  std::vector<std::u16string> rest;
  for (const std::u16string& a : args) {
    if (a.compare(0, time_limit_flag.size(), time_limit_flag) != 0) {
      rest.push_back(a);
      continue;
    }
    const std::string text = utf8(a.substr(time_limit_flag.size()));
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !(seconds >= 0) || seconds > 4e6) {
      std::fprintf(stderr, "lunex: \"%s\" is no number of seconds; the script time limit stays\n", text.c_str());
      continue;
    }
    Velkin::api()->set_option(nullptr, option_script_time_limit, uintptr_t(seconds * 1000 + 0.5));
  }
  return rest;
}

void collect_text(const VWCHAR* str, uint32_t length, void* param) {
  static_cast<std::u16string*>(param)->assign(str, length);
}

}  // namespace

std::u16string choose_document(const std::vector<std::u16string>& args, const std::u16string& exe_folder) {
  if (args.empty()) {
    static const char16_t* const names[] = {u"lunex.zip", u"lunex.html", u"lunex.htm", u"main.htm",
                                            u"main.html", u"index.htm",  u"index.html"};
    for (const char16_t* name : names) {
      std::u16string path = exe_folder + name;
      if (is_plain_file(path)) return path;
    }
    return std::u16string();
  }
  const std::u16string path = full_path(args[0]);
  const tool::wchars text(path.data(), path.size());
  if ((tool::like(text, u"*.htm") || tool::like(text, u"*.html")) && is_plain_file(path)) return path;
  return std::u16string();
}

std::u16string read_window_state(HELEMENT root) {
  std::u16string state;
  Velkin::api()->get_attribute_by_name(root, "window-state", &collect_text, &state);
  return state;
}

int run_message_loop() { return VelkinRunMessageLoop(); }

int lunex_main(int argc, char** argv) {
  const VelkinApi* t = Velkin::api();
  t->set_option(nullptr, option_script_features, all_script_features);
  t->set_option(nullptr, option_ux_theming, 1);
  t->setup_debug_output(nullptr, nullptr, &write_debug_output);

  std::vector<std::u16string>& args = argument_list();
  for (int i = 0; i < argc; ++i) args.push_back(utf16(argv[i]));
  const std::u16string document = choose_document(
      take_runner_options(std::vector<std::u16string>(args.begin() + (args.empty() ? 0 : 1), args.end())),
      executable_folder());

  auto* window = new lunex();
  window->asset_add_ref();  // held here until the end, whatever the window does meanwhile
  const HWINDOW hwnd = window->get_hwnd();

  // The about archive's copy lives until the end; the application archive's until exit.
  std::vector<uint8_t> about(about_archive, about_archive + about_archive_length);
  static std::vector<uint8_t>* application = new std::vector<uint8_t>();
  bool about_open = false;
  if (!document.empty()) {
    tool::wstring url = tool::url::path_to_url(tool::wchars(document.data(), document.size()));
    window->attach_window_callbacks();
    t->load_file(hwnd, url.c_str());
  } else {
    exe_overlay overlay;
    read_exe_overlay(overlay);
    if (application->empty() && overlay.archive_length && overlay.archive_length <= UINT32_MAX)
      application->assign(overlay.archive, overlay.archive + overlay.archive_length);
    bool loaded = false;
    if (!application->empty() && open_app_archive(application->data(), uint32_t(application->size()))) {
      window->attach_window_callbacks();
      loaded = t->load_file(hwnd, u"this://app/index.htm") != 0;
      if (!loaded) {
        window->attach_window_callbacks();
        loaded = t->load_file(hwnd, u"this://app/main.htm") != 0;
      }
    }
    if (!loaded) {
      // The archive's own diagnostics, when it had any, came before on the same channel.
      if (!application->empty())
        std::fprintf(stderr, "lunex: the application archive's index page did not open; showing the about page\n");
      std::vector<uint8_t>().swap(*application);
      about_open = open_app_archive(about.data(), uint32_t(about.size()));
      window->attach_window_callbacks();
      t->load_file(hwnd, u"this://app/about.htm");
    }
  }

  int code = -1;
  HELEMENT root = nullptr;
  if (hwnd && t->get_root_element(hwnd, &root) == 0 && root && t->element_use(root) == 0) {
    if (read_window_state(root).empty())
      pal::show_window(pal::window_handle(reinterpret_cast<uintptr_t>(hwnd)), pal::SW_SHOWNORMAL);
    code = run_message_loop();
    t->element_unuse(root);
  }
  // The about archive's handle reads the copy that ends here.
  if (about_open) close_app_archive();
  window->asset_release();
  return code;
}

}  // namespace lunex
