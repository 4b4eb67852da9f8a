// pal printers: the installed printers, the print dialog and print jobs, standing in for the
// spooler, PrintDlg and the printer device context. With the GTK driver they are GTK's print
// backends; without a display, a fixed set of two fake printers whose jobs go to their output file
// (or are only counted). A printer's settings are GtkPrintSettings and GtkPageSetup as key-file
// text, opaque to the engine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pal/window/window.h"

namespace pal {

struct printer_entry {
  std::string name;         // UTF-8; also the printer's id
  std::string description;  // the comment
  std::string location;
  bool is_default = false;
  std::string settings;  // key-file text of the printer's settings and page setup
};

// The page a printer's settings describe, in its pixels: the resolution (300 when unset), the
// paper in tenths of a millimetre, the whole sheet and the printable area's offsets.
struct page_geometry {
  int ppi_x = 300, ppi_y = 300;
  int paper_width = 0, paper_length = 0;  // tenths of a millimetre
  int physical_width = 0, physical_height = 0;
  int offset_x = 0, offset_y = 0;
};

// The printers, the default first, the others in the backends' order; false when there is none.
bool list_printers(std::vector<printer_entry>& out);

// Answers the print dialog in place of the user: the chosen printer; false cancels.
using print_dialog_hook = std::function<bool(window_handle owner, printer_entry& chosen)>;
// Installs the hook for every dialog after it (an empty function removes it).
void set_print_dialog_hook(print_dialog_hook hook);
// Shows the print dialog modal over the owner's top-level and runs the layer's messages until it
// is answered; true with the printer chosen. Without a display only the hook answers.
bool run_print_dialog(window_handle owner, printer_entry& chosen);

// The page of the settings text; false when the text holds no page setup that can be read.
bool page_geometry_of(const std::string& settings, page_geometry& out);

// Settings text naming the printer, with the paper given in millimetres and an output file (empty:
// none): what the fake printers and tests start from.
std::string make_printer_settings(const std::string& printer, double paper_width_mm, double paper_height_mm,
                                  double margin_mm, int ppi, const std::string& output_file);

// Sends a finished PDF file to the printer as a job of that title, waiting for its end; false when
// the printer is unknown or the job was refused. A "Print to File" printer (and a fake one with an
// output file) writes the output file its settings name.
bool send_pdf_job(const std::string& printer, const std::string& settings, const std::string& pdf_file,
                  const std::string& title);

// The jobs the fake printers took without an output file, for tests.
int fake_jobs_taken();

}  // namespace pal
