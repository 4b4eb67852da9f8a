// html::printer_info: one installed printer as the printer list gives it to pages and scripts, and
// the reference-counted list of them (the default printer first).
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html {

struct printer_info {
  tool::wstring id;  // the printer's device name
  tool::wstring name;
  tool::wstring share_name;  // shared printers only
  tool::wstring comment;
  tool::wstring location;
  uint8_t is_default = 255;  // 255 not set, then 1 or 0
  tool::array<tool::byte> device_mode;
};

class printer_list : public tool::resource {
 public:
  tool::array<printer_info> items;
};

}  // namespace html
