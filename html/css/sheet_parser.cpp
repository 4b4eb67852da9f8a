// The style-sheet parser's sheet half: the parse context, sheets under a media text, the rule loop
// with its recovery, declaration blocks with mixin uses, value lists and the selector lists of
// rules.
#include <cstdlib>

#include "html/css/css_parser.h"
#include "html/css/eval/conduit.h"
#include "html/css/media_queries.h"
#include "html/css/mixin.h"
#include "html/css/property_registry.h"
#include "html/css/style_bag.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "tool/function_value.h"

namespace html {

namespace {

constexpr int debug_style = 2;

tool::string narrow(tool::wchars w) { return tool::string(w); }

}  // namespace

css_parser::css_parser(const tool::string& key, tool::wchars text, html::document* d, const tool::string& source_url,
                       int first_line)
    : css_istream(text, source_url, first_line), order_key(key), doc(d), bag(d ? d->styles.ptr() : nullptr) {}

css_parser::~css_parser() = default;

bool css_parser::scan_until(char16_t delimiter, tool::wchars& out) {
  const char16_t* start = cur;
  for (const char16_t* p = cur; p < end; ++p)
    if (*p == delimiter) {
      skip_to(tool::wstring(tool::wchars(&delimiter, 1)).c_str());
      out = tool::wchars(start, size_t(p - start));
      return true;
    }
  skip_to(tool::wstring(tool::wchars(&delimiter, 1)).c_str());
  out = tool::wchars();
  return false;
}

void css_parser::give_back() {
  // Only white-space tokens counted the line feeds they passed over.
  if (token_start < cur && css_chars::is_space(*token_start))
    for (const char16_t* p = token_start; p < cur; ++p)
      if (*p == u'\n') --line;
  cur = token_start;
}

void css_parser::report(int severity, int at_line, const char* format) {
  tool::string u = url_without_credentials(url.view());
  debug_printf(debug_style, severity, format, u.c_str(), at_line);
}

void css_parser::report(int severity, int at_line, const char* format, const char* arg) {
  tool::string u = url_without_credentials(url.view());
  debug_printf(debug_style, severity, format, arg, u.c_str(), at_line);
}

void css_parser::report_url(int severity, int at_line, const char* format, tool::chars in_place_of_url) {
  tool::string u = url_without_credentials(in_place_of_url);
  debug_printf(debug_style, severity, format, u.c_str(), at_line);
}

// ---- Skipping

int css_parser::skip_statement() {
  for (;;) {
    int t = next_token();
    if (t == css_end || t == u';' || t == u'}') return t;
  }
}

// Skipping reads whole tokens, so that no brace, quote or "//" inside a string, a url() or a
// comment counts: "{", "}" and ";" come back as themselves, anything else as css_error.
int css_parser::skip_token() {
  for (;;) {
    char16_t c = skip_space();
    if (c != u'/' || !skip_comment()) break;
  }
  token_start = cur;
  if (at_end()) return css_end;
  char16_t c = *cur;
  switch (c) {
    case u'{': case u'}': case u';':
      ++cur;
      return c;
    case u'"': case u'\'':
      skip_quoted();
      return css_error;
    case u'\\':
      cur += remaining() > 1 ? 2 : 1;  // an escaped character is never structure
      return css_error;
    default:
      break;
  }
  if (css_chars::is_letter(c) || c == u'-' || c == u'_') {
    scan_identifier(0);
    if (peek() == u'(' && text_is(u"url")) {
      ++cur;
      skip_url_body();
    }
    if (cur <= token_start) ++cur;
    return css_error;
  }
  ++cur;
  return css_error;
}

// A quoted string to its closing quote; an unescaped line feed or the end closes it too, so an
// unterminated string loses one line, not the rest of the sheet.
void css_parser::skip_quoted() {
  char16_t quote = *cur++;
  while (cur < end) {
    char16_t c = *cur;
    if (c == quote) {
      ++cur;
      return;
    }
    if (c == u'\n') return;
    if (c == u'\\' && cur + 1 < end) {
      if (cur[1] == u'\n') ++line;
      cur += 2;
      continue;
    }
    ++cur;
  }
}

// After "url(": a quoted body is a string; an unquoted one runs to the ")". Without a ")" before
// the end of the line, only "url(" was passed over.
void css_parser::skip_url_body() {
  skip_space();
  if (peek() == u'"' || peek() == u'\'') {
    skip_quoted();
    skip_space();
    if (peek() == u')') ++cur;
    return;
  }
  for (const char16_t* p = cur; p < end && *p != u'\n'; ++p)
    if (*p == u')') {
      cur = p + 1;
      return;
    }
}

void css_parser::skip_block(int depth) {
  for (;;) {
    int t = skip_token();
    if (t == css_end) return;
    if (t == u'{') {
      ++depth;
    } else if (t == u'}') {
      if (depth <= 1) return;
      --depth;
    }
  }
}

void css_parser::skip_unknown_at_rule() {
  // To and with the next ";", or over the block when "{" comes first.
  for (;;) {
    int t = skip_token();
    if (t == css_end || t == u';') return;
    if (t == u'{') {
      skip_block(1);
      return;
    }
    if (t == u'}') {
      give_back();  // closes the enclosing block
      return;
    }
  }
}

// ---- Sheets

bool css_parser::parse_sheet(tool::wchars media, bool nested, style_bag* into) {
  if (!into) into = doc ? doc->styles.ptr() : bag;
  if (!into) return false;
  html::view* shown_in = doc ? doc->view() : nullptr;
  current_view_scope messages_to(shown_in ? shown_in : current_view());
  tool::handle<tool::eval::conduit> saved = condition;
  tool::handle<tool::eval::conduit> c;
  tool::handle<style_bag> saved_consts;
  media = media.trim();
  if (!media.empty()) {
    c = compile_media_condition(media, condition, url, line, into);
    if (!c) return false;
    eval_media_chain(doc ? doc->view() : nullptr, doc, c);
    if (!c->last_result) {
      if (!nested) return false;
      saved_consts = new style_bag;
      saved_consts->assign_consts(*into);
    }
  }
  style_bag::conduit_guard guard(c, doc, !nested);
  if (c) condition = c;
  tool::string outer = order_key;
  int32_t counter = 65;  // sheet_prefix: "A"
  if (!nested) {
    order_key += "A";
    counter = 66;  // "B"
  }
  tool::string key = order_key;
  parse_rules(nested ? order_key : outer, key, counter, into);
  if (saved_consts) into->assign_consts(*saved_consts);
  into->sort_rules();
  condition = saved;
  return true;
}

// ---- Rules

bool css_parser::parse_rules(const tool::string& outer_key, tool::string& key, int32_t& counter, style_bag* into,
                             bool in_set) {
  for (;;) {
    int t = next_selector_token(true, false);
    int rule_line = line;
    if (t == css_end || t == u'}') return true;
    switch (t) {
      case u'(': case u'*': case u'[': case css_name: case css_hash_name: case css_class_name:
      case css_pseudo_class: case css_pseudo_element: {
        give_back();
        tool::array<tool::handle<style_def>> selectors;
        if (!parse_selector_list(into, selectors)) {
          report(1, rule_line, "unrecognized css selector at (%s(%d))\n");
          skip_block(0);
          break;
        }
        next_selector_token(true, false);  // the "{"
        tool::handle<style_prop_list> list(new style_prop_list(into));
        parse_declarations(list);
        for (tool::handle<style_def>& s : selectors) {
          s->media = condition.ptr();
          s->file = url;
          s->line = rule_line;
          into->add_rule(key, s, list);
        }
        break;
      }
      case u'{':
        report(1, rule_line, "unrecognized css selector at (%s(%d))\n");
        give_back();
        skip_block(0);
        break;
      case css_at_name: {
        tool::wstring name(token_text());
        if (in_set && name != tool::wchars(u"set") && name != tool::wchars(u"media") &&
            name != tool::wchars(u"const") && name != tool::wchars(u"mixin") && name != tool::wchars(u"keyframes")) {
          report(2, rule_line, "AT-rule is not acceptable in this context, at (%s(%d))\n");
          skip_block(0);
        } else if (name == tool::wchars(u"media")) {
          parse_media(into);
        } else if (name == tool::wchars(u"supports")) {
          parse_supports(outer_key, key, counter, into);
        } else if (name == tool::wchars(u"import")) {
          read_import(outer_key, key, counter);
        } else if (name == tool::wchars(u"include")) {
          parse_include();
        } else if (name == tool::wchars(u"font-face")) {
          parse_font_face();
        } else if (name == tool::wchars(u"image-map")) {
          parse_image_map();
        } else if (name == tool::wchars(u"set")) {
          parse_set(into);
        } else if (name == tool::wchars(u"const")) {
          parse_const(into);
        } else if (name == tool::wchars(u"mixin")) {
          parse_mixin(into);
        } else if (name == tool::wchars(u"keyframes")) {
          parse_keyframes(into);
        } else {
          skip_unknown_at_rule();
        }
        break;
      }
      default:
        report(1, rule_line, "unrecognized css selector at (%s(%d))\n");
        skip_block(0);
        break;
    }
  }
}

// ---- Declarations

bool css_parser::use_mixin(tool::wchars name, size_t held, const declaration_adder& add, bool in_mixin) {
  int use_line = line;
  mixin* m = mixin_find(bag, name);
  if (!m) {
    tool::string n = narrow(name);
    report(1, use_line, "unknown mixin '%s' at (%s(%d))\n", n.c_str());
    return true;
  }
  tool::handle<mixin> hold(m);
  mixin_params args(11);
  bool bound = false;
  if (next_char_token() == u'(') {
    size_t param = 0;
    for (;;) {
      int t = next_token();
      if (t == u')' || t == css_end) break;
      if (t == u',') continue;
      if (param >= m->params.size()) {
        report(1, line, "too many mixin parameters at (%s(%d))\n");
        break;
      }
      give_back();
      tool::value v;
      if (!read_value(next_token(), v)) {
        report(1, line, "unrecognized mixin parameter syntax at (%s(%d))\n");
        break;
      }
      args[m->params[param++]] = v;
      bound = true;
    }
  } else {
    give_back();
  }
  if (held + m->declarations.size() > max_mixin_declarations) {
    if (in_mixin) return false;
    report(1, use_line, "wrong @mixin declaration: %s at (%s(%d))\n", "too many declarations");
    return true;
  }
  tool::array<mixin::declaration> decls = m->declarations;
  for (const mixin::declaration& d : decls) {
    if (!bound) {
      add(d.name, d.values);
      continue;
    }
    tool::array<tool::value> values;
    for (const tool::value& v : d.values) values.push(substitute_mixin_params(v, args));
    add(d.name, values);
  }
  return true;
}

bool css_parser::parse_declarations(style_prop_list* list) {
  for (;;) {
    int t = next_char_token();
    int decl_line = line;
    switch (t) {
      case u';':
        continue;
      case u'}':
        return true;
      case css_end:
        return false;
      case css_name: {
        tool::string name = narrow(token_text());
        if (next_char_token() != u':') {
          skip_block(1);
          report(2, decl_line, "bad property declaration syntax of '%s' at (%s(%d))\n", name.c_str());
          return false;
        }
        if (name.view().starts_with(tool::chars("-"))) {
          tool::value v;
          if (!parse_declared_value(v)) {
            report(1, decl_line, "unrecognized property syntax of '%s' at (%s(%d))\n", name.c_str());
            continue;  // the reader left the position after the declaration
          }
          list->set_custom_property(name.view(), v);
          continue;
        }
        tool::array<tool::value> values;
        bool important = false;
        if (!parse_value_list(values, important)) {
          report(1, decl_line, "unrecognized property syntax of '%s' at (%s(%d))\n", name.c_str());
          continue;  // the reader left the position after the declaration
        }
        int32_t id = css_property_id(name.c_str());
        if (id >= 0) list->set_list(uint32_t(id), tool::slice<tool::value>(values.head(), values.size()), important);
        continue;
      }
      case css_var: {
        tool::string name = narrow(token_text());
        if (next_char_token() != u':') {
          skip_block(1);
          report(2, decl_line, "bad variable declaration syntax of '%s' at (%s(%d))\n", name.c_str());
          return false;
        }
        tool::value v;
        if (!parse_declared_value(v)) {
          report(1, decl_line, "unrecognized property syntax of '%s' at (%s(%d))\n", name.c_str());
          continue;  // the reader left the position after the declaration
        }
        list->set_variable(name.view(), v);
        continue;
      }
      case css_at_name: {
        tool::wstring name(token_text());
        use_mixin(name.view(), list->size(),
                  [&](const tool::string& prop, const tool::array<tool::value>& values) {
                    int32_t id = css_property_id(prop.c_str());
                    if (id >= 0) list->set_list(uint32_t(id), tool::slice<tool::value>(values.head(), values.size()));
                  },
                  false);
        continue;
      }
      default:
        report(1, decl_line, "unrecognized property name syntax at (%s(%d))\n");
        if (skip_statement() == u'}') return true;
        continue;
    }
  }
}

// ---- Values

// One value from the token read, for the at-rules' descriptors, @supports tests and mixin
// arguments: names as a list item reads them, calls, calc() and the shared literals.
bool css_parser::read_value(int t, tool::value& out) {
  switch (t) {
    case css_name: case css_hex_color: case css_at_name: {
      give_back();
      tool::array<tool::value> one;
      bool important = false;
      const char16_t* at = cur;
      int at_line = line;
      if (!parse_value_item(one, important, nullptr) || one.size() != 1) {
        cur = at, line = at_line;  // the caller recovers from the token after
        return false;
      }
      out = one[0];
      return true;
    }
    case css_function:
      return parse_function_value(out, nullptr);
    case css_calc: {
      tool::array<tool::value> one;
      if (!parse_calc(token_text(), one, nullptr)) return false;
      out = one[0];
      return true;
    }
    default:
      return read_literal(t, out);
  }
}

}  // namespace html
