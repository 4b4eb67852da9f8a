// pal printers over GTK's print backends, with two fake printers when there is no display.
#include "pal/print/printers.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "pal/window/gtk_widgets.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/messages.h"

namespace pal {

namespace {

std::mutex hook_lock;
print_dialog_hook& installed_hook() {
  static print_dialog_hook hook;
  return hook;
}

std::atomic<int> fake_jobs{0};

// The key-file text of the settings and the page setup together.
std::string key_file_text(GtkPrintSettings* settings, GtkPageSetup* setup) {
  GKeyFile* kf = g_key_file_new();
  if (settings) gtk_print_settings_to_key_file(settings, kf, nullptr);
  if (setup) gtk_page_setup_to_key_file(setup, kf, nullptr);
  gsize length = 0;
  gchar* data = g_key_file_to_data(kf, &length, nullptr);
  std::string text = data ? std::string(data, length) : std::string();
  g_free(data);
  g_key_file_free(kf);
  return text;
}

// The settings and page setup the text holds (either may be null); the caller unrefs them.
void read_key_file(const std::string& text, GtkPrintSettings** settings, GtkPageSetup** setup) {
  *settings = nullptr;
  *setup = nullptr;
  GKeyFile* kf = g_key_file_new();
  if (!text.empty() && g_key_file_load_from_data(kf, text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) {
    *settings = gtk_print_settings_new_from_key_file(kf, nullptr, nullptr);
    *setup = gtk_page_setup_new_from_key_file(kf, nullptr, nullptr);
  }
  g_key_file_free(kf);
}

// The file an output URI names; empty when it names none.
std::string output_file_of(GtkPrintSettings* settings) {
  const char* uri = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
  if (!uri || !*uri) return {};
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  std::string out = path ? path : "";
  g_free(path);
  return out;
}

const char* const fake_names[] = {"Fake Printer", "Fake Default Printer"};

void fake_printers(std::vector<printer_entry>& out) {
  for (int i = 0; i < 2; ++i) {
    printer_entry e;
    e.name = fake_names[i];
    e.description = i == 0 ? "The first fake printer" : "The default fake printer";
    e.location = i == 0 ? "Here" : "There";
    e.is_default = i == 1;
    e.settings = make_printer_settings(e.name, 210, 297, 5, 300, "");
    out.push_back(std::move(e));
  }
}

bool is_fake(const std::string& name) { return name == fake_names[0] || name == fake_names[1]; }

struct enumeration {
  std::vector<printer_entry>* out;
  std::string wanted;           // with a name: find only that printer
  GtkPrinter* found = nullptr;  // a reference the caller releases
};

gboolean on_printer(GtkPrinter* printer, gpointer data) {
  auto* e = static_cast<enumeration*>(data);
  const char* name = gtk_printer_get_name(printer);
  if (!e->wanted.empty()) {
    if (name && e->wanted == name) {
      e->found = GTK_PRINTER(g_object_ref(printer));
      return TRUE;
    }
    return FALSE;
  }
  printer_entry p;
  p.name = name ? name : "";
  if (const char* d = gtk_printer_get_description(printer)) p.description = d;
  if (const char* l = gtk_printer_get_location(printer)) p.location = l;
  p.is_default = gtk_printer_is_default(printer);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, p.name.c_str());
  GtkPageSetup* setup = gtk_printer_get_default_page_size(printer);
  if (!setup) setup = gtk_page_setup_new();
  p.settings = key_file_text(settings, setup);
  g_object_unref(setup);
  g_object_unref(settings);
  e->out->push_back(std::move(p));
  return FALSE;
}

struct pending {
  bool done = false;
  int response = GTK_RESPONSE_CANCEL;
  bool failed = false;
};

// Runs the layer's messages until the answer came; a quit taken meanwhile is posted again.
void wait_for(pending& answer) {
  while (!answer.done) {
    message m;
    if (!get_message(m)) {
      post_quit(int(m.wparam));
      break;
    }
    dispatch_message(m);
  }
}

void on_dialog_response(GtkDialog*, gint response, gpointer data) {
  auto* answer = static_cast<pending*>(data);
  answer->done = true;
  answer->response = response;
  post_message(0, WM_NULL, 0, 0);  // wakes the loop
}

// A job's answer outlives a wait that a quit ended: the callback holds its own reference.
using shared_pending = std::shared_ptr<pending>;

void on_job_done(GtkPrintJob*, gpointer data, const GError* error) {
  pending& answer = **static_cast<shared_pending*>(data);
  answer.done = true;
  answer.failed = error != nullptr;
  post_message(0, WM_NULL, 0, 0);
}

void drop_job_answer(gpointer data) { delete static_cast<shared_pending*>(data); }

bool copy_file(const std::string& from, const std::string& to) {
  GFile* src = g_file_new_for_path(from.c_str());
  GFile* dst = g_file_new_for_path(to.c_str());
  const bool ok = g_file_copy(src, dst, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, nullptr);
  g_object_unref(src);
  g_object_unref(dst);
  return ok;
}

}  // namespace

bool list_printers(std::vector<printer_entry>& out) {
  std::vector<printer_entry> found;
  if (gtk_driver_runs()) {
    enumeration e{&found, {}};
    gtk_enumerate_printers(on_printer, &e, nullptr, TRUE);
  } else {
    fake_printers(found);
  }
  out.clear();
  for (printer_entry& p : found)
    if (p.is_default) out.push_back(p);
  for (printer_entry& p : found)
    if (!p.is_default) out.push_back(std::move(p));
  return !out.empty();
}

void set_print_dialog_hook(print_dialog_hook hook) {
  std::lock_guard guard(hook_lock);
  installed_hook() = std::move(hook);
}

bool run_print_dialog(window_handle owner, printer_entry& chosen) {
  print_dialog_hook hook;
  {
    std::lock_guard guard(hook_lock);
    hook = installed_hook();
  }
  if (hook) return hook(owner, chosen);
  if (!gtk_driver_runs()) return false;
  GtkWindow* parent = nullptr;
  if (GtkWidget* w = owner ? gtk_widget_of(owner) : nullptr) {
    GtkWidget* top = gtk_widget_get_toplevel(w);
    if (GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
  }
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  pending answer;
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), &answer);
  gtk_widget_show(dialog);
  wait_for(answer);
  bool ok = false;
  if (answer.response == GTK_RESPONSE_OK) {
    GtkPrintUnixDialog* d = GTK_PRINT_UNIX_DIALOG(dialog);
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(d)) {
      GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(d);
      GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(d);
      chosen = {};
      chosen.name = gtk_printer_get_name(printer);
      if (const char* s = gtk_printer_get_description(printer)) chosen.description = s;
      if (const char* s = gtk_printer_get_location(printer)) chosen.location = s;
      chosen.is_default = gtk_printer_is_default(printer);
      gtk_print_settings_set_printer(settings, chosen.name.c_str());
      chosen.settings = key_file_text(settings, setup);
      g_object_unref(settings);
      ok = true;
    }
  }
  gtk_widget_destroy(dialog);
  return ok;
}

