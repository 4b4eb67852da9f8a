// Running the built-in promise code from its embedded compiled image.
#include "vks/bindings/promise_code.h"

#include <cstddef>
#include <cstdint>

#include "tool/array.h"
#include "vks/globals/globals.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks {

extern const uint8_t promise_image_bytes[];
extern const size_t promise_image_bytes_length;

tool::bytes promise_image() { return tool::bytes(promise_image_bytes, promise_image_bytes_length); }

bool run_promise_code(VM* vm) {
  tool::bytes image = promise_image();
  binary_i_stream in(tool::array<uint8_t>(image.start, image.length), false);
  in.set_name(u"promise.vks");
  CsScope scope(vm, vm->global_namespace());
  return load_bytecode_stream(&scope, &in);
}

}  // namespace vks
