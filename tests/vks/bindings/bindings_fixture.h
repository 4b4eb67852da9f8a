// Shared setup of the binding tests: offscreen script views over pages given as text, a router
// that answers from an in-memory table (so that pages of any scheme load without a network),
// scripts run in a view's document, and the views' script output collected as text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "html/dom/document.h"
#include "html/view/window_params.h"
#include "tool/async/request.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xview.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

// An offscreen script view whose router serves the `files` table (URL to bytes), then local
// files through the view's own router; every other URL fails with status 404.
class test_view : public offscreen_xview {
 public:
  explicit test_view(const html::window_params& p) : offscreen_xview(nullptr, {200, 100}, {96, 96}, p) {}
  bool load_data(html::request* rq) override {
    auto it = files.find(rq->url.c_str());
    if (it == files.end()) {
      if (std::strncmp(rq->url.c_str(), "file:", 5) == 0) return offscreen_xview::load_data(rq);
      rq->done(404);
      return true;
    }
    rq->data.append(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size());
    rq->done(200);
    return true;
  }
  std::map<std::string, std::string> files;
};

inline tool::handle<test_view> make_view(uint32_t own_vm = 255, html::view* parent = nullptr,
                                         int32_t debug = 255) {
  html::window_params p(html::window_frame);
  p.own_vm = own_vm;
  p.debug = debug;
  p.parent = parent;
  return tool::handle<test_view>(new test_view(p));
}

// The view's script lines (subsystem 3) since `from`, each prefixed "out: " or "err: ".
inline std::string script_output(html::view* v, size_t from = 0) {
  std::string text;
  for (size_t i = from; i < v->messages.size(); ++i) {
    const auto& m = v->messages[i];
    if (m.subsystem != 3) continue;
    text += m.severity == 0 ? "out: " : "err: ";
    text += tool::string(m.text.view()).c_str();
  }
  return text;
}

inline bool load_page(html::view* v, const std::string& markup, const char* url = "file:///page.htm") {
  return v->load_html(tool::bytes(reinterpret_cast<const uint8_t*>(markup.data()), markup.size()), tool::chars(url));
}

// Runs script text in the view's document and answers the script lines it printed.
inline std::string run(xview* v, const std::string& text) {
  size_t before = v->messages.size();
  html::document* d = v->current_document();
  EXPECT_NE(d, nullptr);
  if (!d) return "";
  tool::wstring source(tool::chars(text.data(), text.size()));
  v->eval_in_document(d, tool::chars("test"), source.view());
  return script_output(v, before);
}

}  // namespace vks::testing
