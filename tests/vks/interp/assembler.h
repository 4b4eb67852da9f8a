// A test assembler over the shared opcode table: one instruction a line, labels ("name:"),
// literals (integers, floats with a '.', "strings", #symbols, undefined/null/true/false and
// @name for code assembled before) and directives ".name", ".file" and ".line N", which records
// a line-table pair at the current offset; ".byte N ..." writes raw bytes. Its disassembler writes the same syntax back.
#pragma once

#include <map>
#include <string>

#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {
class VM;
}

namespace vks::testing {

class assembler {
 public:
  explicit assembler(VM* vm) : vm(vm), codes(vm) {}
  // A CompiledCode object; a malformed line throws std::runtime_error naming it. The code is
  // kept under its .name for later @name literals.
  value assemble(const std::string& text);
  value code(const std::string& name);
  // The instructions in assembler syntax, with numbered labels "L<offset>" for branch targets.
  std::string disassemble(value code);

 private:
  VM* vm;
  GC_vector codes;
  std::map<std::string, size_t> by_name;
};

}  // namespace vks::testing
