// pal::theme_parts: the theme-part service standing in for the visual-styles library (opening and
// closing a class of parts, a part's true size, drawing a part's background into a 32-bit buffer,
// its transparency). A driver answers: the window layer's GTK driver draws with GtkStyleContexts;
// without a display nothing opens, and the engine draws its classic look instead.
#pragma once

#include <cstdint>
#include <string>

namespace pal {

// An open class of parts ("Button", "Edit", ...): opaque, each driver casts its own record.
struct theme_class;

class theme_parts_driver {
 public:
  virtual ~theme_parts_driver() = default;
  // The class of that name, or null when the driver has no native look for it.
  virtual theme_class* open(const char* class_name) = 0;
  virtual void close(theme_class* c) = 0;
  // The part's natural size in pixels; false when the driver cannot say.
  virtual bool part_size(theme_class* c, int part, int state, int& width, int& height) = 0;
  // Draws the part into the premultiplied B, G, R, A pixels (width × height, rows without gaps,
  // cleared to 0 by the caller); false when it cannot.
  virtual bool draw(theme_class* c, int part, int state, int width, int height, uint32_t* pixels) = 0;
  // Whether the part's background leaves pixels below full alpha.
  virtual bool partially_transparent(theme_class* c, int part, int state) = 0;
  // The name of the look the driver draws now (the desktop theme); another name after the user
  // changed it. Empty when the driver has no native look.
  virtual std::string look_name() { return {}; }
};

// The driver in place: the one the window layer installed (after choosing its own driver), else
// the one that opens nothing.
theme_parts_driver& theme_parts();
// Installs a driver (the caller keeps it alive); null puts the window layer's choice back.
void set_theme_parts(theme_parts_driver* driver);

namespace window_detail {
// The GTK driver's theme parts (gtk_theme_parts.cpp), installed when GTK opens a display.
theme_parts_driver* make_gtk_theme_parts();
void install_native_theme_parts(theme_parts_driver* driver);
}  // namespace window_detail

}  // namespace pal
