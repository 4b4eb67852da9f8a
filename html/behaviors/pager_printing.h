// The pager's printing: printer records as script values, the page list a script asks for, the
// print job's name, and the job itself, which hands the printer one sheet per listed page in order
// (every page once without a list); and the printing members of the pager's script passport.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/print_target.h"
#include "html/view/printer_info.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"

#include "tool/member_def.h"

namespace gool {
class graphics;
}  // namespace gool

namespace html::behavior::pager_printing {

// The job name when neither the pager nor the printed document names one.
inline constexpr tool::wchars fallback_document_name(u"Velkin Doc");

// {id, name, shareName, comment, location, isDefault}; "isDefault" is true unless the flag is 0,
// 0xFF (−1) or unset (255, which is the same byte).
tool::value printer_to_value(const html::printer_info& p);
// The records of the list in its order; an empty array without a list.
tool::value printers_to_value(const html::printer_list* list);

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

// The passport's printing methods: selectPrinterDialog (0), selectDefaultPrinter (0),
// selectPrinter (1), print (1) and printers (0).
namespace html::behavior::pager_script {
int32_t select_printer_dialog(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result);
int32_t select_default_printer(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result);
int32_t select_printer(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result);
int32_t print(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result);
int32_t printers(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result);
}  // namespace html::behavior::pager_script
