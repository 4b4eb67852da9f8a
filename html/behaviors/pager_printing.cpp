// The pager's printing: records, page lists, names and the job, then the pager's members that
// choose printers and print, its printing calls by name and its printing script methods.
#include "html/behaviors/pager_printing.h"

#include <utility>

#include "html/behaviors/pager_ctl.h"
#include "html/behaviors/script_face.h"
#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/view/behavior_delivery.h"
#include "html/view/print_view.h"

namespace html::behavior::pager_printing {

using tool::value;

value printer_to_value(const html::printer_info& p) {
  value r = value::make_map();
  r.set_item(value::symbol("id"), value(p.id));
  r.set_item(value::symbol("name"), value(p.name));
  r.set_item(value::symbol("shareName"), value(p.share_name));
  r.set_item(value::symbol("comment"), value(p.comment));
  r.set_item(value::symbol("location"), value(p.location));
  // 255 is both the unset flag and −1 as a byte.
  r.set_item(value::symbol("isDefault"), value(p.is_default != 0 && p.is_default != 255));
  return r;
}

value printers_to_value(const html::printer_list* list) {
  value all = value::make_array();
  if (list)
    for (const html::printer_info& p : list->items) all.push(printer_to_value(p));
  return all;
}

bool is_page_array(const value& v) { return v.is_array() || (v.is_object() && v.units() == 0); }

tool::array<int32_t> page_list_of(const value& v) {
  tool::array<int32_t> list;
  if (!is_page_array(v)) return list;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) list.push(v.get_item(i).get_int());
  return list;
}

bool cut_page_list(tool::array<int32_t>& list, int32_t page_count) {
  if (list.is_empty()) return true;
  size_t valid = 0;
  while (valid < list.size() && list[valid] >= 1 && list[valid] <= page_count) ++valid;
  list.size(ptrdiff_t(valid));
  return valid != 0;
}

tool::wstring document_name(tool::wchars own, tool::wchars title) {
  if (!own.empty()) return tool::wstring(own);
  if (!title.empty()) return tool::wstring(title);
  return tool::wstring(fallback_document_name);
}

gool::page_callback sheet_callback(tool::array<int32_t> list, int32_t page_count, page_renderer render) {
  return [list = std::move(list), page_count, render = std::move(render)](gool::graphics* g, int sheet) {
    if (list.is_empty()) {
      if (sheet < 1) return false;
      if (render) render(g, sheet);
      return sheet < page_count;
    }
    if (sheet < 1 || size_t(sheet) > list.size()) return false;
    const int32_t page = list[size_t(sheet) - 1];
    if (page < 1 || page > page_count) return false;
    if (render) render(g, page);
    return size_t(sheet) < list.size();
  };
}

bool print_page_list(gool::print_target& target, tool::wchars job_name, tool::array<int32_t> list,
                     int32_t page_count, page_renderer render) {
  if (!cut_page_list(list, page_count)) return false;
  return target.print(job_name, sheet_callback(std::move(list), page_count, std::move(render)));
}

}  // namespace html::behavior::pager_printing

namespace html::behavior {

// ---- The pager's printing

namespace {

// The printed document's "head>title" as text; empty without a document or a title.
tool::wstring printed_title(html::view* pv, html::element* doc) {
  if (!pv || !doc) return {};
  html::element* t = html::select_first(pv, doc, u"head>title", false, false);
  tool::value v;
  if (!t || !html::get_element_value(pv, t, v, 0) || v.is_undefined() || v.is_null()) return {};
  return v.to_string();
}

// A chosen target becomes the printer (and the document is paginated for it); nothing else does.
bool take_printer(pager_ctl& pager, gool::print_target* target) {
  if (!target) return false;
  pager.set_printer(target);
  return true;
}

}  // namespace

tool::value pager_ctl::printer_to_value(const html::printer_info& p) { return pager_printing::printer_to_value(p); }

tool::value pager_ctl::printers_value() {
  tool::handle<html::printer_list> list = html::installed_printers();
  return pager_printing::printers_to_value(list.ptr());
}

bool pager_ctl::select_printer_dialog() { return take_printer(*this, html::select_printer(live_view(), {}, true)); }

bool pager_ctl::select_default_printer() { return take_printer(*this, html::select_printer(live_view(), {}, false)); }

bool pager_ctl::select_printer(tool::wchars id) {
  // An empty id would mean the default printer to the selection: a record's id is never empty.
  return !id.empty() && take_printer(*this, html::select_printer(live_view(), id, false));
}

tool::wstring pager_ctl::job_name() const {
  return pager_printing::document_name(document_name.view(),
                                       printed_title(print_view.ptr(), printed_document.ptr()).view());
}

bool pager_ctl::print_pages(tool::array<int32_t> list) {
  if (!printer || !live_view()) return false;
  tool::handle<gool::print_target> target = printer;  // the job keeps its printer whatever script does
  tool::handle<pager_ctl> self(this);
  return pager_printing::print_page_list(*target, job_name().view(), std::move(list), page_count(),
                                         [self](gool::graphics* g, int32_t n) { self->render_page_to(g, n); });
}

bool pager_ctl::print_page_list(const tool::value& pages) {
  if (!live_view()) return false;
  return print_pages(pager_printing::page_list_of(pages));
}

bool pager_ctl::on_printing_call(tool::chars name, int argc, const tool::value* argv, tool::value& result) {
  if (name == tool::chars("print") && (argc == 0 || argc == 1)) {
    if (argc == 1 && !pager_printing::is_page_array(argv[0])) {
      result = tool::value(tool::wchars(u"expecting array of page numbers"), 1);
      return true;
    }
    result = tool::value(print_pages(argc == 1 ? pager_printing::page_list_of(argv[0]) : tool::array<int32_t>()));
    return true;
  }
  if (name == tool::chars("printers") && argc == 0) {
    result = printers_value();
    return true;
  }
  // The by-name selections answer true only when a printer was set, and nothing on a cancel.
  bool chosen = false;
  if (name == tool::chars("selectPrinter") && (argc == 0 || argc == 1))
    chosen = select_printer_dialog();
  else if (name == tool::chars("selectDefaultPrinter") && argc == 0)
    chosen = select_default_printer();
  else if (name == tool::chars("setPrinter") && argc == 1)
    chosen = select_printer(argv[0].to_string().view());
  else
    return false;
  if (chosen) result = tool::value(true);
  return true;
}

// ---- Script methods

namespace pager_script {

namespace {

pager_ctl* pager_from(vom_asset_t* a) { return script_face::control_of<pager_ctl>(a); }

}  // namespace

// The selections answer true whenever the pager has a view: a cancel or an unknown id too.
int32_t select_printer_dialog(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  p->select_printer_dialog();
  script_face::out_of(result) = tool::value(p->live_view() != nullptr);
  return 1;
}

int32_t select_default_printer(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  p->select_default_printer();
  script_face::out_of(result) = tool::value(p->live_view() != nullptr);
  return 1;
}

int32_t select_printer(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  if (argc > 0) p->select_printer(script_face::in_of(argv).to_string().view());
  script_face::out_of(result) = tool::value(p->live_view() != nullptr);
  return 1;
}

// The job's own answer: false when nothing reached the printer.
int32_t print(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  script_face::out_of(result) = tool::value(p->print_page_list(argc > 0 ? script_face::in_of(argv) : tool::value()));
  return 1;
}

int32_t printers(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  pager_ctl* p = pager_from(a);
  if (!p) return 0;
  script_face::out_of(result) = p->printers_value();
  return 1;
}

}  // namespace pager_script

}  // namespace html::behavior
