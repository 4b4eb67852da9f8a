// Opens a visible top-level of the engine's child class whose view is the test's own window
// type: the class's creation makes that view, so the handle has exactly one view and drop target.
#pragma once

#include <string>

#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tool/handle.h"

namespace display_test {

template <class W>
tool::handle<W> open_engine_window(int x, int y, int width, int height, const std::string& markup) {
  mswin::register_child_class();
  mswin::set_window_view_maker([](tool::handle<html::view>& out, const html::window_params& p) { out = new W(p); });
  pal::create_window_params c;
  c.class_name = mswin::child_class_name;
  c.style = pal::WS_POPUP | pal::WS_VISIBLE;
  c.x = x, c.y = y, c.width = width, c.height = height;
  pal::window_handle h = pal::create_window(c);
  mswin::set_window_view_maker(nullptr);
  tool::handle<W> w(dynamic_cast<W*>(mswin::window::from_handle(h)));
  if (w) w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()), "about:test");
  return w;
}

}  // namespace display_test
