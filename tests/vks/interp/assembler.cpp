// The test assembler and its disassembler.
#include "assembler.h"

#include <cstring>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "vks/runtime/convert.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

namespace {

std::vector<std::string> split_operands(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) break;
    if (s[i] == '"') {
      size_t j = i + 1;
      std::string tok = "\"";
      while (j < s.size() && s[j] != '"') {
        if (s[j] == '\\' && j + 1 < s.size()) {
          tok += s[j + 1] == 'n' ? '\n' : s[j + 1];
          j += 2;
          continue;
        }
        tok += s[j++];
      }
      out.push_back(tok + "\"");
      i = j + 1;
      continue;
    }
    size_t j = i;
    while (j < s.size() && !isspace(static_cast<unsigned char>(s[j]))) ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

int opcode_by_name(const std::string& name) {
  for (int op = 0; op < 256; ++op) {
    const opcode_info& info = opcode_of(uint8_t(op));
    if (info.name && name == info.name) return op;
  }
  return -1;
}

void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

std::string quote(const std::u16string& s) {
  std::string out = "\"";
  for (char16_t c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += char(c);
  }
  return out + "\"";
}

}  // namespace

value assembler::code(const std::string& name) {
  auto it = by_name.find(name);
  if (it == by_name.end()) throw std::runtime_error("no code named " + name);
  return codes.items[it->second];
}

value assembler::assemble(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::vector<std::pair<uint32_t, uint32_t>> lines;  // line, offset
  std::map<std::string, unsigned> labels;
  struct fixup {
    size_t at;
    std::string label;
    int line;
  };
  std::vector<fixup> fixups;
  GC_vector literals(vm);
  std::string name = "test", file = "test.vks";
  bool named = false;

  auto fail = [](int line, const std::string& why) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
  };
  auto literal = [&](const std::string& tok, int line) -> unsigned {
    value v;
    if (tok.empty()) fail(line, "missing literal");
    if (tok[0] == '"') {
      std::string inner = tok.substr(1, tok.size() - 2);
      v = vm->new_string_cstr(inner.c_str());
    } else if (tok[0] == '#') {
      v = symbol_of(tok.substr(1).c_str());
    } else if (tok[0] == '@') {
      v = code(tok.substr(1));
    } else if (tok == "undefined") {
      v = UNDEFINED_VALUE;
    } else if (tok == "null") {
      v = NULL_VALUE;
    } else if (tok == "true") {
      v = TRUE_VALUE;
    } else if (tok == "false") {
      v = FALSE_VALUE;
    } else if (tok.find('.') != std::string::npos || tok.find("e") != std::string::npos) {
      v = float_value(std::stod(tok));
    } else {
      v = int_value(int32_t(std::stoll(tok)));
    }
    for (size_t i = 0; i < literals.items.size(); ++i)
      if (literals.items[i] == v) return unsigned(code_items + i);
    literals.items.push_back(v);
    return unsigned(code_items + literals.items.size() - 1);
  };
  auto number = [&](const std::string& tok, int line) -> unsigned {
    try {
      return unsigned(std::stoul(tok));
    } catch (...) {
      fail(line, "not a number: " + tok);
    }
    return 0;
  };
  auto target = [&](const std::string& tok, int line) {
    fixups.push_back({bytes.size(), tok, line});
    put16(bytes, 0);
  };

  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    size_t semi = raw.find(';');
    if (semi != std::string::npos && raw.find('"') > semi) raw = raw.substr(0, semi);
    std::vector<std::string> toks = split_operands(raw);
    if (toks.empty()) continue;
    if (toks[0].back() == ':') {
      labels[toks[0].substr(0, toks[0].size() - 1)] = unsigned(bytes.size());
      toks.erase(toks.begin());
      if (toks.empty()) continue;
    }
    const std::string& op_name = toks[0];
    if (op_name == ".name") {
      name = toks.at(1);
      named = true;
      continue;
    }
    if (op_name == ".file") {
      file = toks.at(1);
      continue;
    }
    if (op_name == ".byte") {
      for (size_t i = 1; i < toks.size(); ++i) bytes.push_back(uint8_t(number(toks[i], line_no)));
      continue;
    }
    if (op_name == ".line") {
      lines.emplace_back(number(toks.at(1), line_no), uint32_t(bytes.size()));
      continue;
    }
    int op = opcode_by_name(op_name);
    if (op < 0) fail(line_no, "unknown instruction " + op_name);
    bytes.push_back(uint8_t(op));
    auto arg = [&](size_t i) -> const std::string& {
      if (i >= toks.size()) fail(line_no, "missing operand");
      return toks[i];
    };
    switch (opcode_of(uint8_t(op)).layout) {
      case operands::none: break;
      case operands::byte: bytes.push_back(uint8_t(number(arg(1), line_no))); break;
      case operands::u16: put16(bytes, number(arg(1), line_no)); break;
      case operands::literal: put16(bytes, literal(arg(1), line_no)); break;
      case operands::target: target(arg(1), line_no); break;
      case operands::byte_byte:
        bytes.push_back(uint8_t(number(arg(1), line_no)));
        bytes.push_back(uint8_t(number(arg(2), line_no)));
        break;
      case operands::byte_literal:
        bytes.push_back(uint8_t(number(arg(1), line_no)));
        put16(bytes, literal(arg(2), line_no));
        break;
      case operands::switch_table: {
        // SWITCH lit target lit target ... default
        size_t pairs = (toks.size() - 2) / 2;
        put16(bytes, unsigned(pairs));
        for (size_t i = 0; i < pairs; ++i) {
          put16(bytes, literal(arg(1 + 2 * i), line_no));
          target(arg(2 + 2 * i), line_no);
        }
        target(arg(1 + 2 * pairs), line_no);
        break;
      }
      case operands::debug: {
        unsigned mode = number(arg(1), line_no);
        bytes.push_back(uint8_t(mode));
        if (mode == 2) put16(bytes, number(arg(2), line_no));
        break;
      }
      case operands::literal_list: {
        bytes.push_back(uint8_t(toks.size() - 1));
        for (size_t i = 1; i < toks.size(); ++i) put16(bytes, literal(toks[i], line_no));
        break;
      }
    }
  }
  for (const fixup& f : fixups) {
    unsigned to;
    auto it = labels.find(f.label);
    if (it != labels.end())
      to = it->second;
    else
      to = number(f.label, f.line);
    bytes[f.at] = uint8_t(to);
    bytes[f.at + 1] = uint8_t(to >> 8);
  }
  // The line table closes with a pair at the end of the code.
  if (!lines.empty()) lines.emplace_back(lines.back().first, uint32_t(bytes.size()));
  std::vector<uint8_t> table;
  for (auto& [l, at] : lines)
    for (uint32_t w : {l, at})
      for (int i = 0; i < 4; ++i) table.push_back(uint8_t(w >> (8 * i)));

  value code_bytes = vm->new_bytes(bytes.data(), bytes.size());
  protector_t hold(vm, code_bytes);
  value line_bytes = lines.empty() ? UNDEFINED_VALUE : vm->new_bytes(table.data(), table.size());
  protector_t hold_lines(vm, line_bytes);
  value full_name = vm->new_string_cstr(name.c_str());
  protector_t hold_name(vm, full_name);
  value c = vm->new_compiled_code(literals.items.size(), full_name, UNDEFINED_VALUE, code_bytes,
                                  line_bytes);
  protector_t hold_code(vm, c);
  vector_item(c, ci_source) = vm->new_string_cstr(file.c_str());
  for (size_t i = 0; i < literals.items.size(); ++i)
    vector_item(c, code_items + i) = literals.items[i];
  if (named) {
    by_name[name] = codes.items.size();
    codes.items.push_back(c);
  }
  return c;
}

