// The pager's printing: printer records as script values, choosing a printer through the graphics
// application, the page list a script asks for, the print job's name, and the job itself, which
// hands the printer one sheet per listed page in order (every page once without a list).
#pragma once

#include <cstdint>
#include <functional>

#include "gool/print_target.h"
#include "html/view/printer_info.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"

namespace gool {
class application;
class graphics;
}  // namespace gool

namespace html::behavior::pager_printing {

// The job name when neither the pager nor the printed document names one.
inline constexpr tool::wchars fallback_document_name(u"Velkin Doc");

// {id, name, shareName, comment, location, isDefault}; "isDefault" is true unless the flag is 0,
// 0xFF (−1) or unset (255, which is the same byte).
tool::value printer_to_value(const html::printer_info& p);
// The records of the application's printers in list order; an empty array when there is none.
tool::value printers_to_value(gool::application* app);

// How a printer is chosen: through the dialog over the view's window, the default one without a
// dialog, or by its record id.
enum class choice { dialog, default_printer, by_id };
// The chosen printer's target; null when the dialog was cancelled, no printer has the id or the
// application has no printers.
tool::handle<gool::print_target> choose(gool::application* app, void* window, choice how, tool::wchars id);

// An array (or a script array, an object value of units 0).
bool is_page_array(const tool::value& v);
// The items of a page array as integers, in order (a non-number counts as 0); empty for any other
// value.
tool::array<int32_t> page_list_of(const tool::value& v);

// The printer's page list: the list cut before its first entry outside 1 … page count. False when
// a list that was not empty cuts to nothing (so no job runs); an empty list stays empty and means
// every page once.
bool cut_page_list(tool::array<int32_t>& list, int32_t page_count);

// The pager's own name when it has one, else the printed document's title, else the fallback.
tool::wstring document_name(tool::wchars own, tool::wchars title);

// Renders page n (from 1) of the document onto the sheet's surface.
using page_renderer = std::function<void(gool::graphics* g, int32_t page)>;

// The callback of a job over a checked page list (empty: pages 1 … count, at least one sheet):
// sheet a shows the a-th listed page and answers whether another sheet follows.
gool::page_callback sheet_callback(tool::array<int32_t> list, int32_t page_count, page_renderer render);

// Checks the list, then runs one job on the target: the job's own answer, false without a job
// (a list with no valid page).
bool print_page_list(gool::print_target& target, tool::wchars job_name, tool::array<int32_t> list,
                     int32_t page_count, page_renderer render);

}  // namespace html::behavior::pager_printing
