// html::print_view_t: the view without a window that lays out and paints pages for a print
// preview or a printer. It borrows what needs a window from its owner view (idle passes, closures,
// invalidation, the window handle, text layouts), shows no popups and no scroll bars, and paints
// only the current page while page filtering is on: elements marked for other pages are skipped,
// and a backend's glyph runs and text backgrounds are tested against the page's vertical window
// (print_page_state). The code is one template over the view it extends; the script-enabled form
// is html::print_view (mswin/print_view.h), from which the backends derive theirs.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/geom.h"
#include "gool/graphics.h"
#include "gool/print_target.h"
#include "html/view/printer_info.h"
#include "html/view/view.h"
#include "html/view/window_params.h"
#include "tool/handle.h"

namespace html {

namespace tflow {
class text_flow;
struct glyph_run;
}  // namespace tflow

// The page state of a print view, set by the pager while it renders a page.
class print_page_state {
 public:
  virtual ~print_page_state() = default;

  // The element that owns the view's pages (the pager element); the page content boxes find
  // their pager through it.
  tool::weak_handle<html::element> owner;
  // Page filtering: while not 0 only the current page's lines and rectangles are painted.
  int32_t page_filter = 0;
  // The page being painted (1-based; 0 none) and its first and last pixel row in the painting
  // surface's coordinates.
  int32_t current_page = 0;
  int32_t page_top = 0, page_bottom = -1;
  // The surface the view paints into; the renderer sets it and releases it after painting.
  tool::handle<gool::graphics> paint_target;

  // A text line with its page mark (0 unmarked) and its rows (inclusive): shown unless filtering
  // is on and the line belongs to another page or does not lie wholly inside the window.
  bool line_shows(int32_t page, int64_t top, int64_t bottom) const;
  // A rectangle is shown unless filtering is on and it does not lie between the window's rows.
  bool rect_shows(const gool::geom::rect_t<int>& r) const;
  // Whether the element, by its layout's page marks, lies on another page than the current one.
  bool skips_element(html::element* e) const;
  // The test of a glyph run in a flow: its line's top is the origin's y minus the line's
  // baseline, its bottom top + height − 1.
  bool run_shows(const html::tflow::text_flow* flow, const html::tflow::glyph_run& run, float origin_y) const;
};

// The page state of a print view; null for any other view.
print_page_state* print_state_of(html::view* v);
// Whether the view is a print view.
inline bool is_print_view(html::view* v) { return print_state_of(v) != nullptr; }

// Printer selection, installed by the platform's application: a printer by id (exactly), else
// through the print dialog over the owner's window (`dialog`), else the default printer. Null when
// nothing matches, the dialog is cancelled or no selection is installed.
using printer_selector = tool::handle<gool::print_target> (*)(html::view* owner, tool::wchars id, bool dialog);
// The installed printers, the default first; null when there is none.
using printer_lister = tool::handle<html::printer_list> (*)();
void set_printer_selection(printer_selector select, printer_lister list);
tool::handle<gool::print_target> select_printer(html::view* owner, tool::wchars id, bool dialog);
tool::handle<html::printer_list> installed_printers();

template <class Base>
class print_view_t : public Base, public print_page_state {
 public:
  explicit print_view_t(const html::window_params& p) : Base(p) {}
  ~print_view_t() override = default;

  tool::chars type_name() const override { return tool::chars("html::print_view"); }

  // The page source: the size the view was given (the printer's page in printer pixels).
  gool::geom::point_t<int> window_size() override { return this->client_size; }
  void on_size(gool::geom::point_t<int> size) override;
  bool suppresses_scrollbars() const override { return true; }
  bool is_window_visible() override { return true; }

  // Popups of the view's tree, then the elements marked for pages other than the current one.
  bool skip_element_paint(gool::graphics* g, html::element* e, gool::geom::point_t<int> at) override;
  // A text background is a rectangle of the page: skipped outside the page window.
  void draw_text_background(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                            gool::geom::rect_t<int> r, uint32_t pixel) override;

  // The owner's pump and window serve the view.
  void schedule_idle() override;
  void invalidate_rect(const gool::geom::rect_t<int>& r) override;
  void* window_handle() override;
  bool post_closure(html::view_closure* c, bool unique) override;
  gool::graphics* drawing_surface() override { return paint_target.ptr(); }

  // Lays the root element out at the size when there is one.
  void measure_document(gool::geom::point_t<int> size);

  // A print view shows no popups.
  html::popup* create_popup_window(html::element*, html::element*, int, std::function<gool::geom::rect_t<int>()>,
                                   int) override {
    return nullptr;
  }
};

}  // namespace html