std::string assembler::disassemble(value code) {
  const uint8_t* p = compiled_code_bytes(code);
  size_t n = p ? bytes_length(vector_item(code, ci_bytecode)) : 0;
  auto u16 = [&](size_t at) { return unsigned(p[at] | (p[at + 1] << 8)); };
  std::set<unsigned> targets;
  for (size_t at = 0; at < n;) {
    size_t len = instruction_length(p, n, at);
    if (!len) break;
    const opcode_info& info = opcode_of(p[at]);
    if (info.layout == operands::target) targets.insert(u16(at + 1));
    if (info.layout == operands::switch_table) {
      unsigned count = u16(at + 1);
      for (unsigned i = 0; i <= count; ++i)
        targets.insert(u16(at + 3 + i * 4 + (i < count ? 2 : 0)));
    }
    at += len;
  }
  auto lit = [&](unsigned i) -> std::string {
    value v = vector_item(code, i);
    if (is_string(v)) {
      tool::wstring w = string_text(v);
      return quote(std::u16string(w.c_str(), w.length()));
    }
    if (is_symbol(v) && v != UNDEFINED_VALUE && v != NULL_VALUE && v != TRUE_VALUE &&
        v != FALSE_VALUE) {
      std::u16string s = symbol_name(v);
      return "#" + std::string(s.begin(), s.end());
    }
    if (is_of(v, &compiled_code_dispatch)) {
      tool::wstring w = string_text(vector_item(v, ci_name));
      return "@" + std::string(tool::string(w.view()).c_str());
    }
    std::string s = std::string(tool::string(print_to_string(vm, v).view()).c_str());
    if (is_float(v) && s.find('.') == std::string::npos && s.find('e') == std::string::npos)
      s += ".0";
    return s;
  };
  std::string out;
  for (size_t at = 0; at < n;) {
    size_t len = instruction_length(p, n, at);
    if (!len) break;
    if (targets.count(unsigned(at))) out += "L" + std::to_string(at) + ":\n";
    const opcode_info& info = opcode_of(p[at]);
    std::string line = info.name;
    auto label = [&](unsigned t) { return " L" + std::to_string(t); };
    switch (info.layout) {
      case operands::none: break;
      case operands::byte: line += " " + std::to_string(p[at + 1]); break;
      case operands::u16: line += " " + std::to_string(u16(at + 1)); break;
      case operands::literal: line += " " + lit(u16(at + 1)); break;
      case operands::target: line += label(u16(at + 1)); break;
      case operands::byte_byte:
        line += " " + std::to_string(p[at + 1]) + " " + std::to_string(p[at + 2]);
        break;
      case operands::byte_literal:
        line += " " + std::to_string(p[at + 1]) + " " + lit(u16(at + 2));
        break;
      case operands::switch_table: {
        unsigned count = u16(at + 1);
        for (unsigned i = 0; i < count; ++i)
          line += " " + lit(u16(at + 3 + i * 4)) + label(u16(at + 5 + i * 4));
        line += label(u16(at + 3 + count * 4));
        break;
      }
      case operands::debug:
        line += " " + std::to_string(p[at + 1]);
        if (p[at + 1] == 2) line += " " + std::to_string(u16(at + 2));
        break;
      case operands::literal_list:
        for (unsigned i = 0; i < p[at + 1]; ++i) line += " " + lit(u16(at + 2 + i * 2));
        break;
    }
    out += line + "\n";
    at += len;
  }
  if (targets.count(unsigned(n))) out += "L" + std::to_string(n) + ":\n";
  return out;
}

}  // namespace vks::testing
