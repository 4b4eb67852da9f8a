// The runner's process-wide state: the argument list and the archive "this://app/" is served from.
#include "api/include/velkin_asset.hpp"
#include "lunex/runner.h"

namespace lunex {

namespace {

HARCHIVE& archive_slot() {
  static HARCHIVE handle = nullptr;
  return handle;
}

}  // namespace

std::vector<std::u16string>& argument_list() {
  static auto* list = new std::vector<std::u16string>();
  return *list;
}

HARCHIVE current_archive() { return archive_slot(); }

bool open_app_archive(const uint8_t* bytes, uint32_t length) {
  close_app_archive();
  archive_slot() = Velkin::api()->open_archive(bytes, length);
  return archive_slot() != nullptr;
}

void close_app_archive() {
  if (HARCHIVE h = archive_slot()) {
    archive_slot() = nullptr;
    Velkin::api()->close_archive(h);
  }
}

}  // namespace lunex
