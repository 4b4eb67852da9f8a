// The process-wide set-up of the HTTP library (in place of the internet root handle): opened once
// before the first transfer, closed once at exit.
#pragma once

namespace pal {

// Sets the library up; false when it cannot be. Not safe to call from two threads at once.
bool http_library_open();
// Releases what http_library_open set up.
void http_library_close();

}  // namespace pal
