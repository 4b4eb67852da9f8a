// html::css_parser: the style-sheet parser. The scanner half reads value and statement tokens over
// html::css_istream, raw text up to a delimiter, names, numbers and hex colours. The sheet half
// holds the parse context (order key, document, bag, media condition) and reads sheets into rules
// of a style bag with their at-rules, @media and @supports conditions and error recovery.
#pragma once

#include <cstdint>
#include <functional>

#include "html/css/css_istream.h"
#include "html/css/eval/conduit.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class document;
class style_bag;
class style_def;
class style_prop_list;

class css_parser : public css_istream {
 public:
  // Open blocks (@media, @supports, @set) past which a block is skipped whole.
  static constexpr int max_open_blocks = 64;
  // Imports past which an @import is refused.
  static constexpr int max_import_depth = 16;
  // Declarations a mixin may hold.
  static constexpr size_t max_mixin_declarations = 4096;
  // Nested calls or slash pairs a value may hold.
  static constexpr int max_value_nesting = 32;
  // Items a value-list group takes before it ignores @const references.
  static constexpr size_t max_group_items = 32;
  // What one @const reference may add: values, and levels of nesting.
  static constexpr size_t max_expansion_values = 4096;
  static constexpr int max_expansion_depth = 32;

  css_parser(tool::wchars text, const tool::string& source_url, int first_line)
      : css_istream(text, source_url, first_line) {}
  // The parse context of a sheet of the document: its rules go to the document's style bag.
  css_parser(const tool::string& order_key, tool::wchars text, html::document* d, const tool::string& source_url,
             int first_line);
  ~css_parser();

  // ---- Scanner half.
  // Declaration values: numbers with units, strings, names, hex colours, url(), calc(),
  // selector(), function names, "!important" and a few punctuation characters.
  int next_token();
  // Statement structure: property names (which may hold "!"), at-names, var(name) and ( ) , : ; { }.
  int next_char_token();
  // The text up to the first of the delimiter characters, the position moved past it; the empty
  // slice with the position at the end when none occurs.
  tool::wchars skip_to(const char16_t* delimiters);
  // The text up to the delimiter into `out`, the position moved past it; false (position at the
  // end) when it does not occur.
  bool scan_until(char16_t delimiter, tool::wchars& out);
  // Gives the last token back: the position returns to its start, the line count with it.
  void give_back();

  // A flavour-0 name in which "!" may follow the first character ("click!").
  bool scan_name();
  // "#" and three to eight hex digits.
  bool scan_hex_color();
  // At "*", "+", "-", "." or a digit: the token code of the number read with its unit, 0 when
  // there is none ("." alone).
  int scan_number();

  // ---- Sheet half.
  // Parses the whole text as a sheet (nested: the block of an @media rule) under a media text
  // (empty: none) into the bag (null: the document's). False when the text does not compile, or
  // is false for a sheet that is not nested.
  bool parse_sheet(tool::wchars media, bool nested, style_bag* into);
  // The rule loop up to the end or a "}" it did not open; always true. In a @set block only the
  // at-rules a set accepts are read.
  bool parse_rules(const tool::string& outer_key, tool::string& key, int32_t& counter, style_bag* into,
                   bool in_set = false);
  // The declarations of a block up to its "}" into the list: true at the "}", false at the end or
  // when a declaration ended the block early.
  bool parse_declarations(style_prop_list* list);
  // Skips value tokens to and with the next ";" or "}"; the token that stopped it.
  int skip_statement();
  // Skips tokens, counting "{" up; a "}" at depth 1 or less stops it. Strings, url() and
  // comments are passed whole, so their braces and quotes do not count.
  void skip_block(int depth);

  // ---- Selectors (selector_parser.cpp). A null bag reads for an element query, which refuses
  // pseudo-elements.
  // Selectors separated by "," up to a "{", which is given back: true. False when a selector
  // fails (the list is cleared) or when the text ends first (the selectors read stay).
  bool parse_selector_list(style_bag* bag, tool::array<tool::handle<style_def>>& out);
  // One selector: its rightmost compound, or null when it fails.
  tool::handle<style_def> parse_selector(style_bag* bag);
  bool parse_compound(style_def* compound, style_bag* bag, bool pseudo_elements);
  bool parse_pseudo_class(style_def* compound, style_bag* bag);
  bool parse_pseudo_element(style_def* compound, style_bag* bag);
  // The "(tag)" argument of the child-type tests; without "(" nothing is read and `tag` stays.
  bool parse_type_selector(int32_t& tag);
  // Compounds one selector may chain, and :not() levels one compound may nest; past them the
  // selector fails, so matching and specificity walks stay shallow.
  static constexpr int max_selector_compounds = 256;
  static constexpr int max_not_nesting = 16;

