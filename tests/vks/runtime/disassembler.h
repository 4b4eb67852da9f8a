// A disassembler for tests and tools: one instruction a line, operands decoded and literal
// operands shown with their printed value.
#pragma once

#include <string>

#include "vks/runtime/value.h"

namespace vks {
class VM;
}

namespace vks::testing {

// The listing of a CompiledCode object's bytecode; an undecodable byte ends it with "?? xx".
std::string disassemble(VM* vm, value code);

}  // namespace vks::testing
