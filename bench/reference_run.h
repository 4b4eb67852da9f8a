// The figures of a reference run kept under bench/: one "name value" pair a line, lines starting
// with '#' are comments; rows without a positive value are left out.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace bench_reference {

// The figures of bench/FILE by row name; empty when the file cannot be read.
inline std::map<std::string, double> read(const std::string& file) {
  std::map<std::string, double> out;
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/bench/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    double value = 0;
    if (fields >> name >> value && value > 0) out[name] = value;
  }
  return out;
}

}  // namespace bench_reference
