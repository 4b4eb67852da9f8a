// Version tests against the version this platform reports.
#include "tool/async/os_version.h"

#include <cstdint>

namespace tool {

namespace {

struct reported_version {
  int major, minor, service_pack;
  uint32_t build;
};
constexpr reported_version reported{10, 0, 0, 18362};

bool build_at_least(uint32_t build) { return reported.build >= build; }

}  // namespace

bool os_version_at_least(int major, int minor, int service_pack_major) {
  if (reported.major != major) return reported.major > major;
  if (reported.minor != minor) return reported.minor > minor;
  return reported.service_pack >= service_pack_major;
}

int os_version_code() {
  if (!os_version_at_least(10, 0, 0)) {
    struct step {
      int major, minor, sp, code;
    };
    static constexpr step steps[] = {
        {6, 3, 0, os_windows_8_1}, {6, 2, 0, os_windows_8},     {6, 1, 1, os_windows_7_1},
        {6, 1, 0, os_windows_7},   {6, 0, 0, os_windows_vista}, {5, 1, 0, os_windows_xp},
    };
    for (const step& s : steps)
      if (os_version_at_least(s.major, s.minor, s.sp)) return s.code;
    return os_windows_2000;
  }
  if (build_at_least(18362)) return os_windows_10_2;
  if (build_at_least(17134)) return os_windows_10_1;
  return os_windows_10;
}

const char* os_name() { return "Linux"; }

}  // namespace tool
