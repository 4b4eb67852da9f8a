// The process-wide graphics-backend code: 1 GDI+, 2 Direct2D in software, 3 Direct2D on the
// hardware, 4 and 5 served by GDI+. Built at start-up from the system's version code (3 above
// Windows 7, 2 on it, 1 below); the engine option and the command line replace it.
#pragma once

#include <atomic>

namespace mswin {

std::atomic<int>& backend_code();

}  // namespace mswin
