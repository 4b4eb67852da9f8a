// The application singleton: making it in order, the backend choice and the shutdown.
#include "mswin/application.h"

#include <atomic>

#include "gool/file_icon_list.h"
#include "gool/d2d/application.h"
#include "gool/gdi/application.h"
#include "gool/path_image.h"
#include "gool/builtin_image.h"
#include "gool/process_services.h"
#include "gool/theme.h"
#include "gool/theme_classes.h"
#include "html/dom/name_tables.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "pal/image_decoder.h"

namespace mswin {

namespace {

std::atomic<bool> refuse_d2d{false};

tool::handle<application>& singleton() {
  static tool::handle<application> app;
  return app;
}

// Path images built without a surface ("path:" image sizes) use the process's application.
[[maybe_unused]] const bool path_images_use_instance =
    (gool::path_image::default_application =
         [] { return static_cast<gool::application*>(application::instance()); },
     true);

// "theme:" images are the current native theme's parts.
[[maybe_unused]] const bool theme_images_from_the_theme =
    (gool::theme_image_by_name = gool::theme::current_image_by_name, true);

}  // namespace

void register_windowed_behavior();

application::application() {
  // The name tables are usually built already: then no lock is taken, so making the application
  // never waits for the names lock while holding its own.
  html::ensure_name_tables();
  register_behaviors();
  // The child class and its messages, then the popup classes.
  register_child_class();
  register_popup_classes(true);
  register_windowed_behavior();
  image_decoder();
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
  html::ensure_name_tables();  // before the application lock (see the constructor)
  tool::critical_section::lock guard(lock());
  tool::handle<application>& app = singleton();
  if (app) return app;
  parse_switches();
  const int32_t code = mswin::backend_code();
  if ((code == backend_d2d || code == backend_d2d_warp) && !refuse_d2d.load())
    app = d2d::create_application();
  // Codes 1, 4 and 5, and a Direct2D application that cannot be made, give the GDI+ one; the code
  // stays as chosen.
  if (!app) app = gdi::create_application();
  return app;
}

void refuse_d2d_application(bool refuse) { refuse_d2d.store(refuse); }

void application::shutdown() {
  tool::handle<application> keep(this);  // the singleton's reference may be the last one
  {
    tool::critical_section::lock guard(lock());
    tool::handle<application>& app = singleton();
    if (app.ptr() == this) app = nullptr;
  }
  // The document-level steps run outside the application lock: the styles take the names lock,
  // under which style building may ask for the application.
  gool::run_shutdown_steps();
  gool::theme::instance(gool::theme_release);
  release_font_objects();
  drop_bitmap_caches();
  gool::icon::file_icon_list::destroy_shared();
  gool::close_theme_classes();
}

}  // namespace mswin
