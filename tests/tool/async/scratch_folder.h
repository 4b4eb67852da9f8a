// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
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
};

}  // namespace test
