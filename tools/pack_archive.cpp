// pack_archive FOLDER OUTPUT: packs every file under FOLDER into a "VAr" resource archive.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/archive_pack.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_archive FOLDER OUTPUT\n");
    return 2;
  }
  std::vector<uint8_t> image;
  std::string error;
  if (!tools::pack_folder(argv[1], image, error)) {
    std::fprintf(stderr, "pack_archive: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "pack_archive: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[2], image.size());
  return 0;
}
