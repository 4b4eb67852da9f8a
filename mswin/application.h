// mswin::application: the base of the backend applications and the process's application
// singleton. instance() makes it on first call under the application lock, choosing the backend
// from the process-wide backend code (3 at start; the "velkin-gfx=..." command-line switches
// change it; "ux-theming" clears the theming flag). The base keeps the class identity, the
// 32-bucket memory-font table and shutdown, which first runs the registered shutdown steps.
#pragma once

#include <cstdint>
#include <mutex>

#include "gool/application.h"
#include "tool/array.h"
#include "tool/critical_section.h"
#include "tool/hash_table.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace pal {
class image_decoder;
}

namespace mswin {

// The process-wide backend code: 1 GDI+, 2 Direct2D in software, 3 Direct2D on the hardware,
// 4 and 5 software rasterisers served by GDI+.
int32_t backend_code();
void set_backend_code(int32_t code);
// The code a command-line switch selects ("velkin-gfx=gdi" 1, "velkin-gfx=d2d-warp" 2,
// "velkin-gfx=d2d" 3, "velkin-gfx=skia" 4, "velkin-gfx=skia-opengl" 5, leading '-' or '/'
// allowed); 0 for any other argument.
int32_t backend_switch(tool::chars argument);
// The switches the application reads in place of the process's command line when it is made
// after this call (the backend switches and "ux-theming", which clears the theming flag).
void set_switches(tool::slice<tool::string> switches);
// Tests: the Direct2D application cannot be made while set.
void refuse_d2d_application(bool refuse);

class application : public gool::application {
 public:
  application() = default;

  // The process's application, made on first call; null when no backend can be made here.
  static application* instance();
  // The re-entrant application lock, which also guards every font operation.
  static tool::critical_section& lock();

  static const void* class_token();
  const void* class_id() const override { return class_token(); }
  // This class's token, and the null token.
  bool is_class(const void* token) const override {
    return token == nullptr || token == class_token();
  }
  tool::chars type_name() const override { return "application"; }
  // Forgets the singleton (when it is this object) under the application lock.
  void shutdown() override;

  // The platform image decoder, made on the first call and kept; null when it cannot be made.
  tool::resource* imaging_factory() override;
  pal::image_decoder* image_decoder() const;

  // Font bytes registered from memory, by family name.
  tool::hash_table<tool::wstring, tool::array<tool::array<tool::byte>>> memory_fonts{32};

 private:
  mutable std::once_flag imaging_once;
  mutable tool::handle<tool::resource> imaging;
};

}  // namespace mswin
