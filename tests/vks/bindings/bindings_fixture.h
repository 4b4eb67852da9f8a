// Shared setup of the binding tests: offscreen script views over pages given as text, with the
// script output of the views collected as "out: ", "err: " lines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "html/view/window_params.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xview.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

// A view for tests: keeps its script lines and the other debug messages.
inline tool::handle<offscreen_xview> make_view(uint32_t own_vm = 255, html::view* parent = nullptr,
                                               int32_t debug = 255) {
  html::window_params p(html::window_frame);
  p.own_vm = own_vm;
  p.debug = debug;
  p.parent = parent;
  return tool::handle<offscreen_xview>(new offscreen_xview(nullptr, {200, 100}, {96, 96}, p));
}

// The view's script messages (subsystem 3), each prefixed "out: " or "err: ".
inline std::string script_output(html::view* v) {
  std::string text;
  for (const auto& m : v->messages) {
    if (m.subsystem != 3) continue;
    text += m.severity == 0 ? "out: " : "err: ";
    text += tool::string(m.text.view()).c_str();
  }
  return text;
}

inline bool load_page(html::view* v, const char* markup, const char* url = "file:///page.htm") {
  return v->load_html(tool::bytes(reinterpret_cast<const uint8_t*>(markup), std::strlen(markup)), tool::chars(url));
}

}  // namespace vks::testing
