// What the script fuzz targets share: an offscreen script view that loads nothing (every request
// answers 404) and prints the script's debug output only when LX_FUZZ_TRACE is set.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "tool/async/request.h"
#include "vks/bindings/offscreen_xview.h"

namespace fuzz_script {

inline bool tracing() {
  static const bool on = std::getenv("LX_FUZZ_TRACE") != nullptr;
  return on;
}

class script_view : public vks::offscreen_xview {
 public:
  script_view(gool::application* app, gool::geom::point_t<int> client, const html::window_params& p)
      : vks::offscreen_xview(app, client, {96, 96}, p) {}
  explicit script_view(const html::window_params& p) : script_view(nullptr, {320, 240}, p) {}
  bool load_data(html::request* rq) override {
    rq->done(404);
    return true;
  }
  void debug_output(int, int, tool::wchars text) override {
    if (tracing()) std::fprintf(stderr, "  %s", tool::string(text).c_str());
  }
};

}  // namespace fuzz_script
