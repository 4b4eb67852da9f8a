// mswin::window's file and folder dialogs: the path split into the folder the chooser opens in and
// the name it proposes, the "name|pattern;pattern" filter pairs, then the chosen names as full
// paths with '/' kept. A saved name without extension gets the default one; a name that is not
// valid UTF-8 cannot reach a document, so it is left out with a diagnostic.
#include <string>

#include "mswin/window.h"
#include "pal/system_info.h"
#include "pal/window/file_dialogs.h"
#include "tool/utf8.h"

namespace mswin {

namespace {

constexpr size_t path_part_limit = 260;

std::string utf8_of(tool::wchars text) {
  tool::string s = tool::to_utf8(text);
  return std::string(s.view().start, s.view().length);
}

// A relative folder is the current folder's; a trailing separator goes (the root keeps its own).
std::string absolute_folder(std::string folder) {
  if (folder.empty()) return folder;
  if (folder.front() != '/') {
    tool::string here = pal::current_folder();
    folder = std::string(here.view().start, here.view().length) + "/" + folder;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// At most `limit` bytes, never ending inside a character.
std::string cut_utf8(const std::string& text, size_t from, size_t limit) {
  std::string part = text.substr(std::min(from, text.size()), limit);
  if (part.size() == limit && from + limit < text.size())
    while (!part.empty() && (uint8_t(text[from + part.size()]) & 0xC0) == 0x80) part.pop_back();
  return part;
}

// Without a separator both the folder and the name are the whole path; with one, the folder ends
// at the last one and the name follows it.
void split_path(const std::string& path, std::string& folder, std::string& name) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) {
    folder = name = cut_utf8(path, 0, path_part_limit);
  } else {
    folder = cut_utf8(path, 0, std::min(cut + 1, path_part_limit));
    name = cut_utf8(path, cut + 1, path_part_limit);
  }
  folder = absolute_folder(folder);
}

// "Text|*.txt;*.text|All|*" as pairs of a name and its patterns.
std::vector<pal::file_filter> parse_filters(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t at = 0; at <= text.size();) {
    size_t bar = text.find('|', at);
    if (bar == std::string::npos) bar = text.size();
    parts.push_back(text.substr(at, bar - at));
    at = bar + 1;
  }
  std::vector<pal::file_filter> out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    pal::file_filter f;
    f.name = parts[i];
    for (size_t at = 0; at <= parts[i + 1].size();) {
      size_t semi = parts[i + 1].find(';', at);
      if (semi == std::string::npos) semi = parts[i + 1].size();
      std::string pattern = parts[i + 1].substr(at, semi - at);
      if (!pattern.empty()) f.patterns.push_back(pattern);
      at = semi + 1;
    }
    if (f.patterns.empty()) continue;
    if (f.name.empty()) f.name = parts[i + 1];
    out.push_back(std::move(f));
  }
  return out;
}

// The name gets ".ext" when its last part has no extension.
void add_default_extension(std::string& name, std::string extension) {
  while (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  if (extension.empty()) return;
  size_t slash = name.rfind('/');
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return;
  name += "." + extension;
}

}  // namespace

bool window::take_file_name(const std::string& name, tool::wstring& out) {
  bool well_formed = false;
  out = tool::from_utf8(tool::chars(name.data(), name.size()), &well_formed);
  if (well_formed) return true;
  tool::wstring note = tool::from_utf8(tool::chars("a chosen file name is not valid UTF-8 and was left out"));
  debug_print_w(0, 1, note.view());
  return false;
}

tool::array<tool::wstring> window::open_file_dialog(int kind, tool::wchars caption, tool::wchars path,
                                                    tool::wchars default_extension, tool::wchars filter) {
  tool::array<tool::wstring> result;
  pal::window_handle h = hwnd();
  if (!h || kind < 0 || kind > 2) return result;
  pal::file_chooser_setup setup;
  setup.kind = kind == 0 ? pal::chooser_kind::open : kind == 1 ? pal::chooser_kind::open_many : pal::chooser_kind::save;
  setup.owner = h;
  setup.title = utf8_of(caption);
  split_path(utf8_of(path), setup.folder, setup.name);
  setup.filters = parse_filters(utf8_of(filter));
  setup.select_multiple = kind == 1;
  setup.overwrite_confirmation = kind == 2;
  tool::handle<window> hold(this);
  std::vector<std::string> chosen;
  if (!pal::run_file_chooser(setup, chosen)) return result;  // cancelled: empty
  std::string extension = utf8_of(default_extension);
  for (std::string& name : chosen) {
    if (kind == 2) add_default_extension(name, extension);
    tool::wstring text;
    if (take_file_name(name, text)) result.push(text);
    if (kind != 1) break;
  }
  return result;
}

bool window::folder_dialog(tool::wchars caption, tool::wstring& path) {
  pal::window_handle h = hwnd();
  if (!h) return false;
  pal::file_chooser_setup setup;
  setup.kind = pal::chooser_kind::folder;
  setup.owner = h;
  setup.title = utf8_of(caption);
  setup.folder = absolute_folder(utf8_of(path.view()));
  tool::handle<window> hold(this);
  std::vector<std::string> chosen;
  if (!pal::run_file_chooser(setup, chosen)) return false;
  tool::wstring text;
  if (!take_file_name(chosen.front(), text)) return false;
  path = text;
  return true;
}

}  // namespace mswin
