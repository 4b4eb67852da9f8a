// vkspage PAGE.html [--events FILE] [--size WxH] [--features N] [--debug] [--gc-stress]
//         [--max-steps N] [--init FILE] [--dump] [--png OUT.png] [--reference REF.png]
//         [--update-pictures] [--window] [--dictionaries FOLDER]
// Loads a page into an offscreen script view and runs idle passes until nothing is queued and the
// page's asynchronous objects (file requests, monitors, processes on the thread's dispatcher) have
// finished, sleeping while they wait (at most 20 s), then the lines of the event file, each
// followed by the same passes (the grammar is tools/README.md's; in short):
//   click | mousedown | mouseup | move | dblclick | tripleclick SELECTOR [@X,Y] [MODS] [BUTTON] |
//   wheel SELECTOR NOTCHES [@X,Y] [MODS] | key [SELECTOR] [MODS+]KEY | focus SELECTOR |
//   type TEXT | compose CARET TEXT | commit TEXT | clipboard TEXT | print clipboard|beeps |
//   picture NAME.png | drag-step SELECTOR [..] | drop SELECTOR [..] | contextmenu [SELECTOR [..]] |
//   language TAG | advance MS | wait MS | sine NAME KIND SECONDS [RATE [CHANNELS]] | resize W H |
//   close | close-request | eval TEXT.
// The clipboard is the window layer's store and the beeps its count (headless); a picture line
// compares the painted view with NAME.png beside the page, or with --update-pictures writes it.
// With --window the page runs on the engine window (a main frame on the window layer, headless with
// LX_HEADLESS=1) instead of the offscreen view: input goes through the layer, drags take the
// drag-step and drop lines as their pointer path, and the clock is the real one; a picture line
// between a drag-step line and its drop is taken in the drag, once it took that step.
// Prints the view's script output and debug output in arrival order, as "out: ", "err: " and
// "dbg: " lines, with the page's folder left out; with --dump the document's outer HTML last.
// With --init, FILE's text is the engine's init script, run for the root document before its
// content. With --png, the view is painted after the last line and its picture written to OUT.png
// (exit status 1 when nothing could be painted or written); with --reference the picture must match
// REF.png within 2 per channel (exit status 1 and the first difference on stderr otherwise). Exit
// status 0, or 2 for a bad command line or a page or file that cannot be read. --dictionaries adds
// a folder of spelling dictionaries searched before the system's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "html/behaviors/button_makers.h"
#include "html/behaviors/calendar_ctl.h"
#include "html/behaviors/date_ctl.h"
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/fileicon_ctl.h"
#include "html/behaviors/frame_makers.h"
#include "html/behaviors/htmlarea_ctl.h"
#include "html/behaviors/masked_edit_ctl.h"
#include "html/behaviors/media/lottie_ctl.h"
#include "html/behaviors/media/video_ctl.h"
#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/numeric_ctl.h"
#include "html/behaviors/output_ctl.h"
#include "html/behaviors/pager_ctl.h"
#include "html/behaviors/progress_ctl.h"
#include "html/behaviors/scrollbar_ctl.h"
#include "html/behaviors/select_ctl.h"
#include "html/behaviors/slider_ctl.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/behaviors/time_ctl.h"
#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/view/event.h"
#include "mswin/desktop_services.h"
#include "mswin/print_view.h"
#include "mswin/shell_image.h"
#include "mswin/window_debug_output.h"
#include "pal/spelling.h"
#include "tool/async/dispatch.h"
#include "tools/page_events.h"
#include "tools/page_loader.h"
#include "tools/page_media.h"
#include "tools/page_window.h"
#include "tools/png_io.h"
#include "vks/bindings/init_script.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/vm.h"

