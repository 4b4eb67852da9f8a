// Reading compiled images. Images come from files and from peers, so the reader checks every
// reference number, bounds every length by the heap cap and grows containers as their elements
// arrive, limits nesting, fails on malformed text and verifies each code object it reads.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

// Reads and checks the 18 header bytes of a kind 1 image. With `raise`, a wrong magic or kind
// raises error 22 with the stream's name and wrong first versions error 23; without it the
// check only answers false. The third and fourth versions are read and ignored.
bool check_bytecode_header(VM* vm, stream* s, bool raise);

// After a checked kind 1 header: the symbols and the code object. 0 when the read fails; a code
// object that fails verification raises error 22 with the stream's name.
value read_code_image_body(VM* vm, stream* s);

// A whole kind 2 image: errors 22 ("input stream") and 23 for a wrong header; false when the
// data is truncated or malformed (a code object failing verification included). Without
// `code_allowed` any code object makes it malformed: a peer's message carries data, never code.
bool read_value_image(VM* vm, stream* s, value* out, bool code_allowed = true);

}  // namespace vks
