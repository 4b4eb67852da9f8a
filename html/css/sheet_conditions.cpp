// @media blocks (rules kept under their compiled condition) and @supports blocks (decided once by
// testing each declaration on a scratch style).
#include "html/css/css_parser.h"
#include "html/css/eval/conduit.h"
#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "tool/error.h"

namespace html {

namespace {

// Token classes of the @supports reader.
enum supports_class : int {
  s_end = 0, s_name = 1, s_and = 2, s_or = 3, s_not = 4, s_open = 40, s_close = 41, s_colon = 58, s_brace = 123,
};

// Counts an open block for its scope.
struct open_block {
  explicit open_block(int& n) : n(n) { ++n; }
  ~open_block() { --n; }
  int& n;
};

}  // namespace

void css_parser::parse_media(style_bag* into) {
  int at_line = line;
  if (open_blocks >= max_open_blocks) {
    report(1, at_line, "invalid @media declaration at (%s(%d))\n");
    skip_block(0);
    return;
  }
  open_block guard(open_blocks);
  tool::wchars text;
  if (!scan_until(u'{', text)) {
    report(1, at_line, "invalid @media declaration at (%s(%d))\n");
    return;
  }
  tool::wstring condition_text(text.trim());
  if (condition_text.is_empty()) condition_text = tool::wstring(u"false");
  tool::string saved_key = order_key;
  if (!parse_sheet(condition_text.view(), true, into)) skip_block(1);
  order_key = saved_key;
}

int css_parser::supports_token() {
  int t = next_char_token();
  switch (t) {
    case css_end: return s_end;
    case u'(': return s_open;
    case u')': return s_close;
    case u':': return s_colon;
    case u'{': return s_brace;
    case css_name: {
      tool::wchars w = token_text();
      supports_name = tool::string(w);
      if (w == tool::wchars(u"and")) return s_and;
      if (w == tool::wchars(u"or")) return s_or;
      if (w == tool::wchars(u"not")) return s_not;
      return s_name;
    }
    default:
      throw tool::error("unrecognized token");
  }
}

bool css_parser::supports_declaration() {
  tool::string name = supports_name;
  if (supports_token() != s_colon) throw tool::error("expecting ':'");
  tool::value v;
  bool parsed = false;
  {
    // The value runs to the closing ")": read it as the statement tokens up to there.
    tool::array<tool::value> values;
    for (;;) {
      int t = next_token();
      if (t == u')' || t == css_end || t == u'{' || t == u'}' || t == u';') {
        give_back();
        break;
      }
      tool::value item;
      if (!read_value(t, item)) {
        values.clear();
        parsed = false;
        // Skip the rest of the value up to the ")".
        for (int u = next_token(); u != u')' && u != css_end && u != u'{' && u != u'}'; u = next_token()) {
        }
        give_back();
        goto decided;
      }
      values.push(item);
    }
    parsed = values.size() != 0;
    if (parsed) v = values.size() == 1 ? values[0] : tool::value::make_array(tool::slice<tool::value>(values.head(), values.size()));
  }
decided:
  supports_tok = supports_token();
  if (!parsed) return false;
  int32_t id = css_property_id(name.c_str());
  if (id < 0) return false;
  // Accepted when the setter takes the value and the scratch style then differs from a fresh one.
  tool::handle<style> scratch(new style), fresh(new style);
  if (!property_setter(doc, scratch, id, tool::slice<tool::value>(&v, 1), nullptr)) return false;
  return scratch->hash() != fresh->hash() || !scratch->equals(*fresh);
}

bool css_parser::supports_paren_condition() {
  if (supports_tok != s_open) throw tool::error("expecting (");
  supports_tok = supports_token();
  bool r;
  if (supports_tok == s_name) {
    r = supports_declaration();  // leaves the token after the value current
  } else if (supports_tok == s_open) {
    if (open_blocks >= max_open_blocks) throw tool::error("nesting too deep");
    open_block guard(open_blocks);
    r = supports_or_chain();
  } else {
    throw tool::error("bad paren expression");
  }
  if (supports_tok != s_close) throw tool::error("expecting ')'");
  supports_tok = supports_token();
  return r;
}

bool css_parser::supports_term() {
  if (supports_tok == s_not) {
    supports_tok = supports_token();
    return !supports_paren_condition();
  }
  return supports_paren_condition();
}

bool css_parser::supports_and_chain() {
  bool r = supports_term();
  while (supports_tok == s_and) {
    supports_tok = supports_token();
    bool next = supports_term();  // every term is evaluated
    r = r && next;
  }
  return r;
}

bool css_parser::supports_or_chain() {
  bool r = supports_and_chain();
  while (supports_tok == s_or) {
    supports_tok = supports_token();
    bool next = supports_and_chain();
    r = r || next;
  }
  return r;
}

bool css_parser::eval_supports(bool& brace_found) {
  supports_tok = supports_token();
  bool r = supports_or_chain();
  brace_found = supports_tok == s_brace;
  return r;
}

void css_parser::parse_supports(const tool::string& outer_key, tool::string& key, int32_t& counter, style_bag* into) {
  int at_line = line;
  if (open_blocks >= max_open_blocks) {
    report(1, at_line, "@supports: %s at (%s(%d))\n", "nesting too deep");
    skip_block(0);
    return;
  }
  open_block guard(open_blocks);
  bool brace = false, result = false;
  try {
    result = eval_supports(brace);
    if (!brace) throw tool::error("expecting '{'");
  } catch (const tool::error& e) {
    report(1, at_line, "@supports: %s at (%s(%d))\n", e.what());
    if (supports_tok == s_brace)
      skip_block(1);
    else
      skip_block(0);
    return;
  }
  if (result)
    parse_rules(outer_key, key, counter, into);
  else
    skip_block(1);
}

}  // namespace html
