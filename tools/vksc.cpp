// vksc SOURCE OUTPUT: compiles a script source into a compiled image (kind 1) on a machine that
// has only the compiler, so that the build can make images before any engine library exists.
// A syntax error prints its message and gives exit status 1; a bad command line gives 2.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tool/string.h"
#include "tool/utf8.h"
#include "vks/compiler/script_compiler.h"
#include "vks/image/image_writer.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace {

std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vksc SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vksc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  vks::install_compiler();
  auto* vm = new vks::VM;
  vm->std_in = vm->std_out = vm->std_err = vks::blackhole_stream::instance();
  int status = 0;
  vks::string_stream_sd* source = vks::string_stream_sd::from_utf8(bytes.data(), bytes.size());
  // Messages and stack traces name the source by its file name alone, wherever it was built.
  std::string name = argv[1];
  name = name.substr(name.find_last_of('/') + 1);
  tool::wstring wide = tool::from_utf8(tool::chars(name.c_str(), name.size()));
  source->set_name(wide.c_str());
  vks::binary_o_stream image;
  try {
    vks::CsScope scope(vm, vm->global_namespace());
    vks::value fn = scope.compile_stream(source, false, 1);
    if (!vks::is_function(fn) || !vks::write_code_image(vm, vks::word_at(fn, vks::fw_code), &image)) {
      std::fprintf(stderr, "vksc: %s gives no image\n", argv[1]);
      status = 1;
    }
  } catch (const vks::script_exception&) {
    std::fprintf(stderr, "vksc: %s: %s\n", argv[1], narrow(vm->error_message()).c_str());
    status = 1;
  }
  source->close();
  if (status == 0) {
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes().head()), std::streamsize(image.bytes().size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "vksc: cannot write %s\n", argv[2]);
      status = 1;
    }
  }
  delete vm;
  return status;
}
