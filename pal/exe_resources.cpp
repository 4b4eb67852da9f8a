// Finding the appended archives of an executable and building a resource part.
#include "pal/exe_resources.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "tool/archive.h"
#include "tool/archive_writer.h"
#include "tool/little_endian.h"
#include "tool/unicode.h"

namespace pal {

namespace {

// The part that ends at `end` when its tag is `tag` and its length fits before the trailer:
// its start, or false.
bool part_before(tool::bytes file, uint64_t end, uint32_t tag, uint64_t& start) {
  if (end < 8 || end > file.length) return false;
  const tool::byte* trailer = file.start + (end - 8);
  if (tool::le32_at(trailer + 4) != tag) return false;
  const uint64_t length = tool::le32_at(trailer);
  if (length > end - 8) return false;
  start = end - 8 - length;
  return true;
}

}  // namespace

exe_parts find_exe_parts(tool::bytes file) {
  exe_parts parts;
  parts.appended_at = file.length;
  uint64_t end = file.length, start = 0;
  if (part_before(file, end, application_archive_tag, start)) {
    parts.application = tool::bytes(file.start + start, size_t(end - 8 - start));
    parts.appended_at = start;
    end = start;
  }
  // The resource archive is the nearest before the newest application archive; older
  // application archives between them are stepped over.
  for (int older = 0;; ++older) {
    if (part_before(file, end, resource_archive_tag, start)) {
      parts.resources = tool::bytes(file.start + start, size_t(end - 8 - start));
      parts.appended_at = start;
      break;
    }
    if (older == max_older_application_archives || !part_before(file, end, application_archive_tag, start)) break;
    end = start;
  }
  return parts;
}

tool::bytes own_executable() {
  static std::once_flag once;
  static tool::bytes image;
  std::call_once(once, [] {
    char* path = realpath("/proc/self/exe", nullptr);
    if (!path) return;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    free(path);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* view = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (view != MAP_FAILED) image = tool::bytes(static_cast<const tool::byte*>(view), size_t(st.st_size));
    }
    close(fd);
  });
  return image;
}

tool::bytes own_resource(std::u16string_view name) {
  // The archive reader indexes the image in place; one reader serves the process.
  static std::once_flag once;
  static tool::archive* resources = nullptr;
  static std::mutex lock;
  std::call_once(once, [] {
    exe_parts parts = find_exe_parts(own_executable());
    if (parts.resources.length == 0) return;
    auto* a = new tool::archive;
    if (a->open(parts.resources))
      resources = a;
    else
      delete a;
  });
  if (!resources || name.empty()) return tool::bytes();
  std::u16string key(name);
  std::lock_guard<std::mutex> guard(lock);  // the reader expands compressed items into its cache
  return resources->get(key.c_str());
}

bool build_resource_part(std::vector<std::pair<std::u16string, std::vector<uint8_t>>> items, std::vector<uint8_t>& out,
                         std::string& error) {
  std::vector<tool::archive_entry> entries;
  entries.reserve(items.size());
  // Names are stored in lower case: the reader folds what it looks up.
  for (auto& [name, data] : items) {
    tool::archive_entry e;
    for (char16_t c : name) e.name.push_back(tool::to_lower(c));
    e.data = std::move(data);
    entries.push_back(std::move(e));
  }
  if (!tool::build_archive(std::move(entries), out, error)) return false;
  append_trailer(out, uint32_t(out.size()), resource_archive_tag);
  return true;
}

void append_trailer(std::vector<uint8_t>& out, uint32_t length, uint32_t tag) {
  tool::put_le32(out, length);
  tool::put_le32(out, tag);
}

}  // namespace pal