bool page_geometry_of(const std::string& text, page_geometry& out) {
  GtkPrintSettings* settings = nullptr;
  GtkPageSetup* setup = nullptr;
  read_key_file(text, &settings, &setup);
  if (!setup) {
    if (settings) g_object_unref(settings);
    return false;
  }
  page_geometry g;
  if (settings) {
    g.ppi_x = gtk_print_settings_get_resolution_x(settings);
    g.ppi_y = gtk_print_settings_get_resolution_y(settings);
    if (g.ppi_x <= 0) g.ppi_x = 300;
    if (g.ppi_y <= 0) g.ppi_y = 300;
  }
  const double w = gtk_page_setup_get_paper_width(setup, GTK_UNIT_MM);
  const double h = gtk_page_setup_get_paper_height(setup, GTK_UNIT_MM);
  const double left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM);
  const double top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM);
  auto pixels = [](double mm, int ppi) { return int(std::lround(mm / 25.4 * ppi)); };
  g.paper_width = int(std::lround(w * 10)), g.paper_length = int(std::lround(h * 10));
  g.physical_width = pixels(w, g.ppi_x), g.physical_height = pixels(h, g.ppi_y);
  g.offset_x = pixels(left, g.ppi_x), g.offset_y = pixels(top, g.ppi_y);
  g_object_unref(setup);
  if (settings) g_object_unref(settings);
  if (g.physical_width <= 0 || g.physical_height <= 0) return false;
  out = g;
  return true;
}

std::string make_printer_settings(const std::string& printer, double paper_width_mm, double paper_height_mm,
                                  double margin_mm, int ppi, const std::string& output_file) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, printer.c_str());
  gtk_print_settings_set_resolution(settings, ppi);
  if (!output_file.empty()) {
    gchar* uri = g_filename_to_uri(output_file.c_str(), nullptr, nullptr);
    if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
  }
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = gtk_paper_size_new_custom("custom", "custom", paper_width_mm, paper_height_mm, GTK_UNIT_MM);
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_left_margin(setup, margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_top_margin(setup, margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, margin_mm, GTK_UNIT_MM);
  std::string text = key_file_text(settings, setup);
  g_object_unref(setup);
  g_object_unref(settings);
  return text;
}

bool send_pdf_job(const std::string& printer, const std::string& text, const std::string& pdf_file,
                  const std::string& title) {
  GtkPrintSettings* settings = nullptr;
  GtkPageSetup* setup = nullptr;
  read_key_file(text, &settings, &setup);
  if (!settings) settings = gtk_print_settings_new();
  if (!setup) setup = gtk_page_setup_new();
  bool ok = false;
  if (!gtk_driver_runs()) {
    if (is_fake(printer)) {
      const std::string to = output_file_of(settings);
      ok = to.empty() ? (++fake_jobs, true) : copy_file(pdf_file, to);
    }
  } else {
    std::vector<printer_entry> none;
    enumeration e{&none, printer};
    if (!printer.empty()) gtk_enumerate_printers(on_printer, &e, nullptr, TRUE);
    if (e.found) {
      gtk_print_settings_set_printer(settings, printer.c_str());
      GtkPrintJob* job = gtk_print_job_new(title.c_str(), e.found, settings, setup);
      if (gtk_print_job_set_source_file(job, pdf_file.c_str(), nullptr)) {
        auto answer = std::make_shared<pending>();
        gtk_print_job_send(job, on_job_done, new shared_pending(answer), drop_job_answer);
        wait_for(*answer);
        ok = answer->done && !answer->failed;
      }
      g_object_unref(job);
      g_object_unref(e.found);
    }
  }
  g_object_unref(setup);
  g_object_unref(settings);
  return ok;
}

int fake_jobs_taken() { return fake_jobs.load(); }

}  // namespace pal
