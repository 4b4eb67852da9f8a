// The command-line switches: the backend code and the theming flag they set.
#include "mswin/switches.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gool/application.h"
#include "gool/process_services.h"

namespace mswin {

namespace {

std::atomic<int32_t> process_backend{gool::application::backend_d2d};

std::mutex& switches_lock() {
  static std::mutex m;
  return m;
}

// The list handed to set_switches, which replaces the command line once given.
std::optional<std::vector<std::string>>& given() {
  static std::optional<std::vector<std::string>> list;
  return list;
}

// The process's arguments, the program path first.
std::vector<std::string> command_line() {
  std::vector<std::string> args;
  FILE* f = std::fopen("/proc/self/cmdline", "rb");
  if (!f) return args;
  std::string arg;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c != 0) {
      arg.push_back(char(c));
      continue;
    }
    args.push_back(arg);
    arg.clear();
  }
  std::fclose(f);
  return args;
}

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view space = " \t\n\v\f\r";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

int32_t backend_code() { return process_backend.load(std::memory_order_acquire); }
void set_backend_code(int32_t code) { process_backend.store(code, std::memory_order_release); }

int32_t backend_switch(tool::chars argument) {
  static constexpr struct {
    std::string_view name;
    int32_t code;
  } table[] = {{"velkin-gfx=gdi", 1},  {"velkin-gfx=d2d-warp", 2},     {"velkin-gfx=d2d", 3},
               {"velkin-gfx=skia", 4}, {"velkin-gfx=skia-opengl", 5}};
  const std::string_view arg = trimmed(std::string_view(argument.start, argument.length));
  for (const auto& t : table)
    if (arg == t.name) return t.code;
  return 0;
}

void parse_switches() {
  std::vector<std::string> args;
  {
    std::lock_guard guard(switches_lock());
    args = given() ? *given() : command_line();
  }
  for (const std::string& arg : args) {
    if (int32_t code = backend_switch(tool::chars(arg.data(), arg.size())))
      set_backend_code(code);
    else if (trimmed(arg) == "ux-theming")
      gool::set_theming_flag(false);
  }
}

void set_switches(tool::slice<tool::string> switches) {
  std::lock_guard guard(switches_lock());
  given().emplace();
  for (const tool::string& s : switches) given()->emplace_back(s.c_str());
}

}  // namespace mswin
