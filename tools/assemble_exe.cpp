// assemble_exe EXE ARCHIVE OUTPUT [NAME=VALUE]...: writes a packaged runner, as the runner's
// script method does; NAME=VALUE pairs are its options ("icofile", "productName",
// "productVersion", "productCopyright"). Prints the result code; exits 0 for 0 and 1, else 1.
#include "lunex/assemble_exe.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tool/utf8.h"

namespace {

std::u16string wide(const char* s) {
  tool::wstring w = tool::from_utf8(tool::chars(s, std::strlen(s)));
  return std::u16string(w.c_str(), size_t(w.length()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: assemble_exe EXE ARCHIVE OUTPUT [NAME=VALUE]...\n");
    return 2;
  }
  tool::value options;  // none unless a pair is given
  for (int i = 4; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (!eq || eq == argv[i]) {
      std::fprintf(stderr, "assemble_exe: not NAME=VALUE: %s\n", argv[i]);
      return 2;
    }
    const std::string name(argv[i], size_t(eq - argv[i]));
    const std::u16string value = wide(eq + 1);
    options.set_item(tool::value::symbol(name.c_str()),
                     tool::value::make_string(tool::wchars(value.data(), value.size())));
  }
  const int result = lunex::assemble_exe(wide(argv[1]), wide(argv[2]), wide(argv[3]), options);
  std::printf("%d\n", result);
  return result >= 0 ? 0 : 1;
}
