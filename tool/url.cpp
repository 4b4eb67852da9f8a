// URL parsing, composition, resolution and percent-encoding, and the mapping between "file" /
// "home" URLs and local paths.
#include "tool/url.h"

#include <limits.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "tool/format.h"
#include "tool/utf8.h"
#include "tool/wildcard.h"

namespace tool {

namespace {

struct default_port_row {
  const char* scheme;
  size_t length;
  int port;
};

// Searched in this order; -1 ("data") marks a URL whose whole remainder is its path.
constexpr default_port_row default_ports[] = {
    {"ftp", 3, 21},     {"gopher", 6, 70}, {"http", 4, 80}, {"https", 5, 443},
    {"socks", 5, 1080}, {"svn", 3, 3690},  {"data", 4, -1},
};

int find_default_port(chars scheme) {
  for (const default_port_row& r : default_ports)
    if (scheme.length == r.length && memcmp(scheme.start, r.scheme, r.length) == 0) return r.port;
  return 0;
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with(chars s, const char* prefix) {
  size_t n = strlen(prefix);
  return s.length >= n && memcmp(s.start, prefix, n) == 0;
}

ptrdiff_t find_first(chars s, const char* set) {
  for (size_t i = 0; i < s.length; ++i)
    if (strchr(set, s[i]) && s[i]) return ptrdiff_t(i);
  return -1;
}

string lower(chars s) {
  string r(s);
  r.to_lower();
  return r;
}

constexpr const char* url_set = "/:$-_.!*';,?&=@#%[]+";
constexpr const char* param_set = "-._~";
constexpr const char* path_set = "/:-._~()[]!,";

string percent_encode(chars bytes, const char* keep, bool backslash_to_slash) {
  static constexpr char hex[] = "0123456789ABCDEF";
  string out;
  for (char ch : bytes) {
    if (backslash_to_slash && ch == '\\') ch = '/';
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 128 && (is_alpha(ch) || is_digit(ch) || (ch && strchr(keep, ch)))) {
      out += ch;
    } else {
      char e[3] = {'%', hex[c >> 4], hex[c & 15]};
      out += chars(e, 3);
    }
  }
  return out;
}

// A narrow-text slice of a UTF-8 string.
string utf8_of(wchars text) { return to_utf8(text); }

// Splits `rest` at the first `c`: `rest` keeps what stands before it and the text after it is
// returned; empty when `c` does not occur.
chars split_at(chars& rest, char c) {
  ptrdiff_t i = rest.index_of(c);
  if (i < 0) return chars();
  chars after = rest.sub(size_t(i) + 1);
  rest = rest.sub(0, size_t(i));
  return after;
}

// The path made lexical: empty and "." segments dropped, ".." removing the one before it; a
// leading '/' and (for paths of two or more characters) a trailing '/' put back.
string normalize_path(chars path) {
  std::vector<chars> segments;
  chars rest = path;
  for (;;) {
    ptrdiff_t i = rest.index_of('/');
    chars seg = i < 0 ? rest : rest.sub(0, size_t(i));
    if (seg.length == 2 && seg[0] == '.' && seg[1] == '.') {
      if (!segments.empty()) segments.pop_back();
    } else if (!(seg.empty() || (seg.length == 1 && seg[0] == '.'))) {
      segments.push_back(seg);
    }
    if (i < 0) break;
    rest = rest.sub(size_t(i) + 1);
  }
  string out;
  if (path.length && path[0] == '/') out += '/';
  for (size_t k = 0; k < segments.size(); ++k) {
    if (k) out += '/';
    out += segments[k];
  }
  if (path.length >= 2 && path.last() == '/' && !out.is_empty() && out.view().last() != '/')
    out += '/';
  return out;
}

}  // namespace

bool url::parse(chars text) {
  *this = url();
  source = string(text);
  source.replace_char('\\', '/');
  string work = source;  // the parts below are views into this copy
  chars rest = work.view();

  if (starts_with(rest, "urn:")) {
    scheme = "urn";
    path = rest.sub(4);
    return true;
  }
  if (starts_with(rest, "url:")) rest.advance(4);

  // The scheme: letters, digits, '+', '-' and '.' up to a ':'.
  size_t n = 0;
  while (n < rest.length && (is_alpha(rest[n]) || is_digit(rest[n]) || rest[n] == '+' ||
                             rest[n] == '-' || rest[n] == '.'))
    ++n;
  bool file_path = false;  // the "file" cases, where only the anchor is split off
  if (n && n < rest.length && rest[n] == ':') {
    if (n == 1) {  // a drive letter: the whole text is the path
      scheme = "file";
      file_path = true;
    } else {
      scheme = lower(rest.sub(0, n));
      int dp = find_default_port(scheme.view());
      if (dp) port = default_port = dp;
      rest.advance(n + 1);
      if (dp < 0) {
        path = rest;
        return true;
      }
    }
  }

  if (!file_path && starts_with(rest, "//")) {
    has_authority = true;
    chars after = rest.sub(2);
    if (scheme == "file") {
      size_t slashes = 0;
      while (slashes < after.length && after[slashes] == '/') ++slashes;
      if (slashes == 0) {
        // At the authority when it looks like a drive path, otherwise at the "//".
        if (after.length >= 3 && after[1] == ':' && after[2] == '/') rest = after;
      } else if (slashes <= 3) {
        rest.advance(slashes);  // exactly two of the slashes remain
      } else {
        rest = after;
      }
      file_path = true;
    } else {
      ptrdiff_t end = find_first(after, "/?#");
      chars authority = end < 0 ? after : after.sub(0, size_t(end));
      rest = end < 0 ? chars() : after.sub(size_t(end));
      parse_authority(authority);
      if ((!rest.length || rest[0] != '/') &&
          (scheme == "http" || scheme == "https" || scheme == "ftp"))
        path = "/";
    }
  }

  anchor = split_at(rest, '#');
  if (!file_path) query = split_at(rest, '?');
  path += rest;

  host.to_lower();
  if (port == 0) port = find_default_port(scheme.view());
  return true;
}

void url::parse_authority(chars authority) {
  ptrdiff_t at = authority.index_of('@');
  if (at >= 0) {
    chars info = authority.sub(0, size_t(at));
    authority = authority.sub(size_t(at) + 1);
    ptrdiff_t colon = info.index_of(':');
    if (colon >= 0) {
      password = unescape_bytes(info.sub(size_t(colon) + 1));
      info = info.sub(0, size_t(colon));
    }
    user_name = unescape_bytes(info);
  }
  chars port_text;
  bool has_port = false;
  ptrdiff_t close = authority.length && authority[0] == '[' ? authority.index_of(']') : -1;
  if (close >= 0) {
    host = authority.sub(1, size_t(close) - 1);
    chars after_host = authority.sub(size_t(close) + 1);
    if (after_host.length && after_host[0] == ':') {
      has_port = true;
      port_text = after_host.sub(1);
    }
  } else {
    ptrdiff_t colon = authority.index_of(':');
    if (colon >= 0) {
      has_port = true;
      port_text = authority.sub(size_t(colon) + 1);
      authority = authority.sub(0, size_t(colon));
    }
    host = authority;
  }
  if (has_port) {
    // Decimal digits at the start, saturating instead of overflowing.
    int64_t v = 0;
    for (size_t i = 0; i < port_text.length && is_digit(port_text[i]); ++i) {
      v = v * 10 + (port_text[i] - '0');
      if (v > INT_MAX) v = INT_MAX;
    }
    port = int(v);
  }
}

string url::to_string(bool no_anchor) const {
  string out;
  if (is_absolute()) {
    if (!scheme.is_empty()) out += scheme + ":";
    if ((!host.is_empty() && port != 0) || has_authority) out += "//";
    // An IPv6 address gets its brackets back, so that its colons are not read as a port.
    bool brackets = host.view().index_of(':') >= 0;
    if (brackets) out += '[';
    out += host;
    if (brackets) out += ']';
    if (default_port != 0 && port != default_port) {
      char digits[16];
      format_to(digits, sizeof digits, ":%d", port);
      out += digits;
    }
    if (!host.is_empty() && (path.is_empty() || path.view()[0] != '/')) out += '/';
  } else if (is_file()) {
    out += "file://";
  } else if (!scheme.is_empty()) {
    out += scheme + ":";
  }
  out += path;
  append_query_anchor(out, no_anchor);
  return out;
}

bool url::is_absolute() const {
  return (scheme == "file" && !path.is_empty()) || port < 0 ||
         (!scheme.is_empty() && !host.is_empty());
}

bool url::is_file() const { return !path.is_empty() && (scheme.is_empty() || scheme == "file"); }

string url::folder() const {
  ptrdiff_t i = path.view().last_index_of('/');
  return i > 0 ? string(path.view().sub(0, size_t(i) + 1)) : string();
}

string url::name_ext() const {
  ptrdiff_t i = path.view().last_index_of('/');
  return i < 0 ? path : string(path.view().sub(size_t(i) + 1));
}

string url::name() const {
  string ne = name_ext();
  ptrdiff_t i = ne.view().last_index_of('.');
  return i < 0 ? ne : string(ne.view().sub(0, size_t(i)));
}

string url::ext() const {
  string ne = name_ext();
  ptrdiff_t i = ne.view().last_index_of('.');
  return i < 0 ? string() : string(ne.view().sub(size_t(i) + 1));
}

string url::path_and_query() const {
  string out = path;
  append_query_anchor(out, true);
  return out;
}

void url::append_query_anchor(string& out, bool no_anchor) const {
  if (!query.is_empty()) {
    out += '?';
    out += query;
  }
  if (!no_anchor && !anchor.is_empty()) {
    out += '#';
    out += anchor;
  }
}

void url::absolute(const url& base) {
  if (is_absolute() || (!scheme.is_empty() && scheme != base.scheme)) return;
  scheme = base.scheme;
  has_authority = base.has_authority;
  if (!base.is_absolute() || !base.has_authority) return;
  host = base.host;
  port = base.port;
  default_port = base.default_port;
  if (path.is_empty())
    path = base.folder();
  else if (path.view()[0] != '/')
    path = base.folder() + path;
  path = normalize_path(path.view());
}

string url::relative_to(const url& base) const {
  if (scheme != base.scheme || host != base.host || port != base.port) return source;
  chars t = path.view(), b = base.path.view();

  // The common directory prefix, compared without regard to ASCII case.
  size_t i = 0;
  while (i < t.length && i < b.length && upper(t[i]) == upper(b[i])) ++i;
  size_t f = 0;
  if ((i == t.length && i == b.length) || (i == t.length && i < b.length && b[i] == '/') ||
      (i == b.length && i < t.length && t[i] == '/')) {
    f = i;
  } else {
    for (size_t k = i; k-- > 0;)
      if (t[k] == '/' || t[k] == '\\') {
        f = k;
        break;
      }
  }

  string out;
  if (f == 0) {
    // A path from the root is written as it is; "/" alone too, which a second '/' would turn
    // into a network-path reference.
    if (t.length && t[0] == '/')
      out += t;
    else if (t.length) {
      if (!host.is_empty()) out += '/';
      out += t;
    }
  } else if (!(t == b)) {
    for (size_t k = f + 1; k + 1 < b.length; ++k)
      if (b[k] == '/') out += "../";
    out += t.sub(f < t.length && t[f] == '/' ? f + 1 : f);
    if (!out.is_empty() && out.view().last() == '/') out.size(out.length() - 1);
    if (out.is_empty()) out = ".";
  }
  append_query_anchor(out, false);
  return out;
}

string url::escape(chars text) { return percent_encode(text, url_set, true); }
string url::escape(wchars text) { return escape(utf8_of(text).view()); }
string url::escape_param(wchars text) { return percent_encode(utf8_of(text).view(), param_set, false); }
string url::escape_path(wchars text) { return percent_encode(utf8_of(text).view(), path_set, false); }

string url::unescape_bytes(chars text) {
  string out;
  size_t i = 0;
  while (i < text.length) {
    char c = text[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < text.length && text[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if (i + 2 >= text.length) {
      // '%' at the end, or followed by one last character: copied with what follows.
      out += text.sub(i);
      break;
    }
    int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) {
      out += text.sub(i, 3);
    } else {
      out += char(hi * 16 + lo);
    }
    i += 3;
  }
  return out;
}

wstring url::unescape(chars text) { return from_utf8(unescape_bytes(text).view()); }

bool url::needs_escape(wchars text) {
  if (text.length >= 5 && text.sub(0, 5) == wchars(u"data:")) return false;
  for (char16_t c : text) {
    if (c > 127) return true;
    char a = char(c);
    if (!(is_alpha(a) || is_digit(a) || (a && strchr("/:$-_.!*';,?&=@#%[]", a)))) return true;
  }
  return false;
}

wstring url::path_to_url(wchars path) {
  if (like(path, u"file://*")) return wstring(path);
  // A backslash is a character of a file name here, so it is encoded like any other.
  string encoded = escape_path(path);
  if (path.length == 0 || path[0] != u'/') return wstring(encoded.view());
  return wstring((string("file://") + encoded).view());
}

string url::executable_folder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || size_t(n) >= sizeof buffer) return string("/");
  chars exe(buffer, size_t(n));
  ptrdiff_t slash = exe.last_index_of('/');
  return string(exe.sub(0, size_t(slash) + 1));
}

namespace {

// The absolute form of a local path, made lexically against the working directory (the path
// need not exist). Empty when the result would not fit PATH_MAX.
wstring full_path(const string& path) {
  string whole;
  if (path.is_empty() || path.view()[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return wstring();
    whole = string(cwd) + "/" + path;
  } else {
    whole = path;
  }
  string full = normalize_path(whole.view());
  if (full.length() >= PATH_MAX) return wstring();
  return from_utf8(full.view());
}

}  // namespace

wstring url::url_to_path(wchars text) {
  if (like(text, u"file://*")) return full_path(unescape_bytes(utf8_of(text.sub(7)).view()));
  if (like(text, u"home://*"))
    return full_path(executable_folder() + unescape_bytes(utf8_of(text.sub(7)).view()));
  return wstring(text);
}

}  // namespace tool
