// pal file dialogs: the open, save and folder choosers standing in for GetOpenFileName,
// GetSaveFileName and the folder browser, over GtkFileChooserNative, run in the layer's nested
// message loop. Names are the file system's bytes, passed through unconverted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pal/window/window.h"

namespace pal {

enum class chooser_kind : uint8_t { open, open_many, save, folder };

struct file_filter {
  std::string name;
  std::vector<std::string> patterns;  // "*.txt"
};

// What a chooser is made with; read back from the GTK chooser as shown when the hook answers it.
struct file_chooser_setup {
  chooser_kind kind = chooser_kind::open;
  window_handle owner = 0;
  std::string title;   // UTF-8; empty: the chooser's own
  std::string folder;  // the folder it opens in (absolute); empty: its default
  std::string name;    // the proposed name (the save chooser shows it; the others select it)
  std::vector<file_filter> filters;
  bool select_multiple = false;
  bool overwrite_confirmation = false;
};

// Answers a chooser in place of the user: the setup as the chooser has it, the names to choose
// (full paths); false cancels.
using file_chooser_hook = std::function<bool(const file_chooser_setup& shown, std::vector<std::string>& chosen)>;
// Installs the hook for every chooser after it (an empty function removes it). Without a display
// only the hook can answer; with none either, every chooser is cancelled.
void set_file_chooser_hook(file_chooser_hook hook);

// Shows the chooser, owned (and made modal) by the owner's top-level, and runs the layer's
// messages until it is answered. True with the chosen names; false on cancel. A WM_QUIT taken
// meanwhile cancels the chooser and is posted again.
bool run_file_chooser(const file_chooser_setup& setup, std::vector<std::string>& chosen);

}  // namespace pal
