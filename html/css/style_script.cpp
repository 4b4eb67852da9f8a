// Style-script run-time objects: the state-name table, the element environment and its proxies,
// and the guarded run of a conduit for an element.
#include "html/css/style_script.h"


#include "html/css/eval/errors.h"
#include "html/css/eval/vm.h"
#include "html/css/length_from_text.h"
#include "html/css/length_value.h"
#include "html/css/pixels.h"
#include "html/css/style_bag.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/hash_table.h"
#include "tool/mul_div.h"

namespace html {

bool state_name_to_bit(tool::chars name, uint64_t& out) {
  struct row {
    const char* name;
    unsigned bit;
  };
  static const row rows[] = {
      {"link", 0}, {"hover", 1}, {"active", 2}, {"focus", 3}, {"visited", 4}, {"current", 5}, {"checked", 6},
      {"disabled", 7}, {"read-only", 8}, {"expanded", 9}, {"collapsed", 10}, {"incomplete", 11},
      {"animating", 12}, {"focusable", 13}, {"anchor", 14}, {"synthetic", 15}, {"owns-popup", 16},
      {"tab-focus", 17}, {"empty", 18}, {"busy", 19}, {"drag-over", 20}, {"drop-target", 21}, {"moving", 22},
      {"copying", 23}, {"drag-source", 24}, {"drop-marker", 25}, {"popup", 27}, {"ltr", 28}, {"rtl", 29},
      {"ready", 30}, {"unchecked", 31}, {"invalid", 32}, {"selected", 35}, {"owns-focus", 56},
      {"content-non-editable", 57}, {"content-editable", 58}, {"node", 59}, {"has-children", 61},
      {"has-child", 62},
  };
  static const tool::hash_table<tool::string, uint64_t>* table = [] {
    auto* t = new tool::hash_table<tool::string, uint64_t>(32);
    for (const row& r : rows) (*t)[tool::string(r.name)] = uint64_t(1) << r.bit;
    return t;
  }();
  const uint64_t* bit = table->find(name);
  if (!bit) return false;
  out = *bit;
  return true;
}

namespace csss {

namespace {

thread_local int nested_runs = 0;

html::element* element_child(html::element* e, int n) {
  int seen = 0;
  for (int i = 0, count = e->child_count(); i < count; ++i) {
    html::node* c = e->child(i);
    if (c && c->is_element() && ++seen == n) return static_cast<html::element*>(c);
  }
  return nullptr;
}

int element_child_count(html::element* e) {
  int seen = 0;
  for (int i = 0, count = e->child_count(); i < count; ++i)
    if (html::node* c = e->child(i); c && c->is_element()) ++seen;
  return seen;
}

// The element sibling `step` places away (+1 next, -1 previous), or null.
html::element* element_sibling(html::element* e, int step) {
  html::element* p = e->parent();
  if (!p) return nullptr;
  int at = -1;
  for (int i = 0, count = p->child_count(); i < count; ++i)
    if (p->child(i) == e) at = i;
  if (at < 0) return nullptr;
  for (int i = at + step; i >= 0 && i < p->child_count(); i += step)
    if (html::node* c = p->child(i); c && c->is_element()) return static_cast<html::element*>(c);
  return nullptr;
}

bool read_state(html::element* e, uint64_t word, tool::wchars name, tool::value& out) {
  tool::string n(name);
  if (n == tool::string("index")) {
    html::element* p = e->parent();
    int index = 0;
    if (p)
      for (int i = 0, count = p->child_count(); i < count; ++i) {
        html::node* c = p->child(i);
        if (c && c->is_element()) ++index;
        if (c == e) break;
      }
    out = tool::value(index);
    return true;
  }
  uint64_t bit = 0;
  if (!state_name_to_bit(n.view(), bit)) return false;
  out = tool::value((word & bit & readable_states) != 0);
  return true;
}

tool::value proxy(calc_env* env, html::element* e) {
  if (!e) return tool::value();
  return tool::value::make_dom_node(static_cast<tool::resource*>(new element_1(env, e)));
}

}  // namespace

tool::value typed_attribute_value(tool::wchars text) {
  tool::value l = length_from_text(text.trim());
  if (!l.is_undefined()) return l;
  return tool::value::parse_auto(text);
}

calc_env::calc_env(html::view* v, html::element* e, bool h, html::pixels* ctx)
    : view(v), elem(e), horizontal(h), context(ctx) {}

calc_env::~calc_env() = default;

bool calc_env::get_var(tool::wchars name, tool::value& out) {
  html::document* d = elem ? elem->document() : nullptr;
  if (!running || !d) return false;
  out = d->styles->get_const(name);
  if (!out.is_undefined()) return true;
  return d->constant(tool::string(name).view(), out);
}

bool calc_env::get_attr(tool::wchars name, tool::value& out) {
  if (!running || !elem) return false;
  tool::wstring text;
  if (elem->attributes.get_to(attribute_name_to_id(tool::string(name).view()), text))
    out = typed_attribute_value(text.view());
  return true;
}

bool calc_env::get_state(tool::wchars name, tool::value& out) {
  if (!running || !elem) return false;
  return read_state(elem, elem->state, name, out);
}

bool calc_env::call(tool::wchars name, int argc, const tool::value* argv, tool::value& out) {
  if (!running || !elem) return false;
  tool::string n(name);
  if (n == tool::string("child")) {
    int index = argc > 0 ? (argv[0].is_enum() ? int(argv[0].units()) : argv[0].get_int()) : 0;
    out = index >= 1 ? proxy(this, element_child(elem, index)) : tool::value();
    return true;
  }
  if (n == tool::string("parent")) {
    out = proxy(this, elem->parent());
    return true;
  }
  if (n == tool::string("next")) {
    out = proxy(this, element_sibling(elem, 1));
    return true;
  }
  if (n == tool::string("previous") || n == tool::string("prev")) {
    out = proxy(this, element_sibling(elem, -1));
    return true;
  }
  if (n == tool::string("children")) {
    out = tool::value(element_child_count(elem));
    return true;
  }
  // Other calls go to the view's function handler, the name cut to 63 characters.
  tool::wchars cut = name.length > 63 ? tool::wchars(name.start, 63) : name;
  return view && view->call_function(cut, argc, argv, out);
}

bool calc_env::to_pixels(const tool::value& v, int& out) {
  if (!running || !context || !v.is_length()) return false;
  length_value l;
  if (!l.evaluate(v, 1)) return false;
  context->length = l;
  out = tool::round_i32(horizontal ? context->width_pixels() : context->height_pixels());
  return true;
}

element_1::element_1(calc_env* e, html::element* el) : env(e), elem(el) {}

bool element_1::get_attr(tool::wchars name, tool::value& out) {
  if (!elem) return false;
  tool::wstring text;
  if (elem->attributes.get_to(attribute_name_to_id(tool::string(name).view()), text)) out = tool::value(text);
  return true;
}

bool element_1::get_state(tool::wchars name, tool::value& out) {
  if (!elem || !env || !env->running) return false;  // a proxy outliving its run reads nothing
  uint64_t word = 0;
  elem->state_bits(word, false);
  return read_state(elem, word, name, out);
}

bool element_1::native_element(tool::resource*& out) {
  out = elem.ptr();
  return bool(elem);
}

tool::value run_css_script(html::element* e, tool::eval::conduit* c, bool horizontal, html::pixels* context) {
  html::document* d = e ? e->document() : nullptr;
  html::view* v = d ? d->view() : nullptr;
  if (!v || !c || nested_runs >= max_nested_runs) return tool::value();
  if (!d->add_conduit_binding(e, c)) return tool::value();
  struct nesting {
    nesting() { ++nested_runs; }
    ~nesting() { --nested_runs; }
  } count;
  tool::handle<calc_env> env(new calc_env(v, e, horizontal, context));
  tool::value result;
  try {
    tool::eval::vm m(c, env, nullptr);
    result = tool::eval::run(m);
  } catch (const tool::eval::expression_error&) {
    result = tool::value();
  }
  int pixels = 0;
  bool is_length = result.is_length() && env->to_pixels(result, pixels);
  env->running = false;
  d->remove_conduit_binding(e, c);
  if (is_length) return tool::value::make_length(tool::round_i32(double(pixels) * 1000.0), length_value::ppx);
  if (result.is_length()) return result;
  return tool::value(result.get_int());
}

}  // namespace csss
}  // namespace html
