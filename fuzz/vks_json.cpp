// Fuzz target: arbitrary text through JSON.parse on a machine with a small heap; when
// JSON.stringify of the result succeeds, that text must parse again. Script errors (malformed
// text, values JSON cannot hold, the heap limit) are expected outcomes; a crash, a leak,
// undefined behaviour or a stringify text that does not parse is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/utf8.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace {

// JSON.<name>(arg); true with the result, false when it raised.
bool call_json(vks::VM* vm, const char* name, vks::value arg, vks::value* result) {
  vks::protector_t hold(vm, arg);
  try {
    vks::value json = vks::UNDEFINED_VALUE, fn = vks::UNDEFINED_VALUE;
    vks::value global = vm->global_namespace();
    if (!vks::get_property(vm, &global, vks::symbol_of("JSON"), &json)) std::abort();
    vks::protector_t hold_json(vm, json);
    vks::value holder = json;
    if (!vks::get_property(vm, &holder, vks::symbol_of(name), &fn)) std::abort();
    *result = vks::call_function(vm, fn, json, &arg, 1);
    return true;
  } catch (const vks::script_exception&) {
    return false;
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
    tool::wstring chars = tool::from_utf8(tool::bytes(data, size));
    vks::value text = vm->new_string(chars.c_str(), chars.length());
    vks::value parsed = vks::UNDEFINED_VALUE, printed = vks::UNDEFINED_VALUE;
    vks::protector_t hold(vm, text, parsed, printed);
    if (call_json(vm, "parse", text, &parsed) && call_json(vm, "stringify", parsed, &printed)) {
      vks::value again = vks::UNDEFINED_VALUE;
      // A refusal for memory is an outcome; any other failure to read our own text is not.
      if (!call_json(vm, "parse", printed, &again) && vm->error_message().find(u"JSON parsing") == 0)
        std::abort();
    }
  } catch (const vks::script_exception&) {
  }
  delete vm;
  return 0;
}
