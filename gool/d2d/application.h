// d2d::application: the default backend's application object. It holds the drawing layer's
// factory with its 1.1 and 1.2 faces, the fonts factory and the system font collection, and makes
// the CPU device on first request; it makes paths and the surfaces that draw into bitmaps.
// d2d::application_plus is the same object when the fonts factory draws colour glyphs.
#pragma once

#include <memory>

#include "mswin/application.h"
#include "pal/gfx2d/factory.h"
#include "pal/gfx2d/font_factory.h"
#include "tool/handle.h"

namespace d2d {

class font_tables;

class application : public mswin::application {
 public:
  ~application() override;

  static const void* class_token();
  const void* class_id() const override { return class_token(); }
  bool is_class(const void* token) const override {
    return token == class_token() || mswin::application::is_class(token);
  }
  void shutdown() override;
  bool is_ready() const override;
  tool::handle<gool::path> create_path() override;
  tool::handle<gool::graphics> create_bitmap_graphics(gool::graphics* parent, gool::bitmap* target,
                                                      gool::argb clear_color) override;
  tool::handle<gool::graphics> create_bitmap_bits_graphics(gool::bitmap* target,
                                                           gool::argb clear_color,
                                                           bool quality) override;
  int32_t backend_code() const override { return mswin::backend_code(); }
  // A standalone text layout attached to nothing, laid out by the engine's text block.
  tool::handle<gool::text_layout> create_text_layout(tool::wchars text) override;
  bool supports_filters() const override { return has_factory1(); }
  bool supports_printing() const override { return has_factory1(); }
  bool is_gdiplus() const override { return false; }
  bool reserved_query() const override { return true; }
  // A d2d::window for the parameters, not yet bound to a platform window.
  bool create_window(tool::handle<html::view>& out, const html::window_params& params) override;
  // A frame or dialog over d2d::window with its native window made and placed (frame.h); false
  // when it has no window (the object is handed out all the same).
  bool create_frame(tool::handle<html::view>& out, const html::window_params& params) override;
  // A new print view of this backend, owned by the parameters' parent view.
  bool create_print_view(tool::handle<html::view>& out, const html::window_params& params) override;
  bool create_dialog(tool::handle<html::view>& out, const html::window_params& params) override;
  // A new empty d2d::d2d_print_target.
  bool create_print_target(tool::handle<gool::print_target>& out) override;
  // A d2d::dx_window drawing into the host's surface (an image surface); false without one.
  bool create_dx_window(tool::handle<html::view>& out, const html::window_params& params,
                        void* swap_chain) override;

  // The device, made on first request: the hardware kind while the backend code is 3, else the
  // software kind (and the code becomes 2).
  pal::gfx2d::device* d3d_device();
  // A new device handle for drawing on the application's device; false without one.
  bool d2d_device(tool::handle<pal::gfx2d::device>& out);
  bool has_factory1() const { return factory1 != nullptr; }

  // Fonts (application_fonts.cpp), each under the application lock.
  tool::handle<gool::font> create_font(tool::wchars family, float size, int weight, bool italic,
                                       bool design_metrics) override;
  bool realize_font(gool::font* f) override;
  void release_font_objects() override;
  tool::wstring resolve_family_name(tool::wchars family_list) override;
  bool resolve_family_list(tool::wstring& name, tool::wchars family_list, int weight, bool italic,
                           tool::handle<tool::resource>& collection) override;
  bool add_memory_font(tool::wchars family, int weight, bool italic, tool::bytes data) override;
  bool register_memory_font_data(gool::memory_font_face& face) override;
  bool find_fallback_font(tool::handle<gool::font>& out, tool::wchars family_list,
                          gool::font* base, tool::wchars language, int script_class,
                          uint32_t code_point) override;
  // Installed families, then the memory families, each once; true.
  bool enum_font_families(const std::function<bool(tool::wchars)>& names,
                          const std::function<void(uint32_t, uint32_t)>& ranges) override;
  // The font tables, made on first use; null without fonts.
  font_tables* font_side();
  // Gathers, analyses and shapes a paragraph (analyze_text.cpp).
  bool analyze_paragraph(const html::tflow::run_reader& reader, html::element* paragraph,
                         html::tflow::text_flow& flow, tool::slice<html::node*> nodes) override;
  // Analyses and shapes the flow's gathered text and spans (analyze_text.cpp).
  bool analyze_gathered(const html::tflow::run_reader& reader, html::element* paragraph,
                        html::tflow::text_flow& flow) override;
  // Draws the run's text shadows in list order, then the run in the colour (application_glyphs.cpp).
  bool draw_glyph_run(html::view* view, gool::graphics* surface, html::tflow::text_flow* flow,
                      const html::tflow::glyph_run& run, gool::pointf origin, gool::argb color,
                      const gool::element_style* style) override;

  tool::handle<pal::gfx2d::factory> factory;
  pal::gfx2d::factory* factory1 = nullptr;  // faces of `factory`
  pal::gfx2d::factory* factory2 = nullptr;
  tool::handle<pal::gfx2d::font_factory> fonts;
  tool::handle<pal::gfx2d::font_collection> system_fonts;

 private:
  friend tool::handle<application> create_application_with(int factory_face);
  tool::handle<pal::gfx2d::device> device;
  std::shared_ptr<font_tables> fonts_side;
};

class application_plus : public application {
 public:
  // The same, with colour glyphs (bitmaps, colour layers) drawn in their own colours.
  bool draw_glyph_run(html::view* view, gool::graphics* surface, html::tflow::text_flow* flow,
                      const html::tflow::glyph_run& run, gool::pointf origin, gool::argb color,
                      const gool::element_style* style) override;
  // The fonts factory's colour-glyph face.
  pal::gfx2d::font_factory* color_fonts = nullptr;
};

// The application, or null when the drawing layer's factory cannot be made.
tool::handle<application> create_application();
// The same with a factory offering faces up to 1.face (tests make one without 1.1).
tool::handle<application> create_application_with(int factory_face);

}  // namespace d2d
