// lunex_resources EXE ICOFILE NAME=TEXT...: appends the bare runner's resource archive to EXE in
// place: the icon file's images as "icon/N" with "group_icon/107", and each NAME=TEXT as the
// version string "version/NAME" (UTF-16LE). Refuses a file that already carries appended parts.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lunex/exe_resources_update.h"
#include "pal/exe_resources.h"
#include "tool/utf8.h"

namespace {

bool read_file(const char* path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<uint8_t> utf16le(const char* text) {
  tool::wstring w = tool::from_utf8(tool::chars(text));
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size_t(w.length()); ++i) {
    out.push_back(uint8_t(w[i]));
    out.push_back(uint8_t(w[i] >> 8));
  }
  return out;
}

int fail(const char* what, const char* path) {
  std::fprintf(stderr, "lunex_resources: %s %s\n", what, path);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lunex_resources EXE ICOFILE NAME=TEXT...\n");
    return 2;
  }
  std::vector<uint8_t> exe, ico;
  if (!read_file(argv[1], exe)) return fail("cannot read", argv[1]);
  if (!read_file(argv[2], ico)) return fail("cannot read", argv[2]);
  const pal::exe_parts parts = pal::find_exe_parts(tool::bytes(exe.data(), exe.size()));
  if (parts.appended_at != exe.size()) return fail("already carries appended parts:", argv[1]);

  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> items;
  if (!lunex::icon_file_items(tool::bytes(ico.data(), ico.size()), items)) return fail("not an icon file:", argv[2]);
  for (int i = 3; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (!eq || eq == argv[i]) return fail("not NAME=TEXT:", argv[i]);
    tool::wstring name = tool::from_utf8(tool::chars(argv[i], size_t(eq - argv[i])));
    items.emplace_back(u"version/" + std::u16string(name.c_str(), size_t(name.length())), utf16le(eq + 1));
  }
  std::vector<uint8_t> part;
  std::string error;
  if (!pal::build_resource_part(std::move(items), part, error)) return fail(error.c_str(), argv[1]);
  std::ofstream out(argv[1], std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(part.data()), std::streamsize(part.size()));
  out.close();
  if (!out) return fail("cannot write", argv[1]);
  return 0;
}
