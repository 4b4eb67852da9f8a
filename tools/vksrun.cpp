// vksrun [--debug] [--template] [--max-steps N] [--gc-stress] [--features N] [--tls-roots PEM]
// FILE: runs a script source (through load) or a compiled image (through loadbc) on a plain
// machine with the feature flags N (every feature by default), TLS peers checked against the
// roots of PEM (the system's by default), the console as standard input and output and the
// process's standard error as its error stream, then pumps the thread's dispatcher until no asynchronous
// work is left. An error that no script handler catches is printed with its stack trace and the
// exit status is 1; a spent instruction budget gives 3, a bad command line 2.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tool/async/dispatch.h"
#include "tool/async/tls_stream.h"
#include "tool/string.h"
#include "tool/utf8.h"
#include "vks/compiler/script_compiler.h"
#include "vks/debug/vm_class.h"
#include "vks/globals/globals.h"
#include "vks/image/image_reader.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/storage/storage_class.h"
#include "vks/system/system_namespace.h"

namespace {

// The longest sleep between two pumps while asynchronous work waits.
constexpr int idle_wait_ms = 50;

// The process's standard error as UTF-8; a surrogate pair written unit by unit is joined.
class error_stream : public vks::stream {
 public:
  bool put(int byte) override { return std::fputc(byte, stderr) != EOF; }
  bool put_char(int code) override {
    if (code >= 0xD800 && code < 0xDC00) {
      high = code;
      return true;
    }
    uint32_t cp = uint32_t(code);
    if (code >= 0xDC00 && code < 0xE000 && high >= 0) cp = 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00);
    high = -1;
    uint8_t bytes[4];
    unsigned n = tool::encode_utf8(cp, bytes);
    return std::fwrite(bytes, 1, n, stderr) == n;
  }
  bool flush_line() override { return std::fflush(stderr) == 0; }
  bool is_output() const override { return true; }

 private:
  int high = -1;
};

int usage() {
  std::fprintf(stderr,
               "usage: vksrun [--debug] [--template] [--max-steps N] [--gc-stress] [--features N] "
               "[--tls-roots PEM] FILE\n");
  return 2;
}

bool is_image_file(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  int a = std::fgetc(f), b = std::fgetc(f);
  std::fclose(f);
  return a == 0x63 && b == 1;
}

// The report prints the error's printed form, which holds its stack trace.
void print_uncaught(vks::VM* vm) {
  vks::report_unhandled_exception(vm, vks::UNDEFINED_VALUE);
  vm->std_err->flush_line();
}

}  // namespace

int main(int argc, char** argv) {
  bool debug = false, template_mode = false, stress = false;
  long long max_steps = -1;
  uint32_t features = vks::feature_file_io | vks::feature_socket_io | vks::feature_eval | vks::feature_sys_info;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--debug")) debug = true;
    else if (!std::strcmp(argv[i], "--template")) template_mode = true;
    else if (!std::strcmp(argv[i], "--gc-stress")) stress = true;
    else if (!std::strcmp(argv[i], "--max-steps") && i + 1 < argc) max_steps = std::atoll(argv[++i]);
    else if (!std::strcmp(argv[i], "--features") && i + 1 < argc) features = uint32_t(std::strtoul(argv[++i], nullptr, 0));
    else if (!std::strcmp(argv[i], "--tls-roots") && i + 1 < argc) {
      const char* roots = argv[++i];
      tool::async::set_tls_trust_file(tool::chars(roots, std::strlen(roots)));
    }
    else if (argv[i][0] == '-' || file) return usage();
    else file = argv[i];
  }
  if (!file) return usage();

  vks::set_default_features(features);
  vks::install_compiler();
  vks::install_storage();
  vks::install_system();
  vks::install_debugging();
  auto* vm = new vks::VM;
  static error_stream err;
  vm->std_in = vm->std_out = vks::console_stream::instance();
  vm->std_err = &err;
  if (stress) vm->set_stress(true);
  vks::install_interpreter(vm);
  vks::install_globals(vm);
  if (debug) vm->compiler_state()->set_debug_mode(true);
  if (max_steps >= 0) vks::set_instruction_budget(vm, max_steps);

  int status = 0;
  // An absolute path, so that included URLs resolve against the file's own folder.
  char* full = realpath(file, nullptr);
  std::string absolute = full ? full : file;
  std::free(full);
  tool::wstring path = tool::from_utf8(tool::chars(absolute.c_str(), absolute.size()));
  try {
    vks::CsScope scope(vm, vm->global_namespace());
    bool image = is_image_file(file);
    // The program named on the command line is read whatever the flags allow its code to open.
    uint32_t allowed = vm->features;
    vm->features |= vks::feature_file_io;
    vks::stream* in = vm->open_file_stream(path, image ? "rb" : "ru");
    vm->features = allowed;
    if (!in) vm->throw_error(19, path.c_str());
    in->set_name(path.c_str());
    bool loaded = true;
    try {
      // From the stream, so that the code's own errors come through with their trace.
      if (image)
        loaded = vks::load_bytecode_stream(&scope, in);
      else
        vks::load_stream(&scope, in, template_mode ? vm->std_out : nullptr);
    } catch (...) {
      in->close();
      throw;
    }
    in->close();
    if (!loaded) {
      std::fprintf(stderr, "vksrun: %s is not a readable compiled image\n", file);
      status = 1;
    }
    // Then what the program posted (change deliveries, task steps) and its asynchronous objects
    // (file requests, monitors, processes), as an event loop would, sleeping while they wait.
    if (auto* d = tool::async::dispatch::current(false))
      while (d->pump()) d->wait(idle_wait_ms);
  } catch (const vks::script_exception& e) {
    if (vm->budget_spent) {
      std::fprintf(stderr, "vksrun: instruction budget spent\n");
      status = 3;
    } else if (e.code != vks::err_exit) {
      print_uncaught(vm);
      status = 1;
    }
  }
  vm->std_out->flush_line();
  delete vm;
  std::fflush(stdout);
  return status;
}
