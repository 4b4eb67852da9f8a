// The named character references and the weights of their perfect hash (generated table).
#pragma once

#include <cstdint>

namespace tool {

struct html_entity {
  const char* name;
  uint32_t code;
};

namespace entity_detail {
extern const html_entity records[256];
// weights[position][character - '0'] for the first, second, third, fifth and last characters.
extern const uint16_t weights[5][75];
}  // namespace entity_detail

}  // namespace tool
