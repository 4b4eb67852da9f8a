// Installs the built-in classes of this library into a machine: the Array and Tuple methods,
// the change notifier with its delivery step, and the Task class with the task hooks.
#pragma once

namespace vks {

class VM;

// Call after install_interpreter; install_globals calls it.
void install_classes(VM* vm);

}  // namespace vks
