// Helpers for the selector tests: reading selector text into compound chains, an outline of a
// chain, and small element trees written as "div.menu#m(li(a) li)".
#pragma once

#include <string>
#include <vector>

#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "tool/utf8.h"

namespace selector_test {

inline std::string utf8(tool::wchars w) {
  tool::string s = tool::to_utf8(w);
  return std::string(s.c_str(), s.length());
}
inline tool::wstring wide(const std::string& s) { return tool::from_utf8(tool::chars(s.data(), s.size())); }

// The selectors of a list; `ok` receives parse_selector_list's answer. A null bag reads as a query.
inline std::vector<tool::handle<html::style_def>> parse_list(const std::string& text, bool& ok,
                                                              html::style_bag* bag) {
  tool::wstring w = wide(text);
  html::css_parser p(w.view(), tool::string("http://site/s.css"), 1);
  tool::array<tool::handle<html::style_def>> list;
  ok = p.parse_selector_list(bag, list);
  return std::vector<tool::handle<html::style_def>>(list.begin(), list.end());
}

// The one selector of `text` (followed by " {}" so that the list ends), or null when it fails.
inline tool::handle<html::style_def> parse_one(const std::string& text, bool for_bag = true) {
  tool::handle<html::style_bag> bag(new html::style_bag());
  bool ok = false;
  auto list = parse_list(text + " {}", ok, for_bag ? bag.ptr() : nullptr);
  return ok && list.size() == 1 ? list[0] : tool::handle<html::style_def>();
}

inline std::string hex(uint64_t v) {
  char buf[24];
  snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
  return buf;
}

// One compound: tag, #id, [attr op value], :s<state hex>, :n(a,b), :nl(a,b), :oc, :ot, :c1(tag),
// :c(tag), :ba, :lang(), :theme(), ::<pseudo hex>, :not(...) newest first, then ">" per depth and
// "+" for the sibling flag.
inline std::string outline_compound(const html::style_def* d) {
  std::string s;
  if (d->tag == -1) s += "*";
  else if (d->tag) s += html::tag::name_of(d->tag).c_str();
  if (!d->id.is_empty()) s += "#" + utf8(d->id.view());
  for (const html::attr_condition& c : d->conditions) {
    s += "[" + std::string(html::attribute_id_to_name(c.attr_id).c_str());
    if (c.op) s += char(c.op) + utf8(c.value.view());
    s += "]";
  }
  if (d->states) s += ":s" + hex(d->states);
  if (d->nth_child[0] || d->nth_child[1])
    s += ":n(" + std::to_string(d->nth_child[0]) + "," + std::to_string(d->nth_child[1]) + ")";
  if (d->nth_last_child[0] || d->nth_last_child[1])
    s += ":nl(" + std::to_string(d->nth_last_child[0]) + "," + std::to_string(d->nth_last_child[1]) + ")";
  if (d->only_child) s += ":oc";
  if (d->only_of_type) s += ":ot";
  if (d->only_child_tag) s += ":c1(" + std::string(html::tag::name_of(d->only_child_tag).c_str()) + ")";
  if (d->has_child_tag) s += ":c(" + std::string(html::tag::name_of(d->has_child_tag).c_str()) + ")";
  if (d->has_bound_attributes) s += ":ba";
  if (!d->lang.is_empty()) s += ":lang(" + utf8(d->lang.view()) + ")";
  if (!d->theme.is_empty()) s += ":theme(" + utf8(d->theme.view()) + ")";
  if (d->pseudo_element != html::pseudo_none) s += "::" + hex(d->pseudo_element);
  for (const html::style_def* n = d->not_list; n; n = n->left) s += ":not(" + outline_compound(n) + ")";
  s += std::string(size_t(d->child_depth), '>');
  if (d->sibling) s += "+";
  return s;
}

// The chain left to right, compounds separated by a blank.
inline std::string outline(const html::style_def* rule) {
  if (!rule) return "FAIL";
  std::string s;
  for (const html::style_def* d = rule; d; d = d->left) s = outline_compound(d) + (s.empty() ? "" : " " + s);
  return s;
}

// ---- Trees: tag, then ".class" and "#id" parts, then "(children separated by blanks)"; a child
// 'in quotes' is a text node.
struct tree_reader {
  const char* p;

  static bool name_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }
  std::string name() {
    std::string s;
    while (name_char(*p)) s += *p++;
    return s;
  }
  tool::handle<html::element> element() {
    std::string tag = name();
    tool::handle<html::element> e(new html::element(uint32_t(html::tag::id_of(tool::chars(tag.c_str()), true))));
    std::string classes;
    while (*p == '.' || *p == '#') {
      char kind = *p++;
      std::string n = name();
      if (kind == '#') {
        e->attributes.set(html::attribute_names::a_id, wide(n));
      } else {
        classes += (classes.empty() ? "" : " ") + n;
      }
    }
    if (!classes.empty()) {
      e->attributes.set(html::attribute_names::a_class, wide(classes));
      e->attributes.split_classes(wide(classes));
    }
    if (*p == '(') {
      ++p;
      while (*p && *p != ')') {
        if (*p == ' ') {
          ++p;
          continue;
        }
        if (*p == '\'') {
          std::string t;
          for (++p; *p && *p != '\''; ++p) t += *p;
          if (*p) ++p;
          tool::wstring w = wide(t);
          e->append(tool::handle<html::node>(new html::text(w.view())), nullptr);
          continue;
        }
        e->append(element(), nullptr);
      }
      if (*p == ')') ++p;
    }
    return e;
  }
};

inline tool::handle<html::element> tree(const char* text) { return tree_reader{text}.element(); }

// Elements of the tree in document order.
inline void collect(html::element* e, std::vector<html::element*>& out) {
  out.push_back(e);
  for (int i = 0; i < e->child_count(); ++i)
    if (e->child(i)->is_element()) collect(static_cast<html::element*>(e->child(i)), out);
}

}  // namespace selector_test
