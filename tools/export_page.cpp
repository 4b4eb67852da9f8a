// export_page PAGE|URL FOLDER [--archive FILE] [--size WxH] [--settle-ms N] [--quiet-ms N]
// Loads a page into an offscreen script view of the size (default 1000x700), lets it settle —
// idle passes, its scripts' timers on the real clock, every request answered — until nothing has
// happened for the quiet time (default 300 ms) or the settle time (default 20 s) is over, and
// writes the document as it then stands into FOLDER as plain files a browser opens:
// FOLDER/index.html (no scripts; sheets, fonts and pictures pointing at their copies) and the
// copies under FOLDER/res/. What was fetched for the page is copied from the page's own requests;
// anything else is fetched through the view. With --archive, "this://app/" URLs are served from
// the items of a VAr archive, as the runner serves its application: FILE is the archive, or a
// packaged runner whose appended application archive is read. The page's script output goes to stderr as "out: "
// and "err: " lines. Exit status 0; 1 when the page shows no document or the files cannot be
// written (references that cannot be copied are listed on stderr and keep their text); 2 for a
// bad command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "gool/d2d/application.h"
#include "html/behaviors/button_makers.h"
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/frame_makers.h"
#include "html/behaviors/htmlarea_ctl.h"
#include "html/behaviors/media/lottie_ctl.h"
#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/progress_ctl.h"
#include "html/behaviors/scrollbar_ctl.h"
#include "html/behaviors/select_ctl.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/dom/element.h"
#include "mswin/desktop_services.h"
#include "tool/async/dispatch.h"
#include "pal/exe_resources.h"
#include "tool/archive.h"
#include "tool/async/request.h"
#include "tools/page_export.h"
#include "tools/page_media.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/runtime/vm.h"

