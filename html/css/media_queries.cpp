// CSS media query lists written as style expressions, and the compilation of media texts.
#include "html/css/media_queries.h"

#include <cmath>
#include <string>
#include <vector>

#include "html/css/eval/compiler.h"
#include "html/css/eval/conduit.h"
#include "html/css/eval/errors.h"

namespace html {

namespace {

enum class tok { end, ident, number, punct, bad };

struct token {
  tok kind = tok::end;
  std::u16string text;  // an ident lower-cased; a number with its unit; a punctuation's characters
};

bool is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

std::vector<token> tokens_of(tool::wchars text) {
  std::vector<token> out;
  size_t i = 0, n = text.length;
  while (i < n) {
    char16_t c = text[i];
    if (is_space(c)) {
      ++i;
      continue;
    }
    token t;
    if (is_letter(c) || c == u'_' || (c == u'-' && i + 1 < n && (is_letter(text[i + 1]) || text[i + 1] == u'-'))) {
      t.kind = tok::ident;
      while (i < n && (is_letter(text[i]) || is_digit(text[i]) || text[i] == u'-' || text[i] == u'_'))
        t.text += lower(text[i++]);
    } else if (is_digit(c) || (c == u'.' && i + 1 < n && is_digit(text[i + 1]))) {
      t.kind = tok::number;
      while (i < n && (is_digit(text[i]) || text[i] == u'.')) t.text += text[i++];
      while (i < n && (is_letter(text[i]) || text[i] == u'%')) t.text += lower(text[i++]);
    } else if ((c == u'<' || c == u'>') && i + 1 < n && text[i + 1] == u'=') {
      t.kind = tok::punct;
      t.text = {c, u'='};
      i += 2;
    } else if (c == u'(' || c == u')' || c == u':' || c == u',' || c == u'/' || c == u'<' || c == u'>' ||
               c == u'=') {
      t.kind = tok::punct;
      t.text = {c};
      ++i;
    } else {
      t.kind = tok::bad;
      out.push_back(t);
      return out;
    }
    out.push_back(t);
  }
  return out;
}

// A recursive-descent reader of the query list that writes the expression as it reads.
class query_writer {
 public:
  explicit query_writer(std::vector<token> tokens) : tokens_(std::move(tokens)) {}

  bool list(std::u16string& out) {
    for (;;) {
      if (!query(out)) return false;
      if (at_end()) return true;
      if (!take_punct(u",")) return false;
      out += u" || ";
    }
  }

 private:
  // Nesting past this many parentheses is not a media query this reader takes.
  static constexpr int max_depth = 32;

  const token& peek(size_t ahead = 0) const {
    static const token none;
    return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : none;
  }
  bool at_end() const { return pos_ >= tokens_.size(); }
  bool is_punct(const char16_t* p, size_t ahead = 0) const {
    return peek(ahead).kind == tok::punct && peek(ahead).text == p;
  }
  bool is_word(const char16_t* w, size_t ahead = 0) const {
    return peek(ahead).kind == tok::ident && peek(ahead).text == w;
  }
  bool take_punct(const char16_t* p) {
    if (!is_punct(p)) return false;
    ++pos_;
    return true;
  }

  // [not | only] type [and condition], or a condition alone.
  bool query(std::u16string& out) {
    bool negate = false;
    if ((is_word(u"not") || is_word(u"only")) && peek(1).kind == tok::ident) {
      negate = is_word(u"not");
      ++pos_;
    }
    if (peek().kind != tok::ident || is_word(u"not")) return condition(out, 0);
    std::u16string type = peek().text;
    if (type == u"and" || type == u"or") return false;
    ++pos_;
    std::u16string q = type;
    if (is_word(u"and")) {
      ++pos_;
      q += u" && ";
      if (!condition(q, 0)) return false;
    }
    out += negate ? u"!(" + q + u")" : q;
    return true;
  }

  // not (...), or (...) joined by "and" or "or".
  bool condition(std::u16string& out, int depth) {
    if (depth > max_depth) return false;
    if (is_word(u"not")) {
      ++pos_;
      out += u"!";
      return in_parens(out, depth);
    }
    if (!in_parens(out, depth)) return false;
    while (is_word(u"and") || is_word(u"or")) {
      out += is_word(u"and") ? u" && " : u" || ";
      ++pos_;
      if (!in_parens(out, depth)) return false;
    }
    return true;
  }

  bool in_parens(std::u16string& out, int depth) {
    if (!take_punct(u"(")) return false;
    out += u"(";
    bool ok = is_punct(u"(") || is_word(u"not") ? condition(out, depth + 1) : feature(out);
    if (!ok || !take_punct(u")")) return false;
    out += u")";
    return true;
  }

  static bool is_comparison(const token& t) {
    return t.kind == tok::punct &&
           (t.text == u"<" || t.text == u">" || t.text == u"<=" || t.text == u">=" || t.text == u"=");
  }
  static std::u16string op_of(const token& t) { return t.text == u"=" ? u"==" : t.text; }

