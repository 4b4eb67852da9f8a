// Shared helpers of the compiler tests: a machine with its compiler, the listing of a compiled
// expression, the message of a syntax error, and the tokens of a text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/vks/runtime/disassembler.h"
#include "vks/compiler/script_compiler.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks::testing {

inline std::string utf8(const std::u16string& s) {
  tool::string n(tool::wchars(s.data(), s.size()));
  return n.c_str();
}

// The script error code a call raised, or -1 when it returned.
template <typename F>
int error_of(F f) {
  try {
    f();
  } catch (const script_exception& e) {
    return e.code;
  }
  return -1;
}

inline std::string printed(VM* vm, value v) { return utf8(std::u16string(print_to_string(vm, v).c_str())); }

class Compiler : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  script_compiler* cc = nullptr;
  std::u16string source;
  string_i_stream* in = nullptr;

  void SetUp() override {
    install_compiler();
    vm = new VM;
    cc = static_cast<script_compiler*>(vm->compiler_state());
  }
  void TearDown() override {
    delete vm;
    delete in;
  }

  stream* open(const std::u16string& text, const char16_t* name = u"test.vks") {
    delete in;
    source = text;
    in = new string_i_stream(source.data(), source.size());
    in->set_name(name);
    return in;
  }

  // The compiled expression's code object.
  value code_of(const std::u16string& text, bool data = false) {
    value f = data ? cc->compile_data_expression(open(text)) : cc->compile_expression(open(text));
    return f == NULL_VALUE ? NULL_VALUE : word_at(f, fw_code);
  }

  // The listing of one expression compiled through the expression entry.
  std::string listing(const std::u16string& text, bool data = false) {
    value code = code_of(text, data);
    return code == NULL_VALUE ? "null" : disassemble(vm, code);
  }

  // The listing of the code object that is literal `index` of a code object.
  std::string inner(value code, unsigned index) { return disassemble(vm, vector_item(code, index)); }

  // A listing without offsets, literal numbers, the prologue and the final RETURN: "GREF b;
  // PUSHV; LIT 6; ADD".
  static std::string compact(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      at = end == std::string::npos ? text.size() : end + 1;
      line = line.substr(line.find(' ') + 1);
      for (size_t h; (h = line.find(" #")) != std::string::npos;) {
        size_t sp = line.find(' ', h + 2);
        line.erase(h + 1, (sp == std::string::npos ? line.size() : sp + 1) - (h + 1));
      }
      if (line.rfind("AFRAME 2 0", 0) == 0) continue;
      if (!out.empty()) out += "; ";
      out += line;
    }
    const std::string tail = "; RETURN";
    if (out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0)
      out.erase(out.size() - tail.size());
    return out;
  }
  std::string code(const std::u16string& text) { return compact(listing(text)); }

  // The message of the syntax error a text raises, or "" when it compiles.
  std::string error(const std::u16string& text, bool data = false) {
    try {
      code_of(text, data);
    } catch (const script_exception& e) {
      return utf8(vm->error_message());
    }
    return "";
  }
  // Just the message part of a syntax error ("bad syntax : <message>\n...").
  std::string message(const std::u16string& text, bool data = false) {
    std::string e = error(text, data);
    const std::string head = "bad syntax : ";
    if (e.compare(0, head.size(), head)) return e;
    return e.substr(head.size(), e.find('\n') - head.size());
  }
};

}  // namespace vks::testing
