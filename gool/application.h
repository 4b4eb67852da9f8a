// gool::application: the graphics side of the process's application object, whose backends
// (the two drawing backends) make fonts, paths, surfaces over bitmaps, windows and print targets.
// The base answers every operation with nothing, false or null; it composes only the default
// font out of its own operations.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/argb.h"
#include "gool/font.h"
#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {
class element;
class node;
class view;
struct window_params;
namespace tflow {
class run_reader;
class text_flow;
struct glyph_run;
}  // namespace tflow
}  // namespace html

namespace gool {

class bitmap;
class graphics;
class path;
class print_target;
class text_layout;
struct memory_font_face;
class element_style;

class application : public tool::resource {
 public:
  // The backend codes: 1 GDI+, 2 Direct2D in software, 3 Direct2D on the hardware.
  enum backend : int32_t { backend_none = 0, backend_gdiplus = 1, backend_d2d_warp = 2,
                           backend_d2d = 3 };

  virtual void shutdown() {}
  // The identity token of the class, and the test of a token.
  virtual const void* class_id() const;
  virtual bool is_class(const void* token) const { return token == class_id(); }
  virtual bool is_ready() const { return false; }
  virtual tool::handle<font> create_font(tool::wchars /*family*/, float /*size*/,
                                         int /*weight*/, bool /*italic*/,
                                         bool /*design_metrics*/) {
    return nullptr;
  }
  virtual void release_font_objects() {}
  virtual tool::wstring resolve_family_name(tool::wchars /*family_list*/) { return {}; }
  virtual bool add_memory_font(tool::wchars /*family*/, int /*weight*/, bool /*italic*/,
                               tool::bytes /*data*/) {
    return false;
  }
  virtual bool find_fallback_font(tool::handle<font>& /*out*/, tool::wchars /*family_list*/,
                                  font* /*base*/, tool::wchars /*language*/,
                                  int /*script_class*/, uint32_t /*code_point*/) {
    return false;
  }
  // The name callback answers false to stop; the range callback may be empty.
  virtual bool enum_font_families(const std::function<bool(tool::wchars)>& /*names*/,
                                  const std::function<void(uint32_t, uint32_t)>& /*ranges*/) {
    return false;
  }
  virtual tool::handle<path> create_path();
  // A surface whose drawing stays in the backend, over a bitmap.
  virtual tool::handle<graphics> create_bitmap_graphics(graphics* parent, bitmap* target,
                                                        argb clear_color);
  // A surface whose drawing is written back into the bitmap's pixels.
  virtual tool::handle<graphics> create_bitmap_bits_graphics(bitmap* target, argb clear_color,
                                                             bool quality);
  virtual int32_t backend_code() const { return backend_none; }
  virtual bool supports_filters() const { return false; }
  virtual bool supports_printing() const { return false; }
  // Windows are made into the out handle; the base makes none.
  virtual bool create_frame(tool::handle<html::view>& /*out*/,
                            const html::window_params& /*params*/) {
    return false;
  }
  virtual bool create_dialog(tool::handle<html::view>& /*out*/,
                             const html::window_params& /*params*/) {
    return false;
  }
  virtual bool create_print_view(tool::handle<html::view>& /*out*/,
                                 const html::window_params& /*params*/) {
    return false;
  }
  virtual bool realize_font(font* /*f*/) { return false; }
  virtual bool register_memory_font_data(memory_font_face& /*face*/) { return false; }
  virtual bool is_gdiplus() const { return false; }
  // A query the Direct2D backend answers true and GDI+ false; no caller reads it yet.
  virtual bool reserved_query() const { return false; }
  virtual bool create_window(tool::handle<html::view>& /*out*/,
                             const html::window_params& /*params*/) {
    return false;
  }
  virtual bool create_dx_window(tool::handle<html::view>& /*out*/,
                                const html::window_params& /*params*/, void* /*swap_chain*/) {
    return false;
  }
  virtual bool create_print_target(tool::handle<print_target>& /*out*/) { return false; }
  // Resolves a family list to a family name and the collection that holds it.
  virtual bool resolve_family_list(tool::wstring& /*name*/, tool::wchars /*family_list*/,
                                   int /*weight*/, bool /*italic*/,
                                   tool::handle<tool::resource>& /*collection*/) {
    return false;
  }
  // Builds a paragraph's text flow from its inline nodes: the text gathered, analysed and shaped
  // by the backend, each run read through the reader. False without a text analysis of the
  // backend's own or when the analysis failed.
  virtual bool analyze_paragraph(const html::tflow::run_reader& /*reader*/,
                                 html::element* /*paragraph*/, html::tflow::text_flow& /*flow*/,
                                 tool::slice<html::node*> /*nodes*/) {
    return false;
  }
  // Analyses and shapes a flow whose text and spans are already gathered (a piece of a paragraph
  // cut out for an edit), as analyze_paragraph does after its gathering. False without a text
  // analysis of the backend's own or when the analysis failed.
  virtual bool analyze_gathered(const html::tflow::run_reader& /*reader*/,
                                html::element* /*paragraph*/, html::tflow::text_flow& /*flow*/) {
    return false;
  }
  virtual bool draw_glyph_run(html::view* /*view*/, graphics* /*surface*/,
                              html::tflow::text_flow* /*flow*/,
                              const html::tflow::glyph_run& /*run*/, pointf /*origin*/,
                              argb /*color*/, const element_style* /*style*/) {
    return false;
  }

  // The family (written back into `kind`), size in pixels at 96 ppi, weight and italic flag of a
  // system UI font; an empty kind names the message font.
  virtual bool system_font(tool::wstring& /*kind*/, int& /*size*/, int& /*weight*/,
                           bool& /*italic*/) {
    return false;
  }
  // The platform's image decoder service, or null.
  virtual tool::resource* imaging_factory() { return nullptr; }
  virtual tool::handle<text_layout> create_text_layout(tool::wchars text);
  // Releases the device caches of every live bitmap.
  virtual void drop_bitmap_caches();
  // The bytes of the named item of the engine's built-in archive, empty when there is none.
  tool::bytes builtin_resource(tool::wchars name);
  // The message font with design metrics, made on first call from system_font and create_font
  // and kept; null while either fails.
  virtual tool::handle<font> default_font();

 private:
  tool::handle<font> kept_default_font;
};

}  // namespace gool
