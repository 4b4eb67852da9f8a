// Process-wide services of the application object that libraries below the platform layer reach
// without including it: the application itself (through the hook the platform layer installs),
// the theming flag its command-line switches set, and the steps its shutdown runs.
#pragma once

namespace gool {

class application;

// The process's application, made on first call by the installed hook; null when none is installed.
application* process_application();

// Set by default; the "ux-theming" switch clears it.
bool theming_flag();
void set_theming_flag(bool on);

// Steps the application's shutdown runs, in the order they were added; adding one twice keeps one.
using shutdown_step = void (*)();
void add_shutdown_step(shutdown_step step);
// Runs every added step once; a step added while they run waits for the next shutdown.
void run_shutdown_steps();

}  // namespace gool
