// The mapping between the engine's clipboard formats and the desktop's targets. Reading turns the
// bytes another program offers into the blocks the engine reads; offering turns the engine's
// blocks into the bytes other programs expect. Everything offered from outside is bounded here.
#include "pal/window/clipboard_targets.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "pal/window/clipboard.h"
#include "tool/debug_output.h"
#include "tool/url.h"
#include "tool/utf8.h"

namespace pal {

namespace {

std::mutex codecs_lock;
clipboard_codecs& codecs_slot() {
  static auto* c = new clipboard_codecs;
  return *c;
}

const char* const text_sources[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};
const char* const url_sources[] = {"text/x-moz-url", "_NETSCAPE_URL"};
const char* const file_sources[] = {"text/uri-list", "x-special/gnome-copied-files"};

uint32_t html_id() { return register_clipboard_format(html_format_name); }
uint32_t url_id() { return register_clipboard_format(url_format_name); }
uint32_t descriptor_id() { return register_clipboard_format(file_group_descriptor_name); }
uint32_t json_id() { return register_clipboard_format(json_format_name); }

bool is_one_of(std::string_view t, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (t == n) return true;
  return false;
}

void add_once(std::vector<uint32_t>& list, uint32_t f) {
  if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
}

std::u16string widen(const tool::wstring& s) { return std::u16string(s.c_str(), s.length()); }

std::u16string from_utf8(std::string_view s) {
  return widen(tool::from_utf8(tool::chars(s.data(), s.size())));
}

std::string to_utf8(std::u16string_view s) {
  tool::string u = tool::to_utf8(tool::wchars(s.data(), s.size()));
  return std::string(u.c_str(), u.length());
}

std::string_view as_text(const std::vector<uint8_t>& b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

// The first line of a text and what follows it.
std::u16string_view line_of(std::u16string_view& text) {
  size_t nl = text.find(u'\n');
  std::u16string_view line = text.substr(0, nl);
  text = nl == std::u16string_view::npos ? std::u16string_view() : text.substr(nl + 1);
  if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
  return line;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    int hi, lo;
    if (s[i] == '%' && i + 2 < s.size() && (hi = hex_value(s[i + 1])) >= 0 && (lo = hex_value(s[i + 2])) >= 0) {
      out += char(hi << 4 | lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool equal_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

// The local path of a file URI; empty for any other URI or a remote host.
std::string path_of_file_uri(std::string_view uri) {
  if (uri.size() < 5 || !equal_nocase(uri.substr(0, 5), "file:")) return {};
  std::string_view rest = uri.substr(5);
  rest = rest.substr(0, std::min(rest.find('?'), rest.find('#')));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equal_nocase(host, "localhost")) return {};
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return {};
  return percent_decoded(rest);
}

// The text block of an offer: UTF-8 (or Latin-1 for STRING) up to its first NUL.
std::u16string offered_text(const char* target, const std::vector<uint8_t>& bytes) {
  std::string_view text = narrow_text_of(block_bytes(bytes));
  if (std::strcmp(target, "STRING") == 0) {
    std::u16string out;
    for (char c : text) out += char16_t(uint8_t(c));
    return out;
  }
  return from_utf8(text);
}

// A PNG whose header promises a picture within the limits.
bool png_within_limits(block_bytes png) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || std::memcmp(png.data(), signature, 8) != 0 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    return false;
  auto be32 = [&](size_t at) {
    return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | uint32_t(png[at + 3]);
  };
  uint64_t w = be32(16), h = be32(20);
  if (w < 1 || h < 1 || w > uint64_t(max_offered_picture_side) || h > uint64_t(max_offered_picture_side) ||
      w * h * 4 > max_offered_picture_bytes) {
    tool::debug_print(0, 2, "clipboard: a %u x %u picture is outside the limits; not read\n", unsigned(w), unsigned(h));
    return false;
  }
  return true;
}

// The link an offer holds: URL and caption.
bool offered_link(const target_fetch& fetch, std::u16string& url, std::u16string& caption) {
  for (const char* t : url_sources)
    if (const std::vector<uint8_t>* b = fetch(t)) {
      std::u16string text = text_of_offer(block_bytes(*b));
      std::u16string_view rest = text;
      url = std::u16string(line_of(rest));
      caption = std::u16string(line_of(rest));
      if (!url.empty()) return true;
    }
  return false;
}

// The link the held blocks make: the URL and the descriptor's name less ".url", else the URL.
bool held_link(const block_lookup& block_of, std::u16string& url, std::u16string& caption) {
  url = utf16_text_of(bytes_of(block_of(url_id())));
  if (url.empty()) return false;
  caption = first_descriptor_name(bytes_of(block_of(descriptor_id())));
  if (caption.size() >= 4 && caption.substr(caption.size() - 4) == u".url") caption.resize(caption.size() - 4);
  if (caption.empty()) caption = url;
  return true;
}

void append(std::vector<uint8_t>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

}  // namespace

void set_clipboard_codecs(clipboard_codecs codecs) {
  std::lock_guard guard(codecs_lock);
  codecs_slot() = std::move(codecs);
}

clipboard_codecs installed_clipboard_codecs() {
  std::lock_guard guard(codecs_lock);
  return codecs_slot();
}

// ---- Reading an offer

std::vector<uint32_t> formats_of_targets(const std::vector<std::string>& targets, bool with_json) {
  clipboard_codecs codecs = installed_clipboard_codecs();
  std::vector<uint32_t> out;
  for (const std::string& t : targets) {
    if (is_one_of(t, {text_sources[0], text_sources[1], text_sources[2], text_sources[3]})) {
      add_once(out, CF_UNICODETEXT);
      add_once(out, CF_TEXT);
    } else if (t == "text/html") {
      if (codecs.html_block) add_once(out, html_id());
    } else if (is_one_of(t, {url_sources[0], url_sources[1]})) {
      add_once(out, url_id());
      add_once(out, descriptor_id());
    } else if (is_one_of(t, {file_sources[0], file_sources[1]})) {
      add_once(out, CF_HDROP);
    } else if (t == "image/png") {
      if (codecs.dib_from_png) add_once(out, CF_DIB), add_once(out, CF_BITMAP);
    } else if (t == "application/json" && with_json) {
      add_once(out, json_id());
    }
  }
  return out;
}

std::vector<const char*> source_targets(uint32_t format) {
  if (format == CF_UNICODETEXT || format == CF_TEXT) return {std::begin(text_sources), std::end(text_sources)};
  if (format == CF_HDROP) return {std::begin(file_sources), std::end(file_sources)};
  if (format == CF_DIB || format == CF_BITMAP) return {"image/png"};
  if (format == html_id()) return {"text/html"};
  if (format == url_id() || format == descriptor_id()) return {std::begin(url_sources), std::end(url_sources)};
  if (format == json_id()) return {"application/json"};
  return {};
}

global_memory block_from_targets(uint32_t format, const target_fetch& fetch) {
  if (format == CF_UNICODETEXT || format == CF_TEXT) {
    for (const char* t : text_sources)
      if (const std::vector<uint8_t>* b = fetch(t)) {
        std::u16string text = offered_text(t, *b);
        return format == CF_UNICODETEXT ? utf16_block(text) : narrow_block(to_utf8(text));
      }
    return nullptr;
  }
  if (format == CF_HDROP) {
    for (const char* t : file_sources)
      if (const std::vector<uint8_t>* b = fetch(t)) {
        std::vector<std::string> paths;
        if (!paths_of_uri_list(as_text(*b), t == file_sources[1], paths)) return nullptr;
        if (paths.empty()) continue;
        std::vector<std::u16string> entries;
        for (const std::string& p : paths) entries.push_back(from_utf8(p));
        return make_dropfiles(entries);
      }
    return nullptr;
  }
  if (format == CF_DIB || format == CF_BITMAP) {
    clipboard_codecs codecs = installed_clipboard_codecs();
    const std::vector<uint8_t>* png = fetch("image/png");
    if (!png || !codecs.dib_from_png || !png_within_limits(block_bytes(*png))) return nullptr;
    return codecs.dib_from_png(block_bytes(*png));
  }
  if (format == html_id()) {
    clipboard_codecs codecs = installed_clipboard_codecs();
    const std::vector<uint8_t>* markup = fetch("text/html");
    if (!markup || !codecs.html_block) return nullptr;
    std::string utf8 = to_utf8(text_of_offer(block_bytes(*markup)));
    std::string source;
    if (const std::vector<uint8_t>* priv = fetch("text/x-moz-url-priv")) {
      std::u16string text = text_of_offer(block_bytes(*priv));
      std::u16string_view rest = text;
      source = to_utf8(line_of(rest));
    }
    std::string block = codecs.html_block(utf8, source);
    return block.empty() ? nullptr : narrow_block(block);
  }
  if (format == url_id() || format == descriptor_id()) {
    std::u16string url, caption;
    if (!offered_link(fetch, url, caption)) return nullptr;
    if (format == url_id()) return utf16_block(url);
    return caption.empty() ? nullptr : make_file_group_descriptor(caption + u".url");
  }
  if (format == json_id()) {
    const std::vector<uint8_t>* b = fetch("application/json");
    return b ? global_copy(block_bytes(*b)) : nullptr;
  }
  return nullptr;
}

// ---- Offering blocks

std::vector<std::string> targets_of_formats(const std::vector<uint32_t>& formats) {
  clipboard_codecs codecs = installed_clipboard_codecs();
  std::vector<std::string> out;
  auto add = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (std::find(out.begin(), out.end(), n) == out.end()) out.emplace_back(n);
  };
  for (uint32_t f : formats) {
    // Bare text/plain too, answered in UTF-8: many programs ask for nothing else.
    if (f == CF_UNICODETEXT || f == CF_TEXT) add({"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"});
    else if (f == CF_HDROP) add({file_sources[0], file_sources[1]});
    else if (f == CF_DIB || f == CF_BITMAP) { if (codecs.png_from_dib) add({"image/png"}); }
    else if (f == html_id()) add({"text/html"});
    else if (f == url_id()) add({url_sources[0], url_sources[1]});
    else if (f == json_id()) add({"application/json"});
  }
  return out;
}

bool target_from_blocks(std::string_view target, const block_lookup& block_of, std::vector<uint8_t>& out) {
  out.clear();
  if (target == "UTF8_STRING" || target == "text/plain;charset=utf-8" || target == "text/plain") {
    if (global_memory wide = block_of(CF_UNICODETEXT)) {
      append(out, to_utf8(utf16_text_of(bytes_of(wide))));
      return true;
    }
    if (global_memory narrow = block_of(CF_TEXT)) {
      append(out, narrow_text_of(bytes_of(narrow)));
      return true;
    }
    return false;
  }
  if (target == "text/html") {
    global_memory html = block_of(html_id());
    if (!html) return false;
    std::string_view block = narrow_text_of(bytes_of(html));
    clipboard_codecs codecs = installed_clipboard_codecs();
    if (codecs.markup_of_block)
      append(out, codecs.markup_of_block(block_bytes(reinterpret_cast<const uint8_t*>(block.data()), block.size())));
    else
      append(out, block);
    return true;
  }
  if (target == url_sources[0] || target == url_sources[1]) {
    std::u16string url, caption;
    if (!held_link(block_of, url, caption)) return false;
    std::u16string text = url + u"\n" + caption;
    if (target == url_sources[1]) {
      append(out, to_utf8(text));
    } else {
      // Mozilla's form is UTF-16, little-endian, without a byte-order mark.
      for (char16_t u : text) out.push_back(uint8_t(u)), out.push_back(uint8_t(u >> 8));
    }
    return true;
  }
  if (target == file_sources[0] || target == file_sources[1]) {
    std::vector<std::u16string> entries;
    if (!read_dropfiles(bytes_of(block_of(CF_HDROP)), entries)) return false;
    std::string list = uri_list_of_entries(entries);
    if (target == file_sources[1]) {
      // "copy", then one URI a line, LF between lines.
      std::string lines = "copy";
      for (size_t at = 0; at < list.size();) {
        size_t end = list.find("\r\n", at);
        lines += "\n" + list.substr(at, end - at);
        at = end + 2;
      }
      list = lines;
    }
    append(out, list);
    return true;
  }
  if (target == "image/png") {
    clipboard_codecs codecs = installed_clipboard_codecs();
    global_memory dib = block_of(CF_DIB);
    if (!dib) dib = block_of(CF_BITMAP);
    if (!dib || !codecs.png_from_dib) return false;
    out = codecs.png_from_dib(bytes_of(dib));
    return !out.empty();
  }
  if (target == "application/json") {
    global_memory json = block_of(json_id());
    if (!json) return false;
    out.assign(json->begin(), json->end());
    return true;
  }
  return false;
}

// ---- The pieces

bool paths_of_uri_list(std::string_view list, bool copied_files, std::vector<std::string>& paths) {
  paths.clear();
  bool first = true;
  while (!list.empty()) {
    size_t nl = list.find('\n');
    std::string_view line = list.substr(0, nl);
    list = nl == std::string_view::npos ? std::string_view() : list.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    bool was_first = first;
    first = false;
    if (line.empty() || line[0] == '#') continue;
    if (copied_files && was_first && (line == "copy" || line == "cut")) continue;
    std::string path = path_of_file_uri(line);
    if (path.empty() || path.find('\0') != std::string::npos) continue;
    if (path.size() > max_offered_file_bytes) {
      tool::debug_print(0, 2, "clipboard: a file name of %llu bytes is over the limit; the list is not read\n",
                        static_cast<unsigned long long>(path.size()));
      return false;
    }
    bool well_formed = true;
    tool::from_utf8(tool::chars(path.data(), path.size()), &well_formed);
    if (!well_formed) continue;
    if (paths.size() == max_offered_files) {
      tool::debug_print(0, 2, "clipboard: more than %d files offered; the list is not read\n", int(max_offered_files));
      return false;
    }
    paths.push_back(std::move(path));
  }
  return true;
}

std::string uri_list_of_entries(const std::vector<std::u16string>& entries) {
  std::string out;
  for (const std::u16string& e : entries) {
    tool::wchars entry(e.data(), e.size());
    if (!e.empty() && e[0] == u'/') {
      tool::wstring uri = tool::url::path_to_url(entry);
      out += to_utf8(std::u16string_view(uri.c_str(), uri.length()));
    } else if (e.find(u"://") != std::u16string::npos && e.find(u"://") > 0) {
      out += to_utf8(e);
    } else {
      continue;
    }
    out += "\r\n";
  }
  return out;
}

std::u16string text_of_offer(block_bytes bytes) {
  bool le_mark = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  bool be_mark = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  // Without a mark, text that starts with an ASCII character in UTF-16 has a NUL second byte.
  bool unmarked_utf16 = bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0;
  if (!le_mark && !be_mark && !unmarked_utf16)
    return from_utf8(narrow_text_of(bytes));
  std::u16string out;
  for (size_t i = le_mark || be_mark ? 2 : 0; i + 1 < bytes.size(); i += 2) {
    char16_t u = be_mark ? char16_t(bytes[i] << 8 | bytes[i + 1]) : char16_t(bytes[i] | bytes[i + 1] << 8);
    if (!u) break;
    out += u;
  }
  return out;
}

}  // namespace pal
