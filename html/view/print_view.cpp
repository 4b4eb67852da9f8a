// The page state of a print view: which lines, rectangles and elements the current page shows.
#include "html/view/print_view.h"

#include <atomic>

#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/text_flow.h"

namespace html {

bool print_page_state::line_shows(int32_t page, int64_t top, int64_t bottom) const {
  if (!page_filter) return true;
  if (page != 0 && page != current_page) return false;
  return top >= page_top && bottom <= page_bottom;
}

bool print_page_state::rect_shows(const gool::geom::rect_t<int>& r) const {
  if (!page_filter) return true;
  return r.top >= page_top && r.bottom <= page_bottom;
}

bool print_page_state::skips_element(html::element* e) const {
  if (!e) return false;
  const html::layout_data* d = e->ldata.ptr();
  if (!d || d->is_shared_default() || d->first_page == 0 || d->last_page == 0) return false;
  return current_page < d->first_page || current_page > d->last_page;
}

bool print_page_state::run_shows(const html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                                 float origin_y) const {
  if (!page_filter || !flow) return true;
  if (run.line < 0 || size_t(run.line) >= flow->lines.size()) return true;
  const html::tflow::line& l = flow->lines[size_t(run.line)];
  const int64_t top = int64_t(origin_y) - l.baseline;
  return line_shows(l.page, top, top + l.height - 1);
}

namespace {
std::atomic<printer_selector> selector{nullptr};
std::atomic<printer_lister> lister{nullptr};
}  // namespace

void set_printer_selection(printer_selector select, printer_lister list) {
  selector.store(select);
  lister.store(list);
}

tool::handle<gool::print_target> select_printer(html::view* owner, tool::wchars id, bool dialog) {
  printer_selector s = selector.load();
  return s ? s(owner, id, dialog) : nullptr;
}

tool::handle<html::printer_list> installed_printers() {
  printer_lister l = lister.load();
  return l ? l() : nullptr;
}

print_page_state* print_state_of(html::view* v) { return dynamic_cast<print_page_state*>(v); }

}  // namespace html
