// Fuzz target: arbitrary bytes compiled as a script source and run under an instruction budget
// and a small heap, on a machine without file access whose output is discarded. Sources whose
// first byte is odd are compiled with line markers and run under a debugger with breakpoints on
// lines the bytes choose, coverage on, and each stop answered by the bytes (continue or a step).
// Syntax and script errors are expected outcomes; a crash, a hang, a leak or undefined behaviour
// is a finding.
#include <cstddef>
#include <cstdint>

#include "vks/compiler/script_compiler.h"
#include "vks/debug/debug_peer.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace {

// Stops build their environment and answer from the input's bytes, in turn.
class fuzz_peer : public vks::debug_peer {
 public:
  fuzz_peer(const uint8_t* data, size_t size) : data(data), size(size) {}
  int32_t breakpoint_hit(vks::VM* vm, vks::value, int, vks::value) override {
    if (++stops > max_stops) return vks::answer_continue;
    (void)vm;
    return size ? int32_t(data[(stops * 7) % size] % 5) : vks::answer_continue;
  }

 private:
  static constexpr int max_stops = 200;
  const uint8_t* data;
  size_t size;
  int stops = 0;
};

// The most breakpoints a run sets, on lines 1 to 64.
constexpr size_t max_breakpoints = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = (vks::install_compiler(), true);
  (void)installed;
  vks::set_default_features(vks::feature_eval);
  auto* vm = new vks::VM;
  vm->set_heap_limit(32u << 20);
  vks::install_interpreter(vm);
  vks::install_globals(vm);
  vks::set_instruction_budget(vm, 20000);
  if (size && (data[0] & 1)) {
    vm->compiler_state()->set_debug_mode(true);
    auto* peer = new fuzz_peer(data, size);
    vm->debugger = peer;
    vks::value file = vks::symbol_of(u"fuzz.vks");
    for (size_t i = 1; i < size && i <= max_breakpoints; ++i) peer->add_breakpoint(file, 1 + data[i] % 64);
    peer->start_coverage();
  }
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
