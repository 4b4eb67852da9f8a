// Markup literals: «<tag attributes>children</tag>» read into a tagged list whose value is the
// element description Tuple — tag, attributes object, children array and, when present, the
// runtime properties object.
#include <algorithm>

#include "tool/unicode.h"
#include "vks/compiler/expr.h"
#include "vks/runtime/opcodes.h"

namespace vks {

namespace {

std::u16string utf16_of(const std::string& s) {
  tool::wstring w(tool::chars(s.data(), s.size()));
  return std::u16string(w.c_str(), w.length());
}

bool is_white(const std::u16string& s) {
  for (char16_t c : s)
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != 0xA0) return false;
  return true;
}

// The children array. An embedded expression adds the items of an array value one by one and
// any other value (an element Tuple included) as one child.
class markup_children : public expr::node {
 public:
  struct child {
    node_ref value;
    bool embedded;
  };
  explicit markup_children(script_compiler* c) : node(c) {}
  void add(script_compiler* c, node_ref n, bool embedded) {
    height = std::max(height, n->height + 1);
    if (height > script_compiler::max_tree_depth) c->syntax_error("nesting too deep");
    items.push_back({std::move(n), embedded});
  }
  void emit_value(script_compiler* c) override {
    if (items.size() > 65535) c->syntax_error_at(this, "too many items in a literal (at most 65535)");
    c->emit(op_NEWVECTOR);
    c->emit_u16(uint32_t(items.size()));
    c->emit(op_PUSHV);
    for (size_t i = items.size(); i-- > 0;) {
      items[i].value->value(c);
      if (!items[i].embedded) {
        c->emit(op_SET_ITEM);
        c->emit_u16(uint32_t(i));
        continue;
      }
      c->emit(op_PUSH);
      c->emit(op_TYPEOF);
      c->emit(op_PUSHV);
      c->emit_literal(c->add_literal(c->symbol_for("array")));
      c->emit(op_EQ);
      c->emit(op_BRF);
      size_t single = c->emit_u16(0);
      c->emit(op_DROP);
      c->emit(op_SPREAD_ITEMS);
      c->emit_u16(uint32_t(i));
      c->emit(op_BR);
      size_t done = c->emit_u16(0);
      c->patch_u16(single, uint32_t(c->code_size()));
      c->emit(op_DROP);
      c->emit(op_SET_ITEM);
      c->emit_u16(uint32_t(i));
      c->patch_u16(done, uint32_t(c->code_size()));
    }
    c->emit(op_DROP);
  }
  std::vector<child> items;
};

}  // namespace

