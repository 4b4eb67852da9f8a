// The pager's printing pieces that need no pager: records, choice, page lists, names, the job.
#include "html/behaviors/pager_printing.h"

#include <utility>

#include "gool/application.h"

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

value printers_to_value(gool::application* app) {
  value all = value::make_array();
  tool::handle<html::printer_list> list;
  if (app && app->list_printers(list) && list)
    for (const html::printer_info& p : list->items) all.push(printer_to_value(p));
  return all;
}

tool::handle<gool::print_target> choose(gool::application* app, void* window, choice how, tool::wchars id) {
  tool::handle<gool::print_target> target;
  if (!app) return target;
  switch (how) {
    case choice::dialog: app->choose_printer(target, window, {}); break;
    case choice::default_printer: app->choose_printer(target, nullptr, {}); break;
    // A printer named by id is looked up, never asked for: an empty id chooses nothing.
    case choice::by_id:
      if (!id.empty()) app->choose_printer(target, window, id);
      break;
  }
  return target;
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
