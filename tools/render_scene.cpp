// render_scene NAME FILE.png: draws a picture scene and writes it as PNG; --list names the scenes.
// render_scene --window NAME FILE.png: shows the scene in a window, painted through begin_paint
// (with a display on the screen, else in memory), and writes what the window shows; exits 1 when
// that differs from the scene by more than 2 in any channel.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pal/window/event_loop.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tools/png_io.h"
#include "tools/scenes/scene.h"

namespace {

png_io::picture* shown_picture = nullptr;

// WM_PAINT copies the scene's pixels into the window's back buffer.
intptr_t scene_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (code != pal::WM_PAINT || !shown_picture) return pal::default_window_procedure(w, code, wp, lp);
  pal::paint_info paint;
  if (!pal::begin_paint(w, paint)) return 0;
  png_io::picture& p = *shown_picture;
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(p.pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, p.width, p.height, p.width * 4);
  cairo_set_operator(paint.context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(paint.context, s, 0, 0);
  cairo_paint(paint.context);
  cairo_surface_destroy(s);
  pal::end_paint(w, paint);
  return 0;
}

// What the window shows: the screen under it with a display, its composed frame without one.
bool window_picture(pal::window_handle w, png_io::picture& out) {
  pal::window_rect b;
  pal::window_bounds(w, b);
  pal::pixel_image image;
  bool ok = std::strcmp(pal::window_driver_name(), "gtk") == 0 ? pal::capture_screen_area(b, image)
                                                               : pal::compose_window(w, image);
  if (!ok) return false;
  out = {image.width, image.height, std::move(image.pixels)};
  return true;
}

int differences(const png_io::picture& a, const png_io::picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)) > 2) {
        ++count;
        break;
      }
  return count;
}

int show_in_window(const scenes::scene& s, const char* file) {
  png_io::picture scene = s.draw();
  shown_picture = &scene;
  pal::window_class cls;
  cls.name = u"render-scene";
  cls.procedure = scene_procedure;
  pal::register_class(cls);
  pal::create_window_params params;
  params.class_name = cls.name;
  params.style = pal::WS_POPUP;
  params.x = 40, params.y = 40, params.width = scene.width, params.height = scene.height;
  pal::window_handle w = pal::create_window(params);
  if (!w) {
    std::fprintf(stderr, "render_scene: no window\n");
    return 1;
  }
  pal::show_window(w, pal::SW_SHOW);
  pal::invalidate_rect(w, nullptr);
  // Pump until the window shows the scene, at most two seconds.
  png_io::picture seen;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int differ = -1;
  while (std::chrono::steady_clock::now() < end) {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
    if (window_picture(w, seen) && (differ = differences(seen, scene)) == 0) break;
    pal::wait_for_events(20);
  }
  pal::destroy_window(w);
  std::string error;
  if (!png_io::write(file, seen, &error)) {
    std::fprintf(stderr, "render_scene: cannot write %s: %s\n", file, error.c_str());
    return 1;
  }
  if (differ != 0) {
    std::fprintf(stderr, "render_scene: the window (%s) shows %d pixels unlike the scene\n", pal::window_driver_name(),
                 differ);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& s : scenes::all()) std::printf("%s\t%s\n", s.name.c_str(), s.shows.c_str());
    return 0;
  }
  bool in_window = argc == 4 && std::strcmp(argv[1], "--window") == 0;
  if (argc != 3 && !in_window) {
    std::fprintf(stderr, "usage: render_scene [--window] NAME FILE.png | render_scene --list\n");
    return 2;
  }
  const char* name = argv[in_window ? 2 : 1];
  const char* file = argv[in_window ? 3 : 2];
  const scenes::scene* s = scenes::find(name);
  if (!s) {
    std::fprintf(stderr, "render_scene: no scene named \"%s\" (--list names them)\n", name);
    return 1;
  }
  if (in_window) return show_in_window(*s, file);
  std::string error;
  if (!png_io::write(file, s->draw(), &error)) {
    std::fprintf(stderr, "render_scene: cannot write %s: %s\n", file, error.c_str());
    return 1;
  }
  return 0;
}
