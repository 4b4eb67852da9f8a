// Fuzz target: arbitrary bytes decompressed by each Bytes method (the LZF container, gzip and
// zlib framing), and as text read as a data URL, as base64 and as a date, on a machine with a
// small heap. Null results and script errors are expected outcomes; a crash, a leak, undefined
// behaviour or an allocation beyond the heap limit is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace {

// Calls the member `name` of `holder` with `self` and at most one argument; errors are outcomes.
void call_member(vks::VM* vm, vks::value holder, vks::value self, const char* name,
                 vks::value arg, bool with_arg) {
  vks::protector_t hold(vm, holder, self, arg);
  try {
    vks::value fn = vks::UNDEFINED_VALUE;
    vks::value h = holder;
    if (!vks::get_property(vm, &h, vks::symbol_of(name), &fn)) return;
    vks::call_function(vm, fn, self, &arg, with_arg ? 1 : 0);
  } catch (const vks::script_exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vks::set_default_features(0);
  auto* vm = new vks::VM;
  vm->set_heap_limit(8u << 20);
  vks::install_interpreter(vm);
  vks::install_globals(vm);
  try {
    vks::value bytes = vm->new_bytes(data, size);
    vks::value text = vm->new_string_cstr("");
    {
      // The bytes as Latin-1 text, so that every byte reaches the text readers.
      std::u16string chars(data, data + size);
      vks::protector_t hold(vm, bytes);
      text = vm->new_string(chars.data(), chars.size());
    }
    vks::value date_class = vks::UNDEFINED_VALUE;
    vks::value global = vm->global_namespace();
    vks::get_property(vm, &global, vks::symbol_of("Date"), &date_class);
    vks::protector_t hold(vm, bytes, text, date_class);
    call_member(vm, vm->bytes_class, bytes, "decompress", vks::UNDEFINED_VALUE, false);
    call_member(vm, vm->bytes_class, bytes, "decompress", vks::symbol_of("gz"), true);
    call_member(vm, vm->bytes_class, bytes, "decompress", vks::symbol_of("gzip"), true);
    call_member(vm, vm->bytes_class, vm->bytes_class, "fromDataUrl", text, true);
    call_member(vm, vm->bytes_class, vm->bytes_class, "fromBase64", text, true);
    call_member(vm, date_class, date_class, "parse", text, true);
  } catch (const vks::script_exception&) {
  }
  delete vm;
  return 0;
}
