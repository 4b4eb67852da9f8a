// vks::script_compiler: the per-machine compiler state — the tokenizer over a script stream,
// the code buffer with its emitter, the literal table, the scope chain, the line table — and the
// expression parser that builds vks::expr trees and asks them for their code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tool/handle.h"
#include "tool/value.h"
#include "vks/compiler/tokens.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"

namespace vks {

class stream;

namespace expr {
class node;
class list;
}
using node_ref = tool::handle<expr::node>;

// Function kinds, the operand of CLOSE.
enum function_kind : int {
  fk_function = 0,
  fk_async = 1,
  fk_generator = 2,
  fk_property = 3,
  fk_undefined_property = 4,
  fk_event = 5,
  fk_arrow = 6,
};

class script_compiler final : public compiler {
 public:
  static constexpr size_t code_buffer_size = 1u << 20;
  static constexpr size_t initial_literals = 1024;
  static constexpr int max_nesting = 256;           // recursive parse levels
  static constexpr int max_identifier = 255;        // characters of a name
  static constexpr uint32_t no_chain = 0x80000000u;  // no optional chain open
  static constexpr int max_tree_depth = 1024;        // depth of one expression tree

  explicit script_compiler(VM* vm);
  ~script_compiler() override;
  script_compiler(const script_compiler&) = delete;
  script_compiler& operator=(const script_compiler&) = delete;

  // ---- vks::compiler
  int current_line() const override;
  tool::wstring current_source_name() const override;
  value compile_function(VM* vm, int first, int n) override;
  value compile_stream(CsScope* scope, stream* s, bool template_mode, int start_line) override;
  value compile_function_source(stream* s, const std::vector<tool::wstring>& params,
                                int start_line) override;
  value compile_data(stream* s) override { return compile_data_expression(s); }
  void set_debug_mode(bool on) override { debug_lines = on; }
  CsCompilerCallback* set_callback(CsCompilerCallback* cb) override;

  // ---- Compile entries: a Function, or null for an empty source. The expression entry
  // compiles one assignment-level expression as the function's result.
  value compile_expression(stream* s, int start_line = 1);
  value compile_data_expression(stream* s);
  // The code written since the reset made into a code object and a Function in `ns` (the
  // machine's current namespace when undefined).
  value finish_top_level(value ns = UNDEFINED_VALUE, value name = UNDEFINED_VALUE);

  // Marks the compiler busy for one compile entry; a second entry meanwhile raises error 31.
  class busy_guard {
   public:
    explicit busy_guard(script_compiler* c);
    // The source stream belongs to the caller and may end with the entry: forget it.
    ~busy_guard() {
      c->busy = false;
      c->src = nullptr;
    }
    busy_guard(const busy_guard&) = delete;
    busy_guard& operator=(const busy_guard&) = delete;

   private:
    script_compiler* c;
  };

  // ---- Tokenizer (tokenizer.cpp)
  void open_source(stream* s, int start_line = 1);
  int next_token(bool name_mode = false);
  int scan_text_block();
  int scan_stringizer_text(int& open);
  bool scan_stringizer_call();
  int scan_markup_text();
  [[noreturn]] void syntax_error(const char* format, ...);
  [[noreturn]] void syntax_error_at(const expr::node* at, const char* message);
  void warning(const char* message);
  static bool is_ident_char(char32_t c);
  int next_char();
  void push_char(int c);
  // Characters of the line consumed; a character held back is not.
  int column() const { return int(line_read) - (pushed_char > 1 || pushed_char == 0 ? 1 : 0); }
  int skip_space();
  int read_identifier(int c);
  bool read_name(int c, bool symbol);
  int read_number(int c, int sign);
  int read_radix(int base, int sign);
  int read_unit(int c, double number, int plain);
  int read_escape();
  void read_string(int quote);

  // ---- State, scopes and emitter (emitter.cpp)
  void reset(bool line_info);
  size_t emit(uint8_t op);
  size_t emit_u16(uint32_t v);
  size_t emit_byte(uint32_t v);
  size_t code_size() const { return size_t(cursor - code_start); }
  uint8_t* code_at(size_t offset) { return code_start + offset; }
  void patch_u16(size_t at, uint32_t v);
  void backpatch(uint32_t chain, uint32_t target);
  uint32_t add_literal(value v, bool force_new = false);
  uint32_t add_literal(const tool::value& v);
  void emit_literal(uint32_t index);
  void emit_string(const std::u16string& text);
  void emit_variable(const std::string& name);
  void emit_null_branch(expr::node* target);
  value literal_at(uint32_t index) const;
  value symbol_for(const std::string& name);