namespace {

// The offscreen script view of the export: the engine's router for every request, each request
// kept so that its answer can be copied, script output on stderr.
class export_view : public vks::offscreen_xview {
 public:
  export_view(gool::application* app, gool::geom::point_t<int> size, const html::window_params& p)
      : vks::offscreen_xview(app, size, {96, 96}, p) {}
  bool load_data(html::request* rq) override {
    if (!rq) return false;
    const std::string url = rq->url.c_str();
    requests[url] = rq;
    if (archive_open && url.rfind(app_prefix, 0) == 0) {
      std::string name = url.substr(app_prefix.size(), url.find_first_of("?#") - app_prefix.size());
      while (!name.empty() && name[0] == '/') name.erase(0, 1);
      tool::wstring item_name(tool::chars(name.data(), name.size()));
      tool::bytes item = archive.get(item_name.c_str());
      if (item.length) rq->append_data(item);
      rq->done(item.length ? 200 : 404);
      return true;
    }
    return vks::offscreen_xview::load_data(rq);
  }
  void debug_output(int subsystem, int severity, tool::wchars text) override {
    if (subsystem != 3) return;
    std::string line = tool::string(text).c_str();
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fprintf(stderr, "%s%s", severity == 0 ? "out: " : "err: ", line.c_str());
  }
  std::map<std::string, tool::handle<html::request>> requests;
  // The application archive "this://app/" reads, its image held by `archive_image`.
  const std::string app_prefix = "this://app/";
  std::string archive_image;
  tool::archive archive;
  bool archive_open = false;
};

// The file's application archive: the appended one of a packaged runner, else the file itself.
bool open_archive(export_view* v, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  v->archive_image = bytes.str();
  tool::bytes whole(reinterpret_cast<const tool::byte*>(v->archive_image.data()), v->archive_image.size());
  const pal::exe_parts parts = pal::find_exe_parts(whole);
  v->archive_open = v->archive.open(parts.application.length ? parts.application : whole) && v->archive.item_count() > 0;
  return v->archive_open;
}

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Passes until a stretch of `quiet_ms` in which no idle pass ran, no request was pending and the
// thread's dispatcher had no work; the clock follows the real one, firing the page's timers, and
// the view is painted after work so that what layout asks for (pictures, fonts) is requested.
void settle(export_view* v, double settle_ms, double quiet_ms) {
  const double start = now_ms();
  double clock = start, quiet_since = -1;
  v->set_clock(0);
  while (!v->closed) {
    const double t = now_ms();
    if (t - start > settle_ms) break;
    v->advance(uint32_t(t - clock));
    clock = t;
    bool busy = v->run_idle(10) > 0;
    if (busy) v->paint();
    tool::async::dispatch* d = tool::async::dispatch::current(false);
    const bool waiting = v->html::pump::pending_count() > 0 || (d && d->has_work());
    if (busy || waiting) {
      quiet_since = -1;
    } else if (quiet_since < 0) {
      quiet_since = t;
    } else if (t - quiet_since >= quiet_ms) {
      break;
    }
    if (d && d->has_work()) {
      d->wait(5);
      v->request_idle();  // the next pass pumps the dispatcher
    } else if (!busy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

// The bytes of a URL: the page's own completed request when it kept them, else a request of the
// view's, waited for.
bool fetch(export_view* v, const std::string& url, std::string& bytes) {
  auto copy = [&](html::request* rq) {
    if (!rq->is_done() || rq->succeeded != 1 || rq->data.is_empty()) return false;
    bytes.assign(reinterpret_cast<const char*>(rq->data.head()), rq->data.size());
    return true;
  };
  if (auto kept = v->requests.find(url); kept != v->requests.end() && copy(kept->second.ptr())) return true;
  tool::handle<html::request> rq(new html::request(tool::chars(url.data(), url.size()), html::DATA_RAW));
  v->request_data(rq, true, nullptr);
  return copy(rq.ptr());
}

int usage() {
  std::fprintf(stderr,
               "usage: export_page PAGE|URL FOLDER [--archive FILE] [--size WxH] [--settle-ms N] [--quiet-ms N]\n");
  return 2;
}

void register_behaviors() {
  html::behavior::register_textarea_maker();
  html::behavior::register_edit_makers();
  html::behavior::register_button_makers();
  html::behavior::register_progress_maker();
  html::behavior::register_scrollbar_maker();
  html::behavior::register_menu_makers();
  html::behavior::register_select_makers();
  html::behavior::register_htmlarea_maker();
  html::behavior::register_frame_factories();
  html::behavior::register_lottie_maker();
}

}  // namespace

int main(int argc, char** argv) {
  std::string page, folder, archive;
  int width = 1000, height = 700;
  double settle_ms = 20000, quiet_ms = 300;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return usage();
    } else if (a == "--archive" && i + 1 < argc) {
      archive = argv[++i];
    } else if (a == "--settle-ms" && i + 1 < argc) {
      settle_ms = std::atof(argv[++i]);
    } else if (a == "--quiet-ms" && i + 1 < argc) {
      quiet_ms = std::atof(argv[++i]);
    } else if (a.empty() || a[0] == '-') {
      return usage();
    } else if (page.empty()) {
      page = a;
    } else if (folder.empty()) {
      folder = a;
    } else {
      return usage();
    }
  }
  if (page.empty() || folder.empty()) return usage();
  std::string url = page;
  if (url.find("://") == std::string::npos) {
    char* full = realpath(page.c_str(), nullptr);
    if (!full) {
      std::fprintf(stderr, "export_page: cannot read %s\n", page.c_str());
      return 2;
    }
    url = std::string("file://") + full;
    std::free(full);
  }

  setenv("LX_AUDIO_DEVICE", "null", 0);
  vks::set_default_features(vks::feature_file_io | vks::feature_socket_io | vks::feature_eval | vks::feature_sys_info);
  register_behaviors();
  mswin::install_desktop_services();
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<export_view> v(new export_view(app.ptr(), {width, height}, html::window_params(html::window_frame)));
  if (!archive.empty() && !open_archive(v, archive)) {
    std::fprintf(stderr, "export_page: %s holds no archive\n", archive.c_str());
    v->close();
    return 2;
  }
  page_media::set_window_media(v, width, height, 96, page_media::media_type::screen);
  v->load_url(tool::chars(url.data(), url.size()));
  settle(v, settle_ms, quiet_ms);

  int status = 0;
  if (v->closed || !v->root_element) {
    std::fprintf(stderr, "export_page: %s shows no document\n", url.c_str());
    status = 1;
  } else {
    page_export::resource_store store(folder, [&](const std::string& u, std::string& bytes) { return fetch(v, u, bytes); });
    std::string error;
    if (!page_export::write_page(v->root_element, store, folder, error)) {
      std::fprintf(stderr, "export_page: %s\n", error.c_str());
      status = 1;
    }
    const std::string& failed = store.failures();
    for (size_t at = 0; at < failed.size();) {
      size_t end = failed.find('\n', at);
      std::fprintf(stderr, "export_page: not copied: %s\n", failed.substr(at, end - at).c_str());
      at = end + 1;
    }
  }
  if (!v->closed) v->close();
  return status;
}
