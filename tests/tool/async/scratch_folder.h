// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

struct scratch_folder {
  std::filesystem::path dir;
  scratch_folder() {
    char tmpl[] = "/tmp/lx-files-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~scratch_folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  std::string path(const std::string& name = std::string()) const {
    return name.empty() ? dir.string() : (dir / name).string();
  }
  // The bytes of a file in the folder (empty when it cannot be read), and a file written whole.
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
};

}  // namespace test