  struct scope_name {
    std::string name;
    bool read_only;
  };
  struct scope {
    std::vector<scope_name> names;
    int kind;  // 1 function, 0 block
    scope* outer;
    uint32_t serial;
  };
  struct local_ref {
    int level = -1;
    int slot = 0;
    bool read_only = false;
  };
  scope* new_scope(int kind);
  // Names the innermost scope; resolved frame levels hold while it stays the same.
  uint32_t scope_serial() const { return scopes ? scopes->serial : 0; }
  void pop_scope();
  void pop_all_scopes();
  void declare_name(scope* s, const std::string& name, bool read_only);
  local_ref lookup_local(const std::string& name) const;
  local_ref lookup_this(int n) const;
  node_ref variable_node(const std::string& name);
  node_ref local_variable_node(const std::string& name);

  // A block's frame: FRAME with the number of names the block declares and a Tuple of them.
  struct block_frame {
    scope* s = nullptr;
    size_t count_at = 0;
    uint32_t names_literal = 0;
  };
  block_frame open_block_scope();
  void close_block_scope(block_frame& f);

  void add_line_entry(int line, uint32_t offset);
  value line_table_bytes();
  void free_line_table() { line_table.clear(); }

  int take_token(int wanted, bool name_mode = false);
  int take_either(int a, int b);
  int take_body_opener();
  void expect(int token, int wanted);
  void expect_either(int token, int a, int b);
  int read_token(bool name_mode = false);
  void push_token(int t) { pushed_token = t; }

  // One recursion level of the parser; past max_nesting levels raises "nesting too deep".
  class nesting {
   public:
    explicit nesting(script_compiler* c);
    ~nesting() { --c->depth; }
    nesting(const nesting&) = delete;
    nesting& operator=(const nesting&) = delete;

   private:
    script_compiler* c;
  };

  // ---- Expressions (parse_operators.cpp, parse_primary.cpp)
  void assignment_expression(node_ref& slot, bool allow_in);
  void value_expression(node_ref& slot);
  bool element_expression(node_ref& slot, bool spread_allowed);
  void comma_expression(bool allow_in);
  void expression_statement();
  void paren_list(node_ref& slot);
  void sequence_list(node_ref& slot);
  void dotted_path();
  void require_lvalue(node_ref& slot);
  void emit_node(node_ref& slot);
  void conditional_expression(node_ref& slot, bool allow_in);
  void and_expression(node_ref& slot, bool allow_in);
  void binary_level(node_ref& slot, bool allow_in, int level);
  void match_expression(node_ref& slot);
  void unary_expression(node_ref& slot);
  void fallback_expression(node_ref& slot);
  void postfix_expression(node_ref& slot);
  node_ref property_selector();
  void index_or_range(node_ref& slot);
  void call_arguments(node_ref& call);
  void stringizer_arguments(node_ref& call);
  void primary_expression(node_ref& slot, bool call_with_object);
  void data_primary(node_ref& slot);
  void literal_value(node_ref& slot);
  void array_literal(node_ref& slot);
  void object_literal(node_ref& slot);
  void object_entry(node_ref& slot);
  void property_value(node_ref& slot);
  void regexp_literal(node_ref& slot, int first);
  void new_expression(node_ref& slot);
  void super_call(node_ref& slot);
  std::u16string joined_strings();
  // The identifiers that are words only where the grammar looks for them.
  bool is_identifier_as(int t) const;
  bool is_identifier_get(int t) const;
  bool is_identifier_set(int t) const;
  node_ref symbol_literal(const std::string& name);
  node_ref symbol_token_literal();

  // ---- Statements (statements.cpp)
  // A loop, switch, try body, finally block, for-in loop or with statement of the function being
  // compiled; exits through it run its exit code.
  enum control_kind : int { ck_loop, ck_switch, ck_for_in, ck_try, ck_finally, ck_with };
  struct control {
    int kind;
    int blocks;                // block scopes open when it began
    uint32_t break_chain = 0;  // forward branches to its end
    int continue_at = -1;      // a loop's continue target
    uint32_t finally_chain = 0;  // a try's BC_S_CALL operands
    bool handler = false;        // a try whose exception handler is pushed
    std::string label;
  };
  static constexpr int max_break_records = 20;
  static constexpr int max_continue_records = 40;
  void statement();
  // After "{": members up to "}"; with a name, the block's scope holds it read-only with Acc.
  void block(const char* name = nullptr);
  // One member of a block: a local declaration or a statement; true when it was a statement.
  bool block_member(int t);
  void if_statement();
  void while_statement();
  void do_statement();
  void for_statement();
  void for_in_loop(node_ref target, int count, const std::string& label);
  void break_statement(bool is_continue);
  void switch_statement();
  void try_statement();
  void return_statement();
  void with_statement();
  void debug_statement();
  void assert_statement();
  void skip_to_semicolon();
  std::string loop_label();
  // "(" condition ")" with its code; a var or let declaration when allowed opens the
  // statement's scope. Answers the offset the condition's code starts at.
  int paren_condition(bool declaration_allowed);
  control& push_control(int kind, const std::string& label = {});
  void pop_control();
  // The exit code from here out of every control above `target` (its index), innermost first.
  void exit_through(size_t target, bool for_return);
  void unframe_to(int& open, int count);
  // Declared names need a frame: the statement's block scope, opened on first use.
  struct lazy_block {
    block_frame frame;
    bool open = false;
  };
  scope* block_scope();
  void close_lazy_block(lazy_block& b);

