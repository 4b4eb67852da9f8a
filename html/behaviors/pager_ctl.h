// html::behavior::pager_ctl: the behaviour behind "pager", a print preview. It owns a hidden print
// view that holds the page template; the template's PAGEFRAME (page_content_box_ctl) hosts the
// printed document, measures it at the printer's page and cuts it into pages; the pager element
// shows a grid of PAGEBOX children (page_box_ctl), each a cached picture of one filled template
// page. The same pages render onto a printer's sheets through render_page_to.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "gool/print_target.h"
#include "html/view/ctl.h"
#include "html/view/printer_info.h"
#include "html/view/view.h"
#include "tool/array.h"
#include "tool/async/request.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"

namespace gool {
class bitmap;
class graphics;
}  // namespace gool

namespace html {
class print_page_state;
}

namespace html::behavior {

class page_content_box_ctl;

class pager_ctl : public html::ctl {
 public:
  static constexpr int kind = 31;
  static constexpr int32_t undefined_page = int32_t(0x80000000);
  static constexpr int32_t max_pages = 1000;
  // The behaviour events the pager sends about its element.
  static constexpr uint32_t event_ready = 195, event_pagination_start = 224, event_pagination_end = 226;

  struct page_record {
    int32_t top = 0, bottom = -1;  // first and last pixel row in the printed document
  };

  pager_ctl() { subscriptions = 0xFFFFFFDFu; }
  ~pager_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::pager_ctl"); }
  vom_passport_t* asset_get_passport() override;

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("pager"); }
  int control_kind() override { return kind; }
  bool is_control() const override { return false; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_data_arrived(html::view* v, html::element* e, html::request* rq) override;
  bool on_data_request(html::view* v, html::element* e, html::request* rq) override;
  bool draw_background(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;

  // The printed document's traffic, relayed from the page content box: the outer view sees it as
  // the pager element's. False without a view.
  virtual bool relay_request(html::request* rq);
  virtual bool relay_data_arrived(html::request* rq);

  // ---- Loading
  // The template (empty: the element's "page-template", else the built-in one), loaded
  // synchronously into the print view. False (with a diagnostic) when it cannot be loaded.
  bool load_page_template(tool::chars url);
  // Requests the document into the template's page frame; false when it cannot start.
  bool load_document(tool::chars url);
  // Loads markup into the page frame at once and repaginates.
  bool load_markup(tool::bytes html, tool::chars url);
  bool load_file(tool::chars document_url, tool::chars template_url);
  bool load_html_with_template(tool::bytes html, tool::chars url, tool::chars template_url);
  // The template's PAGEFRAME and its page content box, both or neither.
  bool find_page_frame(html::element*& frame, page_content_box_ctl*& box);
  void release_document();

  // ---- Pages
  void repaginate();
  // Prepares the template for page n: its attributes, the numbers, title and URL, the page size.
  void fill_page_template(int32_t n);
  void arrange_page_boxes();
  bool set_current_page(int32_t n);
  void drop_page_images();
  // The picture of page n at the page box's size.
  tool::handle<gool::bitmap> render_page_preview(html::view* v, html::element* box, gool::graphics* g, int32_t n);
  // Page n painted onto a printer's surface at the printer's resolution.
  bool render_page_to(gool::graphics* g, int32_t n);
  // The page window {top, bottom} of page n; {0, −1} outside the page list.
  page_record page_window(int32_t n) const;
  int32_t page_count() const { return int32_t(pages.size()); }

  // The printer's page in printer pixels; (0, 0) without a printer.
  gool::geom::point_t<int> physical_size() const;
  html::view* live_view() const;
  html::print_page_state* page_state() const;
  // Makes the target the printer (null keeps none) and repaginates when there is a document.
  void set_printer(gool::print_target* target);

  // ---- Printing (pager_printing.cpp)
  static tool::value printer_to_value(const html::printer_info& p);
  // The installed printers' records, the default first.
  tool::value printers_value();
  // Each answers whether a printer was set (and the document repaginated); a cancelled dialog or
  // an id no printer has keeps the printer.
  bool select_printer_dialog();
  bool select_default_printer();
  bool select_printer(tool::wchars id);
  // The pager's document name, else the printed document's title, else the fixed name.
  tool::wstring job_name() const;
  // Prints the pages of a script's list (anything but an array: every page once); the job's answer.
  bool print_page_list(const tool::value& pages);
  // One job of the listed pages, checked against the page count first; false without a printer,
  // a view or any valid page, else the job's answer.
  bool print_pages(tool::array<int32_t> list);
  // The printing calls by name: "print", "printers", "selectPrinter", "selectDefaultPrinter" and
  // "setPrinter"; false for any other name or count.
  bool on_printing_call(tool::chars name, int argc, const tool::value* argv, tool::value& result);

  html::element* element = nullptr;
  tool::handle<gool::print_target> printer;
  tool::handle<html::view> print_view;
  int32_t rows = 1, columns = 1;
  int32_t current_page = undefined_page;
  tool::array<tool::handle<html::element>> page_boxes;
  gool::geom::point_t<int> paginated_size{0, 0};
  std::vector<page_record> pages;
  page_content_box_ctl* paginating = nullptr;
  tool::handle<html::element> printed_document;
  tool::wstring document_name;
  // The count the last fill of "#total-pages" showed.
  int32_t shown_total = -1;
  // The number of page pictures rendered so far.
  int64_t previews_rendered = 0;

 private:
  void initial_load(html::view* v);
};

// The "pager" behaviour of the element, or null.
pager_ctl* pager_of(html::element* e);

// Sets the makers of "pager", "page-box" and "page-content-box", in this order.
void register_print_factories();

}  // namespace html::behavior
