// The runner's process-wide state and its start-up pieces: the argument list, the application
// archive and its handle, the appended parts of its own executable, "res:" items, and the entry
// point. Only velkin.h and standard headers, like the rest of the runner's face.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/include/velkin.h"

namespace lunex {

// Every command-line argument, the program path first, as UTF-16.
std::vector<std::u16string>& argument_list();

// The archive handle "this://app/" is answered from (null until one is open).
HARCHIVE current_archive();
// Closes the handle held so far and opens one over the bytes (which must outlive it); true when
// the new handle is not null.
bool open_app_archive(const uint8_t* bytes, uint32_t length);
// Closes the current archive, if any.
void close_app_archive();

// The running executable's parts: its bytes, the executable part's length and the newest
// application archive (null and 0 when there is none).
struct exe_overlay {
  const uint8_t* image = nullptr;
  uint64_t image_length = 0;
  uint64_t executable_length = 0;
  const uint8_t* archive = nullptr;
  uint64_t archive_length = 0;
};
// Reads the parts of the running executable (mapped once for the process); false with an empty
// overlay when it cannot be read.
bool read_exe_overlay(exe_overlay& out);
// The same for a file's bytes.
exe_overlay overlay_of(const uint8_t* bytes, uint64_t length);

// The resource item a "res:" name asks for: "TYPE/NAME" from the text after the last dot,
// "html/NAME" for HTML, HTM or no dot. False for an empty name or one of 260 characters or more.
bool res_item_name(std::u16string_view name, std::u16string& item);
// The bytes of a "res:" name among the executable's resources; false when there are none.
bool load_res_resource(std::u16string_view name, const uint8_t*& bytes, uint32_t& length);

// The document the runner opens from its command line (arguments after the program path) and its
// executable's folder: a full path, or empty for the appended archive.
std::u16string choose_document(const std::vector<std::u16string>& args, const std::u16string& exe_folder);

// The root element's "window-state" attribute, empty when absent.
std::u16string read_window_state(HELEMENT root);

// The message loop: runs until the quit message and answers its code.
int run_message_loop();

// The program: returns the process exit code.
int lunex_main(int argc, char** argv);

}  // namespace lunex
