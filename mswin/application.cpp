// The application singleton, the backend code and the command-line switches that choose it.
#include "mswin/application.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/gdi/application.h"
#include "gool/path_image.h"
#include "gool/process_services.h"
#include "pal/image_decoder.h"

namespace mswin {

namespace {

std::atomic<int32_t> process_backend{gool::application::backend_d2d};
std::atomic<bool> refuse_d2d{false};

tool::handle<application>& singleton() {
  static tool::handle<application> app;
  return app;
}

// The switch list given before the application was made; the process's command line otherwise.
std::vector<std::string>& given_switches() {
  static std::vector<std::string> list;
  return list;
}
bool switches_given = false;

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

// Applies the first backend switch, and clears the theming flag on "ux-theming".
void apply_switches(const std::vector<std::string>& args) {
  bool backend_set = false;
  for (const std::string& arg : args) {
    int32_t code = backend_switch(tool::chars(arg.data(), arg.size()));
    if (code && !backend_set) {
      set_backend_code(code);
      backend_set = true;
    }
    size_t lead = arg.find_first_not_of("-/");
    if (lead != std::string::npos && arg.compare(lead, std::string::npos, "ux-theming") == 0)
      gool::set_theming_flag(false);
  }
}

// Path images built without a surface ("path:" image sizes) use the process's application.
[[maybe_unused]] const bool path_images_use_instance =
    (gool::path_image::default_application =
         [] { return static_cast<gool::application*>(application::instance()); },
     true);

}  // namespace

int32_t backend_code() { return process_backend.load(std::memory_order_acquire); }
void set_backend_code(int32_t code) { process_backend.store(code, std::memory_order_release); }

int32_t backend_switch(tool::chars a) {
  std::string s(a.start, a.length);
  size_t lead = s.find_first_not_of("-/");
  if (lead == std::string::npos) return 0;
  s.erase(0, lead);
  static const struct {
    const char* name;
    int32_t code;
  } table[] = {{"velkin-gfx=gdi", 1},  {"velkin-gfx=d2d-warp", 2},     {"velkin-gfx=d2d", 3},
               {"velkin-gfx=skia", 4}, {"velkin-gfx=skia-opengl", 5}};
  for (const auto& t : table)
    if (s == t.name) return t.code;
  return 0;
}

pal::image_decoder* application::image_decoder() const {
  std::call_once(imaging_once, [this] { imaging = new pal::image_decoder(); });
  return static_cast<pal::image_decoder*>(imaging.ptr());
}

tool::resource* application::imaging_factory() { return image_decoder(); }

tool::critical_section& application::lock() {
  static tool::critical_section section;
  return section;
}

const void* application::class_token() {
  static const char token = 0;
  return &token;
}

application* application::instance() {
  tool::critical_section::lock guard(lock());
  tool::handle<application>& app = singleton();
  if (app) return app;
  static bool switches_read = false;
  if (!switches_read) {
    switches_read = true;
    apply_switches(switches_given ? given_switches() : command_line());
  }
  const int32_t code = mswin::backend_code();
  if ((code == backend_d2d || code == backend_d2d_warp) && !refuse_d2d.load())
    app = d2d::create_application();
  // Codes 1, 4 and 5, and a Direct2D application that cannot be made, give the GDI+ one.
  if (!app) app = gdi::create_application();
  return app;
}

void refuse_d2d_application(bool refuse) { refuse_d2d.store(refuse); }

void set_switches(tool::slice<tool::string> switches) {
  tool::critical_section::lock guard(application::lock());
  given_switches().clear();
  for (const tool::string& s : switches) given_switches().emplace_back(s.c_str());
  switches_given = true;
}

void application::shutdown() {
  gool::run_shutdown_steps();
  tool::critical_section::lock guard(lock());
  tool::handle<application>& app = singleton();
  if (app.ptr() == this) app = nullptr;
}

}  // namespace mswin
