// The built-in promise code: resources/promise.vks compiled by vksc at build time into a
// compiled image that is linked into the bindings' read-only data.
#pragma once

#include "tool/slice.h"

namespace vks {

class VM;

// The compiled image's bytes.
tool::bytes promise_image();

// Reads the image as a stream named "promise.vks" and runs it in the machine's global
// namespace, through the compiled-image reader and its verifier like any image. A damaged image
// fails there (false, or the reader's error).
bool run_promise_code(VM* vm);

}  // namespace vks