void script_compiler::markup_literal(node_ref& slot) {
  nesting level(this);
  // The tag: a lower-case name is a symbol, any other the component it names.
  auto tag_name = [&]() {
    int t = read_token(true);
    if (t != tk_symbol || current_char == '#') expect(t, tk_symbol);
    std::string name = ident;
    std::u16string whole = utf16_of(name);
    bool upper = !whole.empty() && tool::to_lower(char32_t(whole[0])) != char32_t(whole[0]);
    if (upper) {
      for (t = read_token(true); t == '.'; t = read_token(true)) {
        take_token(tk_symbol, true);
        name += "." + ident;
      }
      push_token(t);
    }
    return name;
  };
  std::string tag = tag_name();
  node_ref tag_node;
  // A lower-case letter changes under upper-casing.
  std::u16string wide = utf16_of(tag);
  if (!wide.empty() && tool::to_upper(char32_t(wide[0])) != char32_t(wide[0])) {
    tag_node = symbol_literal(tag);
  } else {
    size_t dot = tag.find('.');
    tag_node = variable_node(tag.substr(0, dot));
    while (dot != std::string::npos) {
      size_t next = tag.find('.', dot + 1);
      tag_node = new expr::property(this, tag_node, symbol_literal(tag.substr(dot + 1, next - dot - 1)));
      dot = next;
    }
  }

  tool::handle<expr::list> attrs = new expr::list(this, expr::lk_object);
  tool::handle<expr::list> states = new expr::list(this, expr::lk_object);
  std::u16string classes;
  auto add_attr = [&](const std::string& name, node_ref v) {
    attrs->add(this, new expr::pair(this, symbol_literal(name), v));
  };
  auto text_value = [&](const std::u16string& s) -> node_ref {
    return new expr::literal(this, tool::value(tool::wchars(s.data(), s.size())));
  };
  auto braced_value = [&]() {
    node_ref e;
    value_expression(e);
    take_token('}');
    return e;
  };
  bool has_children = false;
  std::u16string lead_text;
  for (;;) {
    int t = read_token(true);
    if (t == '/') {
      take_token('>');
      break;
    }
    if (t == '>' || t == tk_ge) {
      if (t == tk_ge) lead_text = u"=";
      has_children = true;
      break;
    }
    if (t == tk_symbol && current_char == '#') {
      add_attr("id", text_value(utf16_of(ident)));
    } else if (t == '(') {
      take_token(tk_symbol, true);
      std::string name = ident;
      take_token(')');
      add_attr("name", text_value(utf16_of(name)));
    } else if (t == '|') {
      take_token(tk_symbol, true);
      add_attr("type", text_value(utf16_of(ident)));
    } else if (t == '.') {
      take_token(tk_symbol, true);
      if (!classes.empty()) classes += u' ';
      classes += utf16_of(ident);
    } else if (t == '{') {
      attrs->add(this, new expr::rest(this, braced_value()));
    } else if (t == ':') {
      take_token(tk_symbol, true);
      std::string name = ident;
      int n = read_token(true);
      node_ref v;
      if (n != '=') {
        push_token(n);
        v = text_value(u"");
      } else {
        n = read_token();
        if (n == tk_string) {
          v = text_value(text);
        } else if (n == '{') {
          v = braced_value();
        } else if (n == tk_integer || n == tk_float || n == tk_length || n == tk_angle ||
                   n == tk_duration) {
          v = new expr::literal(this, token_value);
        } else if (n == tk_symbol) {
          v = symbol_literal(ident);
        } else {
          syntax_error("bad state value");
        }
      }
      states->add(this, new expr::pair(this, symbol_literal(name), v));
    } else if (t == tk_symbol && ident == "@") {
      // The binding: an arrow function of "@" that assigns it to each lvalue listed.
      take_token('{');
      int line = token_line, col = token_column;
      tool::handle<expr::list> params = new expr::list(this, expr::lk_values);
      params->add(this, new expr::gvar(this, "@", expr::gv_plain));
      size_t from = code_size();
      std::string saved = class_path;
      class_path = qualified_name(anonymous_name(line, col));
      list_callback = [this](node_ref& item) {
        if (item->is_lvalue() && !item->is_assignment())
          item = new expr::assignment(this, item, local_variable_node("@"));
      };
      compile_function_body(class_path, fk_arrow, params.ptr(), false, 0);
      class_path = saved;
      take_token('}');
      states->add(this, new expr::pair(this, symbol_literal("@"), capture_code(from)));
    } else if (t == tk_symbol) {
      std::string name = ident;
      int n = read_token(true);
      if (n != '=') {
        push_token(n);
        add_attr(name, text_value(u""));
        continue;
      }
      n = read_token();
      if (n == tk_string) {
        add_attr(name, text_value(text));
      } else if (n == '{') {
        node_ref v = braced_value();
        if (name == "src" || name == "href")
          v = new expr::call_method(this, v, symbol_literal("toUrlString"));
        add_attr(name, v);
      } else {
        expect_either(n, tk_string, '{');
      }
    } else {
      expect(t, tk_symbol);
    }
  }
  if (!classes.empty()) add_attr("class", text_value(classes));

  tool::handle<markup_children> children = new markup_children(this);
  if (has_children) {
    for (;;) {
      scan_markup_text();
      std::u16string piece = lead_text + text;
      lead_text.clear();
      if (!is_white(piece)) children->add(this, text_value(piece), false);
      int c = next_char();
      if (c == '{') {
        node_ref e;
        value_expression(e);
        take_token('}');
        children->add(this, e, true);
        continue;
      }
      int n = next_char();
      if (n == '/') {
        std::string closing = tag_name();
        if (closing != tag)
          syntax_error("tag <%s> is not closed, </%s> was seen instead", tag.c_str(), closing.c_str());
        take_token('>');
        break;
      }
      push_char(n);
      node_ref child;
      markup_literal(child);
      children->add(this, child, false);
    }
  }

  tool::handle<expr::list> element = new expr::list(this, expr::lk_array);
  element->tag = tag_node;
  element->assignable = false;
  element->add(this, attrs->items.empty() ? node_ref(new expr::literal_code(this, op_NULL))
                                          : node_ref(attrs.ptr()));
  element->add(this, children->items.empty() ? node_ref(new expr::literal_code(this, op_NULL))
                                             : node_ref(children.ptr()));
  if (!states->items.empty()) element->add(this, states.ptr());
  slot = element.ptr();
}

}  // namespace vks
