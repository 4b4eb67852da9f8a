// vkspage PAGE.html [--events FILE] [--size WxH] [--features N] [--debug] [--gc-stress]
//         [--max-steps N] [--dump]
// Loads a page into an offscreen script view and runs idle passes until nothing is queued, then
// the lines of the event file, each followed by idle passes:
//   click SELECTOR | mousedown SELECTOR | mouseup SELECTOR | move SELECTOR   (pointer input at
//   the middle of the element) | key SELECTOR KEY (focus, then key down, character, key up) |
//   advance MS | resize W H | close | eval TEXT (run in the page's document).
// Prints the view's script output and debug output in arrival order, as "out: ", "err: " and
// "dbg: " lines, with the page's folder left out; with --dump the document's outer HTML last.
// Exit status 0, or 2 for a bad command line or a page that cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/view/event.h"
#include "tools/page_loader.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/vm.h"

namespace {

// The offscreen script view of the tool: files and built-in resources from the page loader's
// router, every debug line printed as it arrives.
class tool_view : public vks::offscreen_xview {
 public:
  tool_view(gool::geom::point_t<int> size, const html::window_params& p)
      : vks::offscreen_xview(nullptr, size, {96, 96}, p) {}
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

int usage() {
  std::fprintf(stderr,
               "usage: vkspage PAGE.html [--events FILE] [--size WxH] [--features N] [--debug] "
               "[--gc-stress] [--max-steps N] [--dump]\n");
  return 2;
}

html::element* find(tool_view* v, const std::string& selector) {
  html::element* root = v->root_element;
  if (!root) return nullptr;
  tool::wstring text(tool::chars(selector.c_str(), selector.size()));
  return html::select_first(v, root, text.view(), false, false);
}

gool::geom::point_t<int> middle_of(tool_view* v, html::element* e) {
  gool::geom::point_t<int> at = e->view_position(v);
  return {at.x + e->border_box_width(v) / 2, at.y + e->border_box_height(v) / 2};
}

uint32_t key_code_of(const std::string& key) {
  static const struct {
    const char* name;
    uint32_t code;
  } named[] = {{"Enter", 13}, {"Escape", 27}, {"Tab", 9}, {"Space", 32}, {"Backspace", 8},
               {"Left", 37},  {"Up", 38},     {"Right", 39}, {"Down", 40}};
  for (const auto& n : named)
    if (key == n.name) return n.code;
  if (key.size() == 1) {
    char c = key[0];
    return uint32_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return 0;
}

void idle(tool_view* v) {
  for (int round = 0; round < 100 && !v->closed; ++round)
    if (v->run_idle(1000) == 0) break;
}

void run_line(tool_view* v, const std::string& line) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  if (op.empty() || op[0] == '#') return;
  std::string rest;
  std::getline(in, rest);
  size_t start = rest.find_first_not_of(' ');
  rest = start == std::string::npos ? std::string() : rest.substr(start);
  if (op == "eval") {
    if (html::document* d = v->current_document()) v->eval_in_document(d, tool::chars("eval"), tool::wstring(tool::chars(rest.c_str(), rest.size())).view());
  } else if (op == "advance") {
    v->advance(uint32_t(std::strtoul(rest.c_str(), nullptr, 10)));
  } else if (op == "resize") {
    int w = 0, h = 0;
    std::istringstream(rest) >> w >> h;
    v->set_client_size({w, h});
    v->on_size({w, h});
  } else if (op == "close") {
    v->close();
  } else if (op == "click" || op == "mousedown" || op == "mouseup" || op == "move") {
    html::element* e = find(v, rest);
    if (!e) {
      std::printf("vkspage: no element for %s\n", rest.c_str());
      return;
    }
    gool::geom::point_t<int> pt = middle_of(v, e);
    v->on_mouse_raw(html::MOUSE_MOVE, 0, 0, pt);
    if (op == "click" || op == "mousedown") v->on_mouse_raw(html::MOUSE_DOWN, 1, 1, pt);
    if (op == "click" || op == "mouseup") v->on_mouse_raw(html::MOUSE_UP, 1, 0, pt);
  } else if (op == "key") {
    std::istringstream args(rest);
    std::string selector, key;
    args >> selector >> key;
    if (html::element* e = find(v, selector)) v->set_focus_element(e, 0, true);
    uint32_t code = key_code_of(key);
    v->on_key(html::KEY_DOWN, code, 0);
    if (key.size() == 1) v->on_key(html::KEY_CHAR, uint32_t(key[0]), 0);
    v->on_key(html::KEY_UP, code, 0);
  } else {
    std::printf("vkspage: unknown event line: %s\n", line.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* page = nullptr;
  const char* events = nullptr;
  int width = 400, height = 300;
  long features = vks::feature_file_io | vks::feature_socket_io | vks::feature_eval | vks::feature_sys_info;
  bool debug = false, stress = false, dump = false;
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
    else if (a == "--dump") dump = true;
    else if (a[0] == '-' || page) return usage();
    else page = argv[i];
  }
  if (!page) return usage();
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

  vks::set_default_features(uint32_t(features));
  html::window_params p(html::window_frame);
  p.debug = debug ? 1 : 0;
  tool::handle<tool_view> v(new tool_view({width, height}, p));
  v->folder = "file://" + path.substr(0, path.rfind('/') + 1);
  if (debug) v->set_debug_mode(1);
  if (stress) v->vm->set_stress(true);
  if (max_steps >= 0) vks::set_instruction_budget(v->vm, max_steps);
  v->set_clock(0);
  v->update_media_variables();

  std::string url = "file://" + path;
  v->load_url(tool::chars(url.c_str(), url.size()));
  idle(v);
  for (const std::string& line : lines) {
    if (v->closed) break;
    run_line(v, line);
    idle(v);
  }
  if (dump && !v->closed && v->root_element) {
    html::ostream_8 out;
    v->root_element->serialize(out, 0);
    std::fwrite(out.data.head(), 1, out.data.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (!v->closed) v->close();
  return 0;
}
