// User, host and folder queries over POSIX: getpwuid_r, gethostname, getaddrinfo, /proc/self/exe,
// getcwd and the XDG base and user-folder conventions.
#include "pal/system_info.h"

#include <limits.h>
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tool/slice.h"

namespace pal {

namespace {

// The password entry's field of the effective user, through a buffer that grows as asked.
template <typename Pick>
tool::string password_field(Pick pick) {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size_t(hint > 0 ? hint : 1024));
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    int rc = getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found);
    if (rc == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc != 0 || !found) return {};
    return tool::string(pick(*found));
  }
}

tool::string env_path(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0] == '/' ? tool::string(v) : tool::string();
}

// The value of `key` in user-dirs.dirs: KEY="$HOME/rest" or KEY="/absolute", backslash escapes
// dropped; empty when the file or the key is missing or the value has another form.
tool::string user_dirs_entry(const char* key) {
  tool::string file = config_home();
  if (file.is_empty()) return {};
  file += "/user-dirs.dirs";
  FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return {};
  tool::string result;
  tool::chars k(key);
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    tool::chars l = tool::chars(line).trim();
    if (!l.starts_with(k) || l.length <= k.length || l[k.length] != '=') continue;
    l.advance(k.length + 1);
    if (l.length < 2 || l.first() != '"' || l.last() != '"') continue;
    l.advance(1, 1);
    tool::string value;
    if (l.starts_with(tool::chars("$HOME")) && (l.length == 5 || l[5] == '/')) {
      value = home_folder();
      if (value.is_empty()) continue;
      l.advance(5);
    } else if (l.empty() || l.first() != '/') {
      continue;
    }
    for (size_t i = 0; i < l.length; ++i) {
      if (l[i] == '\\' && i + 1 < l.length) ++i;
      value += l[i];
    }
    result = value;
  }
  std::fclose(f);
  return result;
}

}  // namespace

tool::string user_name() {
  return password_field([](const passwd& p) { return p.pw_name; });
}

tool::string host_name() {
  char buf[HOST_NAME_MAX + 1] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return tool::string(buf);
}

tool::string canonical_host_name() {
  tool::string host = host_name();
  if (host.is_empty()) return host;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return host;
  tool::string name = found->ai_canonname && found->ai_canonname[0] ? tool::string(found->ai_canonname) : host;
  freeaddrinfo(found);
  return name;
}

tool::string executable_path() {
  std::vector<char> buf(PATH_MAX);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || size_t(n) >= buf.size()) return {};
  return tool::string(buf.data(), size_t(n));
}

tool::string current_folder() {
  std::vector<char> buf(PATH_MAX);
  if (!getcwd(buf.data(), buf.size())) return {};
  return tool::string(buf.data());
}

tool::string home_folder() {
  tool::string home = env_path("HOME");
  if (!home.is_empty()) return home;
  return password_field([](const passwd& p) { return p.pw_dir; });
}

tool::string config_home() {
  tool::string config = env_path("XDG_CONFIG_HOME");
  if (!config.is_empty()) return config;
  tool::string home = home_folder();
  return home.is_empty() ? home : home + "/.config";
}

tool::string user_folder_path(user_folder which) {
  struct entry {
    const char* key;
    const char* fallback;
  };
  static constexpr entry entries[] = {
      {"XDG_DOCUMENTS_DIR", "/Documents"},
      {"XDG_PUBLICSHARE_DIR", "/Public"},
      {"XDG_DOWNLOAD_DIR", "/Downloads"},
  };
  const entry& e = entries[int(which)];
  tool::string path = user_dirs_entry(e.key);
  if (!path.is_empty()) return path;
  tool::string home = home_folder();
  return home.is_empty() ? home : home + e.fallback;
}

int max_path_length() { return PATH_MAX; }

}  // namespace pal
