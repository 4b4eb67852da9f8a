// The test disassembler over the shared opcode table.
#include "disassembler.h"

#include <cstdio>

#include "vks/runtime/layouts.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

namespace {

uint16_t u16_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

std::string literal(VM* vm, value code, unsigned index) {
  if (index >= vector_count(code)) return "#" + std::to_string(index) + " <none>";
  tool::wstring text = print_to_string(vm, vector_item(code, index));
  return "#" + std::to_string(index) + " " + std::string(tool::string(text.view()).c_str());
}

std::string target(unsigned offset) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "->%04u", offset);
  return buf;
}

}  // namespace

std::string disassemble(VM* vm, value code) {
  const uint8_t* p = compiled_code_bytes(code);
  size_t n = p ? bytes_length(vector_item(code, ci_bytecode)) : 0;
  std::string out;
  for (size_t at = 0; at < n;) {
    size_t len = instruction_length(p, n, at);
    char head[32];
    if (!len) {
      std::snprintf(head, sizeof head, "%04zu ?? %02x\n", at, p[at]);
      out += head;
      break;
    }
    const opcode_info& info = opcode_of(p[at]);
    std::snprintf(head, sizeof head, "%04zu %s", at, info.name);
    std::string line = head;
    const uint8_t* ops = p + at + 1;
    switch (info.layout) {
      case operands::none: break;
      case operands::byte: line += " " + std::to_string(ops[0]); break;
      case operands::u16: line += " " + std::to_string(u16_at(ops)); break;
      case operands::literal: line += " " + literal(vm, code, u16_at(ops)); break;
      case operands::target: line += " " + target(u16_at(ops)); break;
      case operands::byte_byte:
        line += " " + std::to_string(ops[0]) + " " + std::to_string(ops[1]);
        break;
      case operands::byte_literal:
        line += " " + std::to_string(ops[0]) + " " + literal(vm, code, u16_at(ops + 1));
        break;
      case operands::switch_table: {
        unsigned count = u16_at(ops);
        for (unsigned i = 0; i < count; ++i)
          line += " [" + literal(vm, code, u16_at(ops + 2 + i * 4)) + " " +
                  target(u16_at(ops + 4 + i * 4)) + "]";
        line += " default " + target(u16_at(ops + 2 + count * 4));
        break;
      }
      case operands::debug:
        line += " " + std::to_string(ops[0]);
        if (ops[0] == 2) line += " line " + std::to_string(u16_at(ops + 1));
        break;
      case operands::literal_list:
        for (unsigned i = 0; i < ops[0]; ++i) line += " " + literal(vm, code, u16_at(ops + 1 + i * 2));
        break;
    }
    out += line + "\n";
    at += len;
  }
  return out;
}

}  // namespace vks::testing
