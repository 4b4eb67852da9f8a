// Writing compiled images: a code object as a kind 1 image, any writable value as a kind 2 image.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

// False when a byte cannot be written or the value holds something no image can carry
// (functions, classes, namespaces, native objects), a Tuple that holds itself, or containers
// nested deeper than the image limit. Writing allocates nothing on the machine's heap.
bool write_value_image(VM* vm, value v, stream* out);
bool write_code_image(VM* vm, value code, stream* out);

}  // namespace vks