  // ---- Declaration values (value_reader.cpp). @const references read the given bag, else the
  // document's. On a syntax error each reader leaves the position after the ";" (or at the end)
  // or before the "}" that closes the block, and answers false.
  // A declaration's value list: blank-separated items, comma groups (arrays of units 0, the last
  // of units 1; mode 2 wraps a list without commas too), slash pairs (arrays of units 3) and the
  // "!important" flag. True at ";", "}" (given back) or the end.
  bool parse_value_list(tool::array<tool::value>& out, bool& important, style_bag* constants = nullptr,
                        int mode = 0);
  // One item of a list appended to the group (none at ";", ",", "}" or the end).
  bool parse_value_item(tool::array<tool::value>& group, bool& important, style_bag* constants = nullptr);
  // A custom property's value kept whole: several tokens make an array; "@name" is the whole
  // value. False at the end of the text.
  bool parse_const_value(tool::value& out, style_bag* constants = nullptr);
  // A custom property's or variable's value in a declaration list: as parse_const_value, but the
  // end of the text ends it too (a style attribute's last declaration needs no ";").
  bool parse_declared_value(tool::value& out);
  // As parse_const_value, but true at the end, and tokens after "@name" accumulate onto it.
  bool parse_value(tool::value& out, style_bag* constants = nullptr);
  // After a function token: the call with its positional and keyed arguments, or the colour of
  // rgb()/rgba() with component arguments.
  bool parse_function_value(tool::value& out, style_bag* constants = nullptr);
  // One argument up to "," or ")" (given back): one value, several as an array, none undefined;
  // `key` receives the name of a "name: value" argument.
  bool parse_function_argument(tool::value& out, tool::value& key, style_bag* constants = nullptr);
  // One value of an argument from the token read.
  bool parse_argument_value(int token, tool::value& out, style_bag* constants = nullptr);
  // Compiles a calc() body and appends its program (a type-14 value); a compile error prints its
  // message with the sheet URL and line and answers false.
  bool parse_calc(tool::wchars body, tool::array<tool::value>& group, style_bag* constants = nullptr);

  tool::string order_key;
  html::document* doc = nullptr;
  style_bag* bag = nullptr;
  tool::handle<tool::eval::conduit> condition;
  int open_blocks = 0;
  int32_t import_depth = 0;
  tool::array<tool::string> import_chain;  // URLs of the sheets that import this one

 private:
  // After "url(", "calc(" and "selector(": the body into the token text.
  int scan_url();
  int scan_calc();
  int scan_selector_fn();
  int scan_name_or_call();

  // Messages of subsystem 2 with the sheet URL (without credentials) and a line.
  void report(int severity, int at_line, const char* format);
  void report(int severity, int at_line, const char* format, const char* arg);
  void report_url(int severity, int at_line, const char* format, tool::chars url);

  bool read_value(int token, tool::value& out);
  bool read_literal(int token, tool::value& out);
  bool read_single_value(tool::value& out, style_bag* constants, bool whole_constant, bool end_ends);
  bool value_error();
  style_bag* constants_of(style_bag* constants) const;
  tool::value constant(tool::wchars name, style_bag* constants) const;
  bool parse_attribute_condition(style_def* compound);
  bool parse_nth_argument(int32_t (&nth)[2]);
  bool parse_name_argument(tool::wstring& out);
  bool parse_mark_argument(style_def* compound);

  void parse_media(style_bag* into);
  void parse_supports(const tool::string& outer_key, tool::string& key, int32_t& counter, style_bag* into);
  bool eval_supports(bool& brace_found);
  bool supports_or_chain();
  bool supports_and_chain();
  bool supports_term();
  bool supports_paren_condition();
  bool supports_declaration();
  int supports_token();
  void read_import(const tool::string& outer_key, tool::string& key, int32_t& counter);
  bool parse_import(const tool::string& key, tool::chars url, tool::wchars media);
  void parse_include();
  void parse_font_face();
  void parse_image_map();
  void parse_set(style_bag* into);
  void parse_const(style_bag* into);
  void parse_mixin(style_bag* into);
  void parse_keyframes(style_bag* into);
  // A mixin use after its "@name" token: its declarations appended through `add`; false when it
  // would pass the declaration cap (nothing is appended then).
  using declaration_adder = std::function<void(const tool::string& property, const tool::array<tool::value>& values)>;
  bool use_mixin(tool::wchars name, size_t held, const declaration_adder& add, bool in_mixin);
  void skip_unknown_at_rule();
  // The skipping reader's token and its strings and url() bodies.
  int skip_token();
  void skip_quoted();
  void skip_url_body();

  int call_depth = 0;  // function calls being read
  int not_depth = 0;   // :not() compounds being read
  int supports_tok = 0;
  tool::string supports_name;
};

}  // namespace html