  // A value: a number with its unit, a ratio "a / b", or a keyword (as a string).
  bool value(std::u16string& out, bool& keyword) {
    const token& t = peek();
    keyword = t.kind == tok::ident;
    if (t.kind == tok::ident) {
      out = u"\"" + t.text + u"\"";
      ++pos_;
      return true;
    }
    if (t.kind != tok::number) return false;
    out = t.text;
    ++pos_;
    if (is_punct(u"/") && peek(1).kind == tok::number) {
      // A ratio divides as floats: "4/3" is not 1.
      if (out.find(u'.') == std::u16string::npos) out += u".0";
      out = u"(" + out + u" / " + peek(1).text + u")";
      pos_ += 2;
    }
    return true;
  }

  // (name), (name: value), (name op value), (value op name [op value]).
  bool feature(std::u16string& out) {
    if (peek().kind == tok::ident) {
      std::u16string name = peek().text;
      ++pos_;
      if (is_punct(u")")) {
        out += name;
        return true;
      }
      if (take_punct(u":")) {
        std::u16string v;
        bool keyword = false;
        if (!value(v, keyword)) return false;
        std::u16string op = u"==";
        if (name.rfind(u"min-", 0) == 0) op = u">=", name = name.substr(4);
        else if (name.rfind(u"max-", 0) == 0) op = u"<=", name = name.substr(4);
        out += comparison(name, op, v, keyword);
        return true;
      }
      if (!is_comparison(peek())) return false;
      std::u16string op = op_of(peek());
      ++pos_;
      std::u16string v;
      bool keyword = false;
      if (!value(v, keyword)) return false;
      out += comparison(name, op, v, keyword);
      return true;
    }
    std::u16string low;
    bool keyword = false;
    if (!value(low, keyword) || !is_comparison(peek())) return false;
    std::u16string first_op = op_of(peek());
    ++pos_;
    if (peek().kind != tok::ident) return false;
    std::u16string name = peek().text;
    ++pos_;
    out += comparison(name, mirrored(first_op), low, keyword);
    if (!is_comparison(peek())) return true;
    std::u16string second_op = op_of(peek());
    ++pos_;
    std::u16string high;
    if (!value(high, keyword)) return false;
    out += u" && " + comparison(name, second_op, high, keyword);
    return true;
  }

  // "a < x" read from the variable's side: x > a.
  static std::u16string mirrored(const std::u16string& op) {
    if (op == u"<") return u">";
    if (op == u">") return u"<";
    if (op == u"<=") return u">=";
    if (op == u">=") return u"<=";
    return op;
  }

  // One comparison over the view's variables, with the features whose variables differ.
  static std::u16string comparison(std::u16string name, const std::u16string& op, std::u16string v, bool keyword) {
    if (name == u"orientation" && keyword && op == u"==") return u"orientation-" + v.substr(1, v.size() - 2);
    if (name == u"prefers-color-scheme" && keyword) return u"ui-ambience " + op + u" " + v;
    if (name == u"resolution" && !keyword) {
      // The variable counts dots per inch.
      std::string digits(v.begin(), v.end());
      double number = std::atof(digits.c_str());
      size_t unit = digits.find_first_not_of("0123456789.");
      std::string u = unit == std::string::npos ? std::string() : digits.substr(unit);
      if (u == "dppx" || u == "x") number *= 96;
      else if (u == "dpcm") name = u"resolution-dpcm";
      std::string n = std::to_string(std::lround(number));
      v = std::u16string(n.begin(), n.end());
    }
    return name + u" " + op + u" " + v;
  }

  std::vector<token> tokens_;
  size_t pos_ = 0;
};

// Compiles the text as a whole expression; null on an error or text left over.
tool::handle<tool::eval::conduit> compile_expression_text(tool::wchars text, tool::eval::conduit* next,
                                                          const tool::string& source, int first_line,
                                                          tool::eval::const_resolver* constants) {
  tool::handle<tool::eval::conduit> c(new tool::eval::conduit(next));
  c->source = source;
  try {
    tool::eval::compiler comp(c, first_line, constants);
    comp.compile_expression(text);
    if (comp.next_token() != tool::eval::tk_eof) return nullptr;
  } catch (const tool::eval::expression_error&) {
    return nullptr;
  }
  return c;
}

}  // namespace

bool media_query_expression(tool::wchars css, tool::wstring& out) {
  std::vector<token> tokens = tokens_of(css);
  if (tokens.empty() || tokens.back().kind == tok::bad) return false;
  std::u16string expression;
  if (!query_writer(std::move(tokens)).list(expression)) return false;
  out = tool::wstring(tool::wchars(expression.data(), expression.size()));
  return true;
}

tool::handle<tool::eval::conduit> compile_media_condition(tool::wchars text, tool::eval::conduit* next,
                                                          const tool::string& source, int first_line,
                                                          tool::eval::const_resolver* constants) {
  tool::wstring expression;
  if (media_query_expression(text, expression))
    if (tool::handle<tool::eval::conduit> c =
            compile_expression_text(expression.view(), next, source, first_line, constants))
      return c;
  return compile_expression_text(text, next, source, first_line, constants);
}

}  // namespace html
