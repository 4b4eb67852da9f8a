// Paths of the system: splitting a path into its parts, full paths, the executable's folder and
// the special folders. Paths here have no drive part and use '/'.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Splits a path into drive (always empty here), directory (with its trailing separator), name and
// extension (with its leading dot); '/' and '\' both separate. Each part keeps at most 255
// characters; a null part is not wanted.
void split_path(wchars path, wstring* drive, wstring* directory, wstring* name, wstring* extension);
void split_path_narrow(chars path, string* drive, string* directory, string* name, string* extension);

// The absolute form of a path, every '\' turned into '/', "." and ".." resolved lexically against
// the current folder. When that fails (no current folder, a result too long), the input with '/'
// separators.
wstring full_path_slashed(wchars path);

// The executable's folder, ending with '/', followed directly by `name`.
wstring exe_folder_path(wchars name = wchars());

// Special folders by index: 0 "/", 1 the system library folder, 2 "/opt", 3 the user's
// configuration folder, 4 "/etc/xdg", 5 the user's documents, 6 the public share, 7 the home
// folder, 8 the user's downloads. Other indexes and failures give an empty string.
wstring special_folder_path(int index);

}  // namespace tool
