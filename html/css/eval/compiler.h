// tool::eval::compiler: reads style-expression text (media conditions, calc() bodies) with a
// recursive-descent parser that emits byte code into a conduit as it goes, without a syntax tree.
// Forward jumps are chained through their placeholders and patched when the target is known.
#pragma once

#include <cstdint>

#include "html/css/eval/conduit.h"
#include "tool/eval/const_resolver.h"
#include "html/css/eval/opcodes.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool::eval {

// Token codes besides the characters below 256, which stand for themselves.
enum token : int {
  tk_eof = 0,
  tk_number = 256,
  tk_length = 257,
  tk_string = 258,
  tk_char = 260,
  tk_const = 261,
  tk_name = 262,
  tk_true = 263,
  tk_false = 264,
  tk_null = 265,
  tk_cancel = 266,
  tk_self = 267,
  tk_arrow = 268,  // ->
  tk_le = 269,
  tk_ge = 270,
  tk_eq = 271,
  tk_ne = 272,
  tk_function = 274,  // @(
  tk_and = 275,
  tk_or = 276,
  tk_return = 277,
  tk_scope = 278,  // ::
  tk_range = 279,  // ..
  tk_duration = 280,
  tk_like = 282,
};

// Letters, digits, '$', '-' and '_'.
bool is_name_char(char16_t c);

class compiler {
 public:
  // Deeper nesting of the parse levels than this fails with error kind 6.
  static constexpr int max_nesting = 600;

  // Compiles into `target`, counting lines from `first_line`; `resolver` answers "@name"
  // constants (none: every constant is unknown).
  compiler(conduit* target, int first_line = 0, const_resolver* resolver = nullptr);

  // Compiles a condition list (a "," means or) as a whole program and returns the text after
  // the last token read.
  wchars compile_expression(wchars text);
  // The text that compile_statement reads.
  void set_text(wchars text);
  // One statement; its value is left in the accumulator.
  void compile_statement();

  // ---- Tokens.
  int next_token();
  // The next call of next_token answers `t` first.
  void push_back(int t) { pushed = t; }
  wchars token_text() const { return token.as_slice(); }
  // The printed form of a token code for messages.
  static wstring token_name(int t);
  // The text not yet scanned.
  wchars rest() const { return wchars(cur, size_t(end - cur)); }
  int line() const { return line_no; }

  // ---- Code.
  // Appends an opcode (after a line record when the line changed); answers its offset.
  int emit(uint8_t op);
  // Appends an opcode with one operand; answers the operand's offset.
  int emit(uint8_t op, int32_t operand);
  void emit(uint8_t op, int32_t a, int32_t b);
  // Rewrites the operand at `at`.
  void set_operand(int at, int32_t v);
  // Points every placeholder of the chain that starts at `head` to `target`.
  void patch_jumps(int head, int target);
  int code_size() const { return int(out->code.size()); }
  // Locals of the top level (the enter of the program takes this count).
  int root_local_count() const { return int(root.locals.size()); }

  // Throws parse_error of the kind with its message.
  [[noreturn]] void raise_error(int kind, const char16_t* a = nullptr, const char16_t* b = nullptr);

 private:
  struct scope {
    scope* parent = nullptr;
    array<int32_t> locals;  // symbol ids; a local's index is its position
  };

  // What the parser knows of the expression it has just read: how to bring its value into the
  // accumulator (load) and how to assign to it (store), emitted later as the caller decides.
  struct operand {
    enum class fetch : uint8_t { none, constant, opcode, variable, attribute, state, style };
    enum class place : uint8_t { none, variable, attribute, state, style };
    fetch load_kind = fetch::none;
    place store_kind = place::none;
    uint8_t op = 0;  // for fetch::opcode
    int32_t id = 0;  // symbol id or constant index
  };

  struct nesting_guard {
    explicit nesting_guard(compiler* c);
    ~nesting_guard() { --c->nesting; }
    compiler* c;
  };

  handle<conduit> out;
  const char16_t* begin = nullptr;
  const char16_t* cur = nullptr;
  const char16_t* end = nullptr;
  int line_no = 0;
  int last_line = -1;
  array<char16_t> token;
  int32_t char_code = 0;  // of the last character literal
  int pushed = 0;
  scope root;
  scope* current = &root;
  const_resolver* resolver = nullptr;
  int nesting = 0;

  // Scanner pieces.
  bool at(size_t i, char16_t c) const { return cur + i < end && cur[i] == c; }
  void skip_blanks_and_comments();
  int scan_quoted(char16_t quote);
  int scan_char();
  int scan_number();
  int scan_name();
  char16_t escaped(char16_t c);
  // Raw text up to the closing ")" (url(...)); escapes as in strings, no nesting.
  void scan_raw_url();
  // Raw text of a template call up to "<" or the balancing ")".
  void scan_template_text();

  // Parse levels, loosest first.
  void parse_conditional(operand& op);
  void parse_or(operand& op);
  void parse_and(operand& op);
  void parse_range(operand& op);
  void parse_bit_or(operand& op);
  void parse_bit_and(operand& op);
  void parse_comparison(operand& op);
  void parse_additive(operand& op);
  void parse_multiplicative(operand& op);
  void parse_unary(operand& op);
  void parse_postfix(operand& op);
  void parse_primary(operand& op, int t);
  void parse_group();
  void parse_function();
  void compile_call(wchars name, bool method);
  void compile_template_call(int32_t symbol);

  // Operand emitters.
  void load(operand& op);
  void store(operand& op);
  void prepare_store(operand& op);
  void assign(operand& target, void (compiler::*rhs)(operand&));
  void constant(operand& op, const value& v);
  void emit_load_variable(int32_t symbol);
  void emit_store_variable(int32_t symbol);
  // index | depth << 16 of the symbol in the current scope chain, or -1.
  int32_t find_local(int32_t symbol) const;
  // Loads the right operand, emits the operator and leaves the result as emitted code.
  void binary(uint8_t op, operand& left, operand& right);
  // A left-associative level: operands read by `next`, joined by the operators whose tokens
  // `code_of` maps to an opcode (0 for a token that ends the level).
  void binary_level(operand& op, void (compiler::*next)(operand&), uint8_t (*code_of)(int));
  // "||" or "&&": after each operand a conditional jump joins one chain to the level's end, so
  // the value is the first operand that decides.
  void short_circuit_level(operand& op, void (compiler::*next)(operand&), int token, uint8_t jump);
};

// Compiles a calc() body into `target`: enter with the top-level local count, statements separated
// by "," up to the end or ";", ret. Throws parse_error as the compiler does.
void compile_calc_body(conduit* target, wchars text, int first_line, const_resolver* resolver);

}  // namespace tool::eval
