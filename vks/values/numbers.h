// The classes Float and Integer: constants, parsing, conversions and texts, min and max over
// numbers and arrays, Integer's limit, bit items and counting iteration.
#pragma once

namespace vks {

class VM;

void define_number_classes(VM* vm);
void install_number_records();

}  // namespace vks
