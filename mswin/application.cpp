// The application singleton, the backend code and the command-line switches that choose it.
#include "mswin/application.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "gool/d2d/application.h"
#include "gool/gdi/application.h"
#include "gool/path_image.h"
#include "pal/image_decoder.h"

namespace mswin {

namespace {

std::atomic<int32_t> process_backend{gool::application::backend_d2d};
std::atomic<bool> refuse_d2d{false};

tool::handle<application>& singleton() {
  static tool::handle<application> app;
  return app;
}

// Applies the first backend switch of the process's command line.
void read_command_line() {
  FILE* f = std::fopen("/proc/self/cmdline", "rb");
  if (!f) return;
  std::string arg;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c != 0) {
      arg.push_back(char(c));
      continue;
    }
    if (int32_t code = backend_switch(tool::chars(arg.data(), arg.size()))) {
      set_backend_code(code);
      break;
    }
    arg.clear();
  }
  std::fclose(f);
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
    read_command_line();
  }
  const int32_t code = mswin::backend_code();
  if ((code == backend_d2d || code == backend_d2d_warp) && !refuse_d2d.load())
    app = d2d::create_application();
  // Codes 1, 4 and 5, and a Direct2D application that cannot be made, give the GDI+ one.
  if (!app) app = gdi::create_application();
  return app;
}

void refuse_d2d_application(bool refuse) { refuse_d2d.store(refuse); }

void application::shutdown() {
  tool::critical_section::lock guard(lock());
  tool::handle<application>& app = singleton();
  if (app.ptr() == this) app = nullptr;
}

}  // namespace mswin
