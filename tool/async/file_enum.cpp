// Drive and file enumeration over the mount table and opendir; file_exists over stat.
#include "tool/async/file_enum.h"

#include <dirent.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "tool/string.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/wildcard.h"

namespace tool {

namespace {

// File systems that hold no files of the user's: kernel interfaces and memory-backed folders.
bool is_pseudo_file_system(const char* type) {
  static const std::set<std::string> pseudo = {
      "autofs",   "binfmt_misc", "bpf",       "cgroup",  "cgroup2",    "configfs", "debugfs",
      "devpts",   "devtmpfs",    "efivarfs",  "fusectl", "hugetlbfs",  "mqueue",   "nsfs",
      "proc",     "pstore",      "ramfs",     "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",
      "tmpfs",    "tracefs",     "fuse.gvfsd-fuse", "fuse.portal"};
  return pseudo.count(type) != 0;
}

// Names under /dev/disk/by-label escape bytes as "\xHH" (a space is "\x20").
std::string unescape_label(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    if (p[0] == '\\' && p[1] == 'x' && std::isxdigit(static_cast<unsigned char>(p[2])) &&
        std::isxdigit(static_cast<unsigned char>(p[3]))) {
      char hex[3] = {p[2], p[3], 0};
      out += char(std::strtol(hex, nullptr, 16));
      p += 3;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string real_path(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// Device path → label, from the links of /dev/disk/by-label.
std::map<std::string, std::string> read_labels() {
  std::map<std::string, std::string> labels;
  const char* folder = "/dev/disk/by-label";
  DIR* dir = ::opendir(folder);
  if (!dir) return labels;
  while (dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string device = real_path(std::string(folder) + "/" + e->d_name);
    if (!device.empty()) labels[device] = unescape_label(e->d_name);
  }
  ::closedir(dir);
  return labels;
}

size_t enum_drives(const enum_files_callback& callback) {
  FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (!table) return 0;
  std::map<std::string, std::string> labels = read_labels();
  std::set<std::string> listed;
  size_t calls = 0;
  mntent entry;
  char line[4096];
  while (::getmntent_r(table, &entry, line, sizeof line)) {
    if (is_pseudo_file_system(entry.mnt_type)) continue;
    if (!listed.insert(entry.mnt_dir).second) continue;  // mounted over: listed once
    struct statvfs info;
    if (::statvfs(entry.mnt_dir, &info) != 0) continue;  // unreadable: skipped
    std::string label;
    if (entry.mnt_fsname[0] == '/') {
      auto found = labels.find(real_path(entry.mnt_fsname));
      if (found != labels.end()) label = found->second;
    }
    wstring name = from_utf8(chars(entry.mnt_dir));
    wstring label_text = from_utf8(chars(label.data(), label.size()));
    ++calls;
    if (!callback(name.view(), label_text.view(), (info.f_flag & ST_RDONLY) ? drive_read_only : drive_fixed)) break;
  }
  ::endmntent(table);
  return calls;
}

uint32_t file_flags(const std::string& path, const char* name) {
  uint32_t flags = 0;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) flags |= file_directory;
  }
  if (::access(path.c_str(), W_OK) != 0) flags |= file_read_only;
  // A leading dot hides a name; "." and ".." are the folder and its parent.
  bool self_or_parent = !std::strcmp(name, ".") || !std::strcmp(name, "..");
  if (name[0] == '.' && !self_or_parent) flags |= file_hidden;
  return flags;
}

size_t enum_folder(const wstring& pattern, const enum_files_callback& callback) {
  wchars whole = pattern.view();
  size_t slash = whole.length;
  while (slash > 0 && whole[slash - 1] != u'/') --slash;
  std::string folder = slash ? std::string(to_utf8(wchars(whole.start, slash)).c_str()) : std::string("./");
  wstring name_pattern(wchars(whole.start + slash, whole.length - slash));
  // "*.*" is the all-files pattern of every script that lists a folder.
  if (name_pattern == u"*.*") name_pattern = u"*";

  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  size_t calls = 0;
  while (dirent* e = ::readdir(dir)) {
    wstring name = from_utf8(chars(e->d_name));
    if (!like(name.view(), name_pattern.c_str())) continue;
    uint32_t flags = file_flags(folder + e->d_name, e->d_name);
    ++calls;
    if (!callback(name.view(), wchars(), flags)) break;
  }
  ::closedir(dir);
  return calls;
}

}  // namespace

size_t enum_files(wchars pattern, const enum_files_callback& callback) {
  wstring path = url::url_to_path(pattern);
  if (path == u"/*.*") return enum_drives(callback);
  return enum_folder(path, callback);
}

bool file_exists(wchars path) {
  struct stat st;
  return ::stat(to_utf8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace tool