  // ---- Declarations (declarations.cpp)
  void local_var_declaration(bool is_const);
  void local_function_declaration(int kind);
  // A declarator pattern or name; names are bound by `bind` (a local or namespace node).
  node_ref declarator(const std::function<node_ref(const std::string&)>& bind, bool in_pattern);
  node_ref pattern(int opener, const std::function<node_ref(const std::string&)>& bind);
  void namespace_var_declaration(bool is_const);
  void declarators(bool is_const, const std::function<node_ref(const std::string&)>& bind, bool namespace_level);
  void member_var_declaration();
  void function_declaration(int kind, bool bind, bool no_this);
  void path_function_declaration(const std::string& first, int kind);
  void class_declaration(int token, bool statement_level);
  void class_body();
  void class_member(int t);
  void accessor_declaration(bool getter);
  void property_body(const std::string& param);
  void decorated_declaration();
  void decorator_argument(int t, int& item_kind, std::string& item_name);
  void export_binding(node_ref binding, const std::string& name);
  void tell_function(bool begin, const std::string& name, int kind);
  void tell_class(bool begin, const std::string& name, int kind);

  // ---- Module body (module.cpp)
  void module_body();
  bool module_member(int t);
  void include_statement();
  void import_statement();
  void export_statement();

  // ---- Markup literals (markup.cpp)
  void markup_literal(node_ref& slot);

  // ---- Functions with expression bodies (function_body.cpp)
  std::string function_literal(node_ref& slot, int kind);
  void arrow_function(node_ref& slot, node_ref params);
  void event_literal(node_ref& slot);
  void event_spec(std::string& name, std::string& ns, std::u16string& selector, bool& has_selector);
  void compile_function_body(const std::string& qualified, int kind, node_ref params, bool no_this,
                             int preset_opener);
  int parameter_list(scope* s, std::vector<node_ref>& params, int opener);
  node_ref capture_code(size_t from);
  std::string qualified_name(const std::string& simple) const;
  std::string anonymous_name(int line, int col) const;

  // ---- Tokenizer state
  VM* vm;
  stream* src = nullptr;
  std::u16string line_buffer;  // the current line with its "\n"
  size_t line_read = 0;        // characters of it consumed
  int line_no = 0;
  bool line_changed = false;
  int64_t line_start = 0;  // stream position of the current line
  bool at_end = true;
  static constexpr int no_char = -2;
  int pushed_char = no_char;   // -1 the end of input, 1 the range marker
  std::string ident;           // text of the last name, keyword, symbol or number (UTF-8)
  std::u16string text;         // text of the last string, text block or raw text
  int current_char = 0;        // first character of the last token
  int token_line = 0;          // where the last token read from the source began
  int token_column = 0;
  int64_t token_line_start = 0;
  tool::value token_value;     // value of the last number token
  int pushed_token = -1;
  int error_line = 0;  // the line an error at a node reports

  // ---- Code and literals
  uint8_t* code_block = nullptr;
  uint8_t* code_start = nullptr;
  uint8_t* cursor = nullptr;
  uint8_t* code_end = nullptr;
  pinned_value literals;
  uint32_t literal_count = 0;
  uint32_t literal_base = 0;
  // Per function being compiled: the table position of each shared literal word.
  std::vector<std::unordered_map<value, uint32_t>> literal_index{1};

  // ---- Scopes, lines, flags
  scope* scopes = nullptr;
  uint32_t scope_counter = 0;
  int block_scopes = 0;
  std::vector<std::pair<int32_t, int32_t>> line_table;
  bool line_info = false;
  bool debug_lines = false;  // the machine's debug mode: LINE opcodes in compiled code
  bool data_mode = false;
  int function_depth = 0;
  int function_kind = fk_function;
  bool yield_seen = false;
  bool await_seen = false;
  bool stringizers_disabled = false;
  bool in_value = false;
  uint32_t optional_chain = no_chain;
  std::string class_path;
  value source_file = UNDEFINED_VALUE;
  int depth = 0;

  // ---- Statements and modules
  std::vector<control> controls;  // of the function being compiled, innermost last
  lazy_block* current_block = nullptr;
  bool exporting = false;
  bool export_default = false;
  node_ref export_list;  // an object list of the exported bindings
  bool template_mode = false;
  bool busy = false;
  CsCompilerCallback* callback = nullptr;
  // Handed each element of the next comma-separated expression body (markup bindings).
  std::function<void(node_ref&)> list_callback;
};

// Installs the factory through which every new machine gets its compiler.
void install_compiler();

}  // namespace vks
