// mswin::application's printing: the printer list, choosing a printer by id or through the print
// dialog, and new print targets.
#include <vector>

#include "mswin/application.h"
#include "mswin/hdc_print_target.h"
#include "mswin/pdf_job.h"
#include "pal/print/printers.h"
#include "tool/utf8.h"

namespace mswin {

namespace {

tool::wstring wide(const std::string& s) { return tool::from_utf8(tool::chars(s.data(), s.size())); }

tool::array<tool::byte> bytes_of(const std::string& s) {
  return tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(s.data()), s.size());
}

html::printer_info info_of(const pal::printer_entry& p) {
  html::printer_info r;
  // Printer names are their ids here: there is no separate device name.
  r.id = wide(p.name);
  r.name = wide(p.name);
  r.comment = wide(p.description);
  r.location = wide(p.location);
  r.is_default = p.is_default ? 1 : 0;
  r.device_mode = bytes_of(p.settings);
  return r;
}

}  // namespace

tool::handle<html::printer_list> application::printers() {
  std::vector<pal::printer_entry> all;
  if (!pal::list_printers(all)) return nullptr;
  tool::handle<html::printer_list> list(new html::printer_list());
  for (const pal::printer_entry& p : all) list->items.push(info_of(p));
  return list;
}

bool application::create_print_target(tool::handle<gool::print_target>& out) {
  out = new hdc_print_target();
  return true;
}

tool::handle<gool::print_target> application::select_printer(pal::window_handle owner, tool::wchars id) {
  tool::handle<gool::print_target> target;
  if (!create_print_target(target) || !target) return nullptr;
  if (!id.empty()) {
    tool::handle<html::printer_list> list = printers();
    const html::printer_info* found = nullptr;
    if (list)
      for (const html::printer_info& p : list->items)
        if (p.id.view() == id) {
          found = &p;
          break;
        }
    if (!found) return nullptr;
    target->device_mode = found->device_mode;
    target->printer_name = found->name;
  } else {
    pal::printer_entry chosen;
    if (owner) {
      if (!pal::run_print_dialog(owner, chosen)) return nullptr;
    } else {
      // No dialog: the default printer.
      std::vector<pal::printer_entry> all;
      if (!pal::list_printers(all) || !all.front().is_default) return nullptr;
      chosen = all.front();
    }
    target->device_mode = bytes_of(chosen.settings);
    target->printer_name = wide(chosen.name);
  }
  if (target->device_mode.is_empty()) return nullptr;
  std::string settings(reinterpret_cast<const char*>(target->device_mode.head()), target->device_mode.length());
  if (!fill_target_page(*target, settings)) return nullptr;
  return target;
}

}  // namespace mswin