namespace {

// The offscreen script view of the tool: files and built-in resources from the page loader's
// router, every debug line printed as it arrives.
class tool_view : public vks::offscreen_xview {
 public:
  tool_view(gool::application* app, gool::geom::point_t<int> size, const html::window_params& p)
      : vks::offscreen_xview(app, size, {96, 96}, p) {}
  bool load_data(html::request* rq) override { return page_loader::serve_request(rq); }
  void debug_output(int subsystem, int severity, tool::wchars text) override {
    std::string line = tool::string(text).c_str();
    if (!folder.empty())
      for (size_t at; (at = line.find(folder)) != std::string::npos;) line.erase(at, folder.size());
    const char* prefix = subsystem == 3 ? (severity == 0 ? "out: " : "err: ") : "dbg: ";
    std::fputs(prefix, stdout);
    std::fputs(line.c_str(), stdout);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  std::string folder;  // "file://" and the page's folder with its trailing '/'
};

// How long the passes after one step wait for asynchronous work, the most passes they run, and
// the longest sleep between two while that work waits.
constexpr auto settle_limit = std::chrono::seconds(20);
constexpr int max_idle_passes = 100000;
constexpr int idle_wait_ms = 50;

// Idle passes until one finds nothing to do and the thread's dispatcher has no work left; while
// it has work, each pass is followed by a sleep until that work has something to deliver.
void settle(tool_view* v) {
  auto deadline = std::chrono::steady_clock::now() + settle_limit;
  for (int pass = 0; pass < max_idle_passes && !v->closed; ++pass) {
    bool ran = v->run_idle(1) > 0;
    // Read after the pass: a pass that closes the view may end the thread's dispatcher.
    tool::async::dispatch* d = tool::async::dispatch::current(false);
    if (!d || !d->has_work()) {
      if (ran) continue;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    d->wait(idle_wait_ms);
    v->request_idle();  // the next pass pumps the dispatcher
  }
}

// Paints the view, writes its picture when asked and compares it with the reference when given;
// false, with a line on stderr, when any of them fails.
bool check_picture(page_events::host& h, const char* file, const char* reference) {
  png_io::picture picture;
  if (!h.paint(picture)) {
    std::fprintf(stderr, "vkspage: nothing was painted\n");
    return false;
  }
  std::string error;
  if (file && !png_io::write(file, picture, &error)) {
    std::fprintf(stderr, "vkspage: %s\n", error.c_str());
    return false;
  }
  if (!reference) return true;
  png_io::picture expected;
  if (!png_io::read(reference, expected, &error)) {
    std::fprintf(stderr, "vkspage: %s\n", error.c_str());
    return false;
  }
  std::string difference = png_io::first_difference(picture, expected);
  if (difference.empty()) return true;
  std::fprintf(stderr, "vkspage: the picture differs from %s at %s\n", reference, difference.c_str());
  return false;
}

// The window's debug lines, printed as the offscreen view prints its own.
struct window_output {
  std::string folder;
};
void print_window_output(void* param, unsigned subsystem, unsigned severity, const char16_t* text, size_t length) {
  std::string line = tool::string(tool::wchars(text, length)).c_str();
  const std::string& folder = static_cast<window_output*>(param)->folder;
  if (!folder.empty())
    for (size_t at; (at = line.find(folder)) != std::string::npos;) line.erase(at, folder.size());
  std::fputs(subsystem == 3 ? (severity == 0 ? "out: " : "err: ") : "dbg: ", stdout);
  std::fputs(line.c_str(), stdout);
  if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The page on the engine window: the lines, each followed by passes of the window's loop.
int run_on_window(const std::string& url, const std::string& folder, const std::vector<std::string>& lines, int width,
                  int height, bool update_pictures, const char* png, const char* reference) {
  window_output output{"file://" + folder};
  mswin::install_desktop_services();
  page_events::window_host host(url, width, height);
  if (!host.valid()) {
    std::fprintf(stderr, "vkspage: no engine window for %s\n", url.c_str());
    return 2;
  }
  mswin::install_debug_output(host.view(), print_window_output, &output);
  host.idle();
  page_events::options options;
  options.folder = folder;
  options.write_pictures = update_pictures;
  for (const std::string& line : lines) {
    if (host.closed()) break;
    page_events::run_line(host, line, options);
    host.idle();
  }
  return (png || reference) && !check_picture(host, png, reference) ? 1 : 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: vkspage PAGE.html [--events FILE] [--size WxH] [--features N] [--debug] "
               "[--gc-stress] [--max-steps N] [--init FILE] [--dump] [--png OUT.png] [--reference REF.png] "
               "[--update-pictures] [--window] [--dictionaries FOLDER]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* page = nullptr;
  const char* events = nullptr;
  const char* init = nullptr;
  const char* png = nullptr;
  const char* reference = nullptr;
  int width = 400, height = 300;
  long features = vks::feature_file_io | vks::feature_socket_io | vks::feature_eval | vks::feature_sys_info;
  bool debug = false, stress = false, dump = false, update_pictures = false, on_window = false;
  long long max_steps = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--events" && i + 1 < argc) events = argv[++i];
    else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return usage();
    } else if (a == "--features" && i + 1 < argc) features = std::strtol(argv[++i], nullptr, 0);
    else if (a == "--debug") debug = true;
    else if (a == "--gc-stress") stress = true;
    else if (a == "--max-steps" && i + 1 < argc) max_steps = std::atoll(argv[++i]);
    else if (a == "--init" && i + 1 < argc) init = argv[++i];
    else if (a == "--dump") dump = true;
    else if (a == "--png" && i + 1 < argc) png = argv[++i];
    else if (a == "--reference" && i + 1 < argc) reference = argv[++i];
    else if (a == "--update-pictures") update_pictures = true;
    else if (a == "--window") on_window = true;
    else if (a == "--dictionaries" && i + 1 < argc) pal::spelling::add_dictionary_folder(tool::chars(argv[++i]));
    else if (a[0] == '-' || page) return usage();
    else page = argv[i];
  }
  if (!page) return usage();
  // Page runs play sounds on the null device, at the real rate and silently, unless asked otherwise.
  setenv("LX_AUDIO_DEVICE", "null", 0);
  char* full = realpath(page, nullptr);
  if (!full) {
    std::fprintf(stderr, "vkspage: cannot read %s\n", page);
    return 2;
  }
  std::string path = full;
  std::free(full);
  std::vector<std::string> lines;
  if (events) {
    std::ifstream in(events);
    if (!in) {
      std::fprintf(stderr, "vkspage: cannot read %s\n", events);
      return 2;
    }
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }

  if (init) {
    std::string text;
    if (!page_loader::read_file(init, text)) {
      std::fprintf(stderr, "vkspage: cannot read %s\n", init);
      return 2;
    }
    vks::set_init_script(tool::chars(text.data(), text.size()));
  }

  vks::set_default_features(uint32_t(features));
  // The plain-text editors, the button family, the masked edit, the numeric inputs, the slider, the
  // progress bar, the calendar, the date and time inputs, the output field, the menus, the lists,
  // the HTML area, the Lottie player, the video elements and the file pictures, for pages that name
  // them; the frame family (frames, history, frame sets, forms, style bags and links).
  html::behavior::register_textarea_maker();
  html::behavior::register_edit_makers();
  html::behavior::register_button_makers();
  html::behavior::register_masked_edit_maker();
  html::behavior::register_slider_maker();
  html::behavior::register_number_makers();
  html::behavior::register_progress_maker();
  html::behavior::register_scrollbar_maker();
  html::behavior::register_calendar_maker();
  html::behavior::register_date_maker();
  html::behavior::register_time_maker();
  html::behavior::register_output_maker();
  html::behavior::register_menu_makers();
  html::behavior::register_select_makers();
  html::behavior::register_htmlarea_maker();
  html::behavior::register_frame_factories();
  html::behavior::register_lottie_maker();
  html::behavior::register_video_makers();
  // The file pictures, thumbnails made by the platform's shell-image task.
  html::behavior::register_file_icon_factories();
  html::behavior::set_thumbnail_starter(mswin::start_shell_image_task);
  // The pager and its page boxes, previewing on the fake printers.
  html::behavior::register_print_factories();
  mswin::install_printer_selection();
  if (on_window)
    return run_on_window("file://" + path, path.substr(0, path.rfind('/') + 1), lines, width, height, update_pictures,
                         png, reference);
  mswin::install_desktop_services();
  html::window_params p(html::window_frame);
  p.debug = debug ? 1 : 0;
  // The drawing layer paints the picture and the surfaces scripts draw into.
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<tool_view> v(new tool_view(app.ptr(), {width, height}, p));
  v->folder = "file://" + path.substr(0, path.rfind('/') + 1);
  if (debug) v->set_debug_mode(1);
  if (stress) v->vm->set_stress(true);
  if (max_steps >= 0) vks::set_instruction_budget(v->vm, max_steps);
  v->set_clock(0);
  page_media::set_window_media(v, width, height, 96, page_media::media_type::screen);

  std::string url = "file://" + path;
  v->load_url(tool::chars(url.c_str(), url.size()));
  settle(v);
  page_events::offscreen_host host(v);
  page_events::options options;
  options.folder = path.substr(0, path.rfind('/') + 1);
  options.write_pictures = update_pictures;
  for (const std::string& line : lines) {
    if (v->closed) break;
    page_events::run_line(host, line, options);
    settle(v);
  }
  if (dump && !v->closed && v->root_element) {
    html::ostream_8 out;
    v->root_element->serialize(out, 0);
    std::fwrite(out.data.head(), 1, out.data.size(), stdout);
    std::fputc('\n', stdout);
  }
  int status = 0;
  if ((png || reference) && !check_picture(host, png, reference)) status = 1;
  if (!v->closed) v->close();
  return status;
}
