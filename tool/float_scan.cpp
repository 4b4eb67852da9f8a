// Narrow-text float reading through the one number scanner.
#include "tool/float_scan.h"

namespace tool {

template <>
float slice<char>::parse_float(float def) {
  return scan_float(*this, def);
}

}  // namespace tool
