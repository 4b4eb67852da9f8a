// Fuzz target: arbitrary bytes compiled as a script source and run under an instruction budget
// and a small heap, on a machine without file access whose output is discarded. Syntax and
// script errors are expected outcomes; a crash, a hang, a leak or undefined behaviour is a
// finding.
#include <cstddef>
#include <cstdint>

#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = (vks::install_compiler(), true);
  (void)installed;
  vks::set_default_features(vks::feature_eval);
  auto* vm = new vks::VM;
  vm->set_heap_limit(32u << 20);
  vks::install_interpreter(vm);
  vks::install_globals(vm);
  vks::set_instruction_budget(vm, 20000);
  try {
    vks::string_stream_sd* src = vks::string_stream_sd::from_utf8(data, size);
    src->set_name(u"fuzz.vks");
    struct closer {
      vks::stream* s;
      ~closer() { s->close(); }
    } close_src{src};
    vks::CsScope scope(vm, vm->global_namespace());
    vks::load_stream(&scope, src, nullptr);
  } catch (const vks::script_exception&) {
  }
  delete vm;
  return 0;
}
