// The operating system's identity: the version code that chooses between the engine's old and new
// system paths, and the name of the running system.
#pragma once

namespace tool {

// Version codes of the systems the engine tells apart.
enum os_version : int {
  os_windows_2000 = 0x112,
  os_windows_xp = 0x113,
  os_windows_2003 = 0x114,
  os_windows_vista = 0x120,
  os_windows_7 = 0x130,
  os_windows_7_1 = 0x131,
  os_windows_8 = 0x140,
  os_windows_8_1 = 0x141,
  os_windows_10 = 0x150,
  os_windows_10_1 = 0x151,
  os_windows_10_2 = 0x152,
};

// Whether the system is at least major.minor with the given service pack. This platform reports
// the newest listed system (10.0, build 18362), so every modern branch is taken.
bool os_version_at_least(int major, int minor, int service_pack_major);

// One of the codes above: os_windows_10_2 here.
int os_version_code();

// The name of the running system, "Linux".
const char* os_name();

}  // namespace tool
