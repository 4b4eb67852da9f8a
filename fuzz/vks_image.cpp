// Fuzz target: arbitrary bytes read as a value image (kind 2) and as a code image (kind 1), and
// with their header replaced by a valid one of each kind, so that mutations reach the body; a
// code image that reads back is run under an instruction budget and a small heap. Failed reads
// and script errors are expected outcomes; a crash, a hang, a leak or undefined behaviour is a
// finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vks/image/image_reader.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace {

vks::VM* machine() {
  static vks::VM* vm = [] {
    auto* m = new vks::VM;
    m->set_heap_limit(64u << 20);
    vks::install_interpreter(m);
    return m;
  }();
  return vm;
}

template <typename F>
void guarded(F f) {
  try {
    f();
  } catch (const vks::script_exception&) {
  }
}

void read_both(vks::VM* vm, const std::vector<uint8_t>& bytes) {
  guarded([&] {
    vks::binary_i_stream in(tool::array<uint8_t>(bytes.data(), bytes.size()), false);
    vks::value v = 0;
    vks::read_value_image(vm, &in, &v);
  });
  guarded([&] {
    vks::binary_i_stream in(tool::array<uint8_t>(bytes.data(), bytes.size()), false);
    if (!vks::check_bytecode_header(vm, &in, false)) return;
    vks::value code = vks::read_code_image_body(vm, &in);
    if (!code) return;
    vks::set_instruction_budget(vm, 10000);
    vks::run_code(vm, code, vm->global_namespace());
  });
  vks::set_instruction_budget(vm, -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vks::VM* vm = machine();
  std::vector<uint8_t> bytes(data, data + size);
  read_both(vm, bytes);
  // The same body behind valid headers of both kinds.
  if (size > 18) {
    for (uint8_t kind : {uint8_t(1), uint8_t(2)}) {
      std::vector<uint8_t> fixed = {0x63, kind, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 0};
      fixed.insert(fixed.end(), data + 18, data + size);
      read_both(vm, fixed);
    }
  }
  vm->collect_garbage();
  return 0;
}
