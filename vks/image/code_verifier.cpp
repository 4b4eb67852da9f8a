// Verifies a code object instruction by instruction: a first walk marks where instructions start
// and checks each one's operands against the literal count and the code's end; a second checks
// every branch target against those starts.
#include "vks/image/code_verifier.h"

#include <vector>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/opcodes.h"

namespace vks {

namespace {

uint32_t u16_at(const uint8_t* p) { return uint32_t(p[0] | (p[1] << 8)); }

}  // namespace

const char* verify_code(value code) {
  if (!is_of(code, &compiled_code_dispatch) || vector_count(code) < code_items)
    return "not a code object";
  value bytes = vector_item(code, ci_bytecode);
  if (!is_bytes(bytes)) return "no bytecode";
  value lines = vector_item(code, ci_lines);
  if (!is_bytes(lines) && lines != UNDEFINED_VALUE && lines != NULL_VALUE)
    return "bad line table";
  const uint8_t* p = bytes_data(bytes);
  size_t n = bytes_length(bytes);
  uint64_t items = vector_count(code);
  // Literal operands are item numbers: the literals follow the code object's own items.
  auto bad_literal = [items](uint32_t i) { return i < code_items || i >= items; };
  if (n == 0) return "empty code";

  std::vector<bool> starts(n, false);
  std::vector<uint32_t> targets;
  bool frame_seen = false;
  for (size_t at = 0; at < n;) {
    size_t len = instruction_length(p, n, at);
    if (!len) return opcode_of(p[at]).name ? "instruction runs past the end" : "unknown opcode";
    starts[at] = true;
    uint8_t op = p[at];
    const uint8_t* operand = p + at + 1;
    // The frame setup comes first, after at most one LINE.
    if (!frame_seen) {
      if (op == op_AFRAME || op == op_AFRAMER) {
        if (operand[0] < 2) return "frame without this and super slots";
        frame_seen = true;
      } else if (op != op_LINE || at != 0) {
        return "code does not begin with its frame setup";
      }
    }
    switch (opcode_of(op).layout) {
      case operands::literal:
        if (bad_literal(u16_at(operand))) return "literal index out of range";
        break;
      case operands::byte_literal:
        if (bad_literal(u16_at(operand + 1))) return "literal index out of range";
        break;
      case operands::literal_list:
        for (unsigned i = 0; i < operand[0]; ++i)
          if (bad_literal(u16_at(operand + 1 + 2 * i))) return "literal index out of range";
        break;
      case operands::target: targets.push_back(u16_at(operand)); break;
      case operands::switch_table: {
        uint32_t count = u16_at(operand);
        for (uint32_t i = 0; i < count; ++i) {
          if (bad_literal(u16_at(operand + 2 + 4 * i))) return "literal index out of range";
          targets.push_back(u16_at(operand + 4 + 4 * i));
        }
        targets.push_back(u16_at(operand + 2 + 4 * count));
        break;
      }
      case operands::debug:
        if (operand[0] > 2) return "unknown debug mode";
        break;
      default: break;
    }
    at += len;
  }
  if (!frame_seen) return "code does not begin with its frame setup";
  for (uint32_t t : targets)
    if (t >= n || !starts[t]) return "branch target is not an instruction start";
  return nullptr;
}

}  // namespace vks
