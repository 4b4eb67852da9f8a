// Path splitting, lexical full paths and the folders of the system.
#include "tool/async/os_paths.h"

#include "pal/dynamic_library.h"
#include "pal/system_info.h"
#include "tool/array.h"

namespace tool {

namespace {

constexpr size_t max_part = 255;

template <typename C>
bool is_separator(C c) {
  return c == C('/') || c == C('\\');
}

template <typename C, typename S>
void set_part(S* out, slice<C> part) {
  if (out) *out = S(part.sub(0, max_part));
}

template <typename C, typename S>
void split(slice<C> path, S* drive, S* directory, S* name, S* extension) {
  size_t name_start = 0;
  for (size_t i = path.length; i > 0; --i)
    if (is_separator(path[i - 1])) {
      name_start = i;
      break;
    }
  slice<C> file = path.sub(name_start);
  ptrdiff_t dot = file.last_index_of(C('.'));
  size_t name_end = dot < 0 ? file.length : size_t(dot);
  set_part(drive, slice<C>());
  set_part(directory, path.sub(0, name_start));
  set_part(name, file.sub(0, name_end));
  set_part(extension, file.sub(name_end));
}

}  // namespace

void split_path(wchars path, wstring* drive, wstring* directory, wstring* name, wstring* extension) {
  split(path, drive, directory, name, extension);
}

void split_path_narrow(chars path, string* drive, string* directory, string* name, string* extension) {
  split(path, drive, directory, name, extension);
}

wstring full_path_slashed(wchars path) {
  wstring slashed(path);
  slashed.replace_char(u'\\', u'/');
  if (slashed.is_empty()) return slashed;
  wstring joined = slashed;
  if (slashed.view().first() != u'/') {
    wstring cwd(pal::current_folder().view());
    if (cwd.is_empty()) return slashed;
    joined = cwd + u"/" + slashed;
  }
  // Lexical resolution: empty and "." segments vanish, ".." removes the one before (not the root).
  array<wchars> parts;
  wchars rest = joined.view();
  while (!rest.empty()) {
    ptrdiff_t slash = rest.index_of(u'/');
    wchars seg = slash < 0 ? rest : rest.sub(0, size_t(slash));
    rest = slash < 0 ? wchars() : rest.sub(size_t(slash) + 1);
    if (seg.empty() || seg == wchars(u".")) continue;
    if (seg == wchars(u"..")) {
      if (!parts.is_empty()) parts.pop();
      continue;
    }
    parts.push(seg);
  }
  wstring out;
  for (wchars seg : parts) {
    out += u'/';
    out += seg;
  }
  if (out.is_empty() || slashed.view().last() == u'/') out += u'/';
  if (string(out.view()).length() >= size_t(pal::max_path_length())) return slashed;
  return out;
}

wstring exe_folder_path(wchars name) {
  wstring exe(pal::executable_path().view());
  ptrdiff_t slash = exe.view().last_index_of(u'/');
  return wstring(exe.view().sub(0, size_t(slash + 1))) + name;
}

wstring special_folder_path(int index) {
  string path;
  switch (index) {
    case 0: path = "/"; break;
    case 1: path = pal::system_library_folder(); break;
    case 2: path = "/opt"; break;
    case 3: path = pal::config_home(); break;
    case 4: path = "/etc/xdg"; break;
    case 5: path = pal::user_folder_path(pal::user_folder::documents); break;
    case 6: path = pal::user_folder_path(pal::user_folder::public_share); break;
    case 7: path = pal::home_folder(); break;
    case 8: path = pal::user_folder_path(pal::user_folder::downloads); break;
    default: break;
  }
  return wstring(path.view());
}

}  // namespace tool
