// gdi::application: the GDI+ backend's application object. It starts the GDI+-style layer when
// made and stops it at shutdown, makes paths and the surfaces over bitmaps, and answers the
// backend questions (code 1, no filters, printing, GDI+).
#pragma once

#include <cstdint>

#include "mswin/application.h"
#include "tool/handle.h"

namespace gdi {

class application : public mswin::application {
 public:
  ~application() override;

  static const void* class_token();
  const void* class_id() const override { return class_token(); }
  bool is_class(const void* token) const override { return token == class_token(); }
  void shutdown() override;
  // True once the layer has started (any value other than 0 and 255).
  bool is_ready() const override { return started != 0 && started != 255; }
  tool::handle<gool::path> create_path() override;
  // Over the bitmap with quality 0; the parent surface is not used.
  tool::handle<gool::graphics> create_bitmap_graphics(gool::graphics* parent, gool::bitmap* target,
                                                      gool::argb clear_color) override;
  tool::handle<gool::graphics> create_bitmap_bits_graphics(gool::bitmap* target,
                                                           gool::argb clear_color,
                                                           bool quality) override;
  int32_t backend_code() const override { return backend_gdiplus; }
  // A standalone text layout attached to nothing, laid out by the engine's text block.
  tool::handle<gool::text_layout> create_text_layout(tool::wchars text) override;

  // Fonts (application_fonts.cpp), each under the application lock.
  tool::handle<gool::font> create_font(tool::wchars family, float size, int weight, bool italic,
                                       bool design_metrics) override;
  bool realize_font(gool::font* f) override;
  // Strips every pooled font and empties the pool; the caller keeps other threads off fonts.
  void release_font_objects() override;
  tool::wstring resolve_family_name(tool::wchars family_list) override;
  // Registered once per lower-cased name; weight and italic are not used.
  bool add_memory_font(tool::wchars family, int weight, bool italic, tool::bytes data) override;
  bool find_fallback_font(tool::handle<gool::font>& out, tool::wchars family_list,
                          gool::font* base, tool::wchars language, int script_class,
                          uint32_t code_point) override;
  // Gathers, analyses and shapes a paragraph (text_analysis.cpp).
  bool analyze_paragraph(const html::tflow::run_reader& reader, html::element* paragraph,
                         html::tflow::text_flow& flow, tool::slice<html::node*> nodes) override;
  // The GDI+ engine window for a host window, and frames and dialogs over it (mswin/frame.h);
  // false when the frame or dialog has no window (the object is handed out all the same).
  bool create_window(tool::handle<html::view>& out, const html::window_params& params) override;
  bool create_frame(tool::handle<html::view>& out, const html::window_params& params) override;
  // A new print view of this backend, owned by the parameters' parent view.
  bool create_print_view(tool::handle<html::view>& out, const html::window_params& params) override;
  bool create_dialog(tool::handle<html::view>& out, const html::window_params& params) override;
  bool supports_filters() const override { return false; }
  bool supports_printing() const override { return true; }
  bool is_gdiplus() const override { return true; }
  bool reserved_query() const override { return false; }

  uintptr_t token = 0;
  int32_t started = 255;
};

// A started application, or null when the layer cannot start.
tool::handle<application> create_application();

}  // namespace gdi
