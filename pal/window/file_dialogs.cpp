// The choosers over GtkFileChooserNative (in process without a portal): OPEN, with multiple
// selection for several files, SAVE with overwrite confirmation, SELECT_FOLDER. The chooser is
// shown and the layer's messages run until its response; a test hook is handed the configured
// chooser's setup as GTK reads it back and answers in the user's place.
#include "pal/window/file_dialogs.h"

#include <gtk/gtk.h>

#include <mutex>

#include "pal/window/gtk_widgets.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/messages.h"

namespace pal {

namespace {

std::mutex hook_lock;
file_chooser_hook& installed_hook() {
  static file_chooser_hook hook;
  return hook;
}

file_chooser_hook current_hook() {
  std::lock_guard guard(hook_lock);
  return installed_hook();
}

GtkFileChooserAction action_of(chooser_kind kind) {
  switch (kind) {
    case chooser_kind::save: return GTK_FILE_CHOOSER_ACTION_SAVE;
    case chooser_kind::folder: return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    default: return GTK_FILE_CHOOSER_ACTION_OPEN;
  }
}

GtkFileChooserNative* make_chooser(const file_chooser_setup& setup) {
  GtkWindow* parent = nullptr;
  if (GtkWidget* w = setup.owner ? gtk_widget_of(setup.owner) : nullptr) {
    GtkWidget* top = gtk_widget_get_toplevel(w);
    if (GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
  }
  const char* accept = setup.kind == chooser_kind::save ? "_Save" : setup.kind == chooser_kind::folder ? "_Select" : "_Open";
  GtkFileChooserNative* native = gtk_file_chooser_native_new(setup.title.empty() ? nullptr : setup.title.c_str(), parent,
                                                             action_of(setup.kind), accept, "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, setup.select_multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, setup.overwrite_confirmation);
  for (const file_filter& f : setup.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& p : f.patterns) gtk_file_filter_add_pattern(filter, p.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  if (!setup.folder.empty()) gtk_file_chooser_set_current_folder(chooser, setup.folder.c_str());
  if (!setup.name.empty()) {
    if (setup.kind == chooser_kind::save)
      gtk_file_chooser_set_current_name(chooser, setup.name.c_str());
    else if (!setup.folder.empty())
      gtk_file_chooser_select_filename(chooser, (setup.folder + "/" + setup.name).c_str());
  }
  return native;
}

// The setup as the chooser holds it, for the hook.
file_chooser_setup read_back(GtkFileChooserNative* native, const file_chooser_setup& asked) {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  file_chooser_setup shown = asked;
  if (const char* title = gtk_native_dialog_get_title(GTK_NATIVE_DIALOG(native))) shown.title = title;
  gchar* folder = gtk_file_chooser_get_current_folder(chooser);
  shown.folder = folder ? folder : asked.folder;  // an unshown chooser may answer nothing yet
  g_free(folder);
  if (asked.kind == chooser_kind::save) {
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    if (name) shown.name = name;
    g_free(name);
  }
  shown.select_multiple = gtk_file_chooser_get_select_multiple(chooser);
  shown.overwrite_confirmation = gtk_file_chooser_get_do_overwrite_confirmation(chooser);
  shown.filters.clear();
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* at = filters; at; at = at->next) {
    const char* name = gtk_file_filter_get_name(GTK_FILE_FILTER(at->data));
    file_filter f;
    f.name = name ? name : "";
    for (const file_filter& a : asked.filters)
      if (a.name == f.name) f.patterns = a.patterns;  // GTK keeps no readable pattern list
    shown.filters.push_back(std::move(f));
  }
  g_slist_free(filters);
  return shown;
}

struct pending_answer {
  bool done = false;
  int response = GTK_RESPONSE_CANCEL;
};

void on_response(GtkNativeDialog*, gint response, gpointer data) {
  auto* answer = static_cast<pending_answer*>(data);
  answer->done = true;
  answer->response = response;
  post_message(0, WM_NULL, 0, 0);  // wakes the loop below
}

// Shows the chooser and runs the layer's messages until it answers; a quit cancels it.
int run_shown(GtkFileChooserNative* native) {
  pending_answer answer;
  gulong id = g_signal_connect(native, "response", G_CALLBACK(on_response), &answer);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  while (!answer.done) {
    message m;
    if (!get_message(m)) {
      gtk_native_dialog_hide(GTK_NATIVE_DIALOG(native));
      post_quit(int(m.wparam));
      break;
    }
    dispatch_message(m);
  }
  g_signal_handler_disconnect(native, id);
  return answer.done ? answer.response : GTK_RESPONSE_CANCEL;
}

void take_files(GtkFileChooserNative* native, std::vector<std::string>& chosen) {
  GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
  for (GSList* at = names; at; at = at->next) {
    chosen.emplace_back(static_cast<const char*>(at->data));
    g_free(at->data);
  }
  g_slist_free(names);
}

}  // namespace

void set_file_chooser_hook(file_chooser_hook hook) {
  std::lock_guard guard(hook_lock);
  installed_hook() = std::move(hook);
}

bool run_file_chooser(const file_chooser_setup& setup, std::vector<std::string>& chosen) {
  chosen.clear();
  file_chooser_hook hook = current_hook();
  if (!gtk_driver_runs()) return hook && hook(setup, chosen);
  GtkFileChooserNative* native = make_chooser(setup);
  bool accepted;
  if (hook) {
    accepted = hook(read_back(native, setup), chosen);
  } else {
    accepted = run_shown(native) == GTK_RESPONSE_ACCEPT;
    if (accepted) take_files(native, chosen);
  }
  g_object_unref(native);
  if (!accepted) chosen.clear();
  return accepted && !chosen.empty();
}

}  // namespace pal
