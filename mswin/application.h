// mswin::application: the base of the backend applications and the process's application
// singleton. instance() makes it on first call under the application lock: it reads the
// command-line switches (mswin/switches.h) and chooses the backend by the backend code. Making it
// builds the global name tables, registers the built-in behaviour factories, then the window
// classes, then "windowed", and makes the image decoder. The base answers the system fonts from
// the desktop's UI font and fallback fonts from the installed font set, and shuts down in order.
#pragma once

#include <cstdint>
#include <mutex>

#include "gool/application.h"
#include "gool/print_target.h"
#include "html/view/printer_info.h"
#include "mswin/switches.h"
#include "pal/window/clipboard_blocks.h"
#include "pal/window/window.h"
#include "tool/array.h"
#include "tool/critical_section.h"
#include "tool/hash_table.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace gool {
class image;
}

namespace pal {
class image_decoder;
}

namespace mswin {

// Tests: the Direct2D application cannot be made while set.
void refuse_d2d_application(bool refuse);

class application : public gool::application {
 public:
  application();

  // The process's application, made on first call; null when no backend can be made here.
  static application* instance();
  // The re-entrant application lock, which also guards every font operation.
  static tool::critical_section& lock();

  // The built-in behaviour factories, registered once per process in their fixed order (the
  // constructor adds "windowed" after the window classes). A factory of the same name registered
  // earlier is replaced in its place.
  static void register_behaviors();
  // The built-in behaviour names in registration order, "windowed" last (62 names).
  static tool::slice<const char*> builtin_behavior_names();

  static const void* class_token();
  const void* class_id() const override { return class_token(); }
  // This class's token, and the null token.
  bool is_class(const void* token) const override {
    return token == nullptr || token == class_token();
  }
  tool::chars type_name() const override { return "application"; }
  // Forgets the singleton (when it is this object), then runs the shutdown steps (the styles and
  // the tag lists), releases the backend's font objects and drops the bitmaps' device copies.
  void shutdown() override;

  // The desktop's font for "system", "system-caption", "system-menu" and "system-status" (exact
  // names; any other name, the empty one included, is the message font): the name becomes its
  // family, the size is |pixel height| × 96 / the vertical pixels per inch. False when the
  // desktop names no font.
  bool system_font(tool::wstring& name, int& size, int& weight, bool& italic) override;
  // The installed proportional families that cover the code point (at most 64), those made for
  // the language first; false when none does or no font set can be read.
  bool fallback_fonts(tool::wchars language, uint32_t code_point,
                      tool::array<tool::wstring>& out);

  // A packed DIB of the picture for the clipboard: a 40-byte header (biHeight -height: rows
  // top-down, 32 bits, BI_RGB), then the premultiplied rows of its bitmap, or of a bitmap it is
  // drawn into through the process's application. Null when it has no pixels or no memory.
  static pal::global_memory make_dib(gool::image& picture);

  // The platform image decoder, made on the first call and kept; null when it cannot be made.
  tool::resource* imaging_factory() override;
  pal::image_decoder* image_decoder() const;

  // Printing (application_printing.cpp). The installed printers, the default first; null when
  // there is none.
  tool::handle<html::printer_list> printers();
  // The target of the printer with that id (exactly); with an empty id the print dialog over the
  // owner, or without an owner the default printer. Null when nothing matches, the dialog is
  // cancelled or the printer has no settings.
  tool::handle<gool::print_target> select_printer(pal::window_handle owner, tool::wchars id);
  // A new empty print target of the backend (the GDI one here).
  bool create_print_target(tool::handle<gool::print_target>& out) override;

  // Font bytes registered from memory, by family name.
  tool::hash_table<tool::wstring, tool::array<tool::array<tool::byte>>> memory_fonts{32};

 private:
  mutable std::once_flag imaging_once;
  mutable tool::handle<tool::resource> imaging;
};

}  // namespace mswin
