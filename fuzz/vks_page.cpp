// Fuzz target: a page with scripts and an event file run in the offscreen script view, under an
// instruction budget and a small heap, with file access off and a router that answers nothing
// (no request leaves the process). Script errors are expected outcomes; a crash, a hang, a leak
// or undefined behaviour is a finding.
//
// Input: the page, then optionally a line "%%events" followed by the page runner's event lines
// (pointer, wheel, key, text, composition, clipboard and print lines, advance MS, resize W H,
// close, eval TEXT; picture lines find no folder); at most 64 event lines are run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/script_view.h"
#include "mswin/desktop_services.h"
#include "tool/async/request.h"
#include "tools/page_events.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/interp/interpreter.h"

namespace {

using fuzz_view = fuzz_script::script_view;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string page = input, events;
  size_t split = input.find("\n%%events\n");
  if (split != std::string::npos) {
    page = input.substr(0, split);
    events = input.substr(split + 10);
  }
  vks::set_default_features(vks::feature_eval);
  mswin::install_desktop_services();  // the headless clipboard store
  html::window_params p(html::window_frame);
  p.own_vm = 1;  // a machine of this input's own
  p.debug = 0;
  tool::handle<fuzz_view> v(new fuzz_view(p));
  v->vm->set_heap_limit(32u << 20);
  vks::set_instruction_budget(v->vm, 20000);
  v->set_clock(0);
  v->update_media_variables();
  v->load_html(tool::bytes(reinterpret_cast<const uint8_t*>(page.data()), page.size()),
               tool::chars("file:///fuzz/page.htm"));
  page_events::idle(v);
  size_t at = 0;
  for (int n = 0; n < 64 && at < events.size() && !v->closed; ++n) {
    size_t end = events.find('\n', at);
    if (end == std::string::npos) end = events.size();
    // Each line gets a budget of its own: one spent line does not silence the rest.
    vks::set_instruction_budget(v->vm, 20000);
    page_events::run_line(v, events.substr(at, end - at));
    page_events::idle(v);
    at = end + 1;
  }
  if (!v->closed) v->close();
  return 0;
}
