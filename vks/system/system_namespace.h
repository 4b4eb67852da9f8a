// The System namespace of every machine: files and folders, special folders, programs, digests,
// settings and locale names, with the classes FileMonitor, Process and FileOperation inside it,
// the blocking file functions in System.sync, and the global Net with DataSocket, Socket and
// WebSocket (also reached as System.Net).
#pragma once

namespace vks {

class VM;

// Registers make_system_namespace as a class installer (once per process): every machine built
// afterwards has System.
void install_system();
// Builds System in the machine's current namespace; error 1 when a class cannot be made.
void make_system_namespace(VM* vm);

}  // namespace vks
