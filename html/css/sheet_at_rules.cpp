// The at-rules that act on the document (@import, @include, @font-face, @image-map) and those that
// fill a bag's named tables (@set, @const, @mixin, @keyframes).
#include <cmath>

#include "html/css/css_parser.h"
#include "html/css/eval/conduit.h"
#include "html/css/font_face.h"
#include "html/css/image_map_def.h"
#include "html/css/property_registry.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/dom/parser.h"
#include "html/view/load_directly.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/array_value.h"
#include "tool/url.h"

namespace html {

namespace {

tool::string narrow(tool::wchars w) { return tool::string(w); }

struct open_block {
  explicit open_block(int& n) : n(n) { ++n; }
  ~open_block() { --n; }
  int& n;
};

// The master bag @set looks a parent set up in, once it exists.
master_bag_fn master_hook = nullptr;

}  // namespace

style_bag* hooked_master_style_bag() { return master_hook ? master_hook() : nullptr; }

master_bag_fn set_master_style_bag_hook(master_bag_fn fn) {
  master_bag_fn old = master_hook;
  master_hook = fn;
  return old;
}

// ---- @import

void css_parser::read_import(const tool::string& outer_key, tool::string& key, int32_t& counter) {
  int at_line = line;
  int t = next_token();
  tool::string target;
  bool ok = t == css_string || t == css_url;
  if (ok) target = narrow(token_text());
  tool::wstring media;
  if (ok) {
    tool::wchars m;
    if (!scan_until(u';', m)) ok = false;
    media = tool::wstring(m.trim());
  }
  if (!ok) {
    report_url(2, at_line, "in @import statement at (%s(%d))\n", target.view());
    skip_statement();
  } else {
    parse_import(key, target.view(), media.view());
  }
  // Either way the counter moves on and later rules take the next key.
  key = outer_key + sheet_prefix(counter);
  ++counter;
}

bool css_parser::parse_import(const tool::string& key, tool::chars target, tool::wchars media) {
  int at_line = line;
  tool::string resolved = combine_url(url.view(), target);
  // URLs compared in the one form the resolver gives them.
  bool cycle = resolved == combine_url(url.view(), url.view()) || import_depth + 1 > max_import_depth;
  for (const tool::string& u : import_chain) cycle = cycle || combine_url(u.view(), u.view()) == resolved;
  if (cycle) {
    report_url(2, at_line, "in @import statement at (%s(%d))\n", resolved.view());
    return false;
  }
  if (!doc) return false;
  tool::handle<html::request> rq(new html::request(resolved.view(), DATA_STYLE));
  rq->initiator = doc;
  rq->destination = doc;
  rq->sheet_prefix = key;
  rq->media_text = tool::wstring(media);
  rq->import_depth = import_depth + 1;
  rq->import_chain = import_chain;
  rq->import_chain.push(url);
  // Without a view only the built-in archive serves ("velkin:" sheets).
  if (!load_directly(rq, doc->view(), false)) return false;
  if (!rq->is_done() || rq->succeeded != 1) return false;  // parsed when the document receives it
  tool::wstring text(tool::chars(reinterpret_cast<const char*>(rq->data.head()), rq->data.size()));
  css_parser sub(key, text.view(), doc, resolved, 1);
  sub.import_depth = rq->import_depth;
  sub.import_chain = rq->import_chain;
  sub.open_blocks = open_blocks;
  return sub.parse_sheet(media, false, doc->styles);
}

// ---- @include

void css_parser::parse_include() {
  int at_line = line;
  tool::string type, script;
  bool ok = next_token() == css_string;
  if (ok) type = narrow(token_text());
  if (ok) {
    int t = next_token();
    ok = t == css_string || t == css_url;
    if (ok) script = narrow(token_text());
  }
  while (ok) {
    int t = next_token();
    if (t == u';' || t == css_end) break;
    if (t != css_name) ok = false;
  }
  if (!ok) {
    report_url(2, at_line, "in @include statement at (%s(%d)):\n", script.view());
    skip_statement();
    return;
  }
  tool::string resolved = combine_url(url.view(), script.view());
  // Scripts run with the document's rights: only a sheet of the document's own origin (or a
  // built-in one) may include them.
  tool::url sheet(url.view());
  bool same_origin = sheet.scheme == tool::string("velkin");
  if (doc && !same_origin) {
    const tool::url& d = doc->url_;
    same_origin = sheet.scheme == d.scheme && sheet.host == d.host &&
                  (sheet.port ? sheet.port : sheet.default_port) == (d.port ? d.port : d.default_port);
  }
  if (!same_origin) {
    report_url(2, at_line, "in @include statement at (%s(%d)):\n", resolved.view());
    return;
  }
  if (type.view().match("*/*script") < 0) return;
  if (html::view* v = doc ? doc->view() : nullptr) v->include_script(doc, resolved.view(), type.view());
}

// ---- @font-face

void css_parser::parse_font_face() {
  int at_line = line;
  auto fail = [&]() {
    report(2, at_line, "in @font-face statement at (%s(%d))\n");
    skip_statement();
  };
  if (next_char_token() != u'{') return fail();
  font_face_request face;
  bool have_family = false, have_src = false;
  for (;;) {
    int t = next_char_token();
    if (t == u'}' || t == css_end) break;
    if (t == u';') continue;
    if (t != css_name) return fail();
    tool::string name = narrow(token_text());
    if (next_char_token() != u':') return fail();
    int vt = next_token();
    tool::value v;
    if (!read_value(vt, v)) return fail();
    if (name == tool::string("font-family")) {
      if (vt != css_string) return fail();
      face.family = v.to_string();
      have_family = true;
    } else if (name == tool::string("src")) {
      if (vt == css_url)
        face.source = combine_url(url.view(), narrow(token_text()).view());
      else if (vt == css_string)
        face.source = combine_url(url.view(), narrow(token_text()).view());
      else
        return fail();
      have_src = true;
    } else if (name == tool::string("font-weight")) {
      if (!font_weight_keyword(v, face.weight)) return fail();
    } else if (name == tool::string("font-style")) {
      if (!font_style_from_value(v, face.style)) return fail();
    }
  }
  if (!have_family || !have_src) {
    report(2, at_line, "in @font-face statement, declaration is not complete at (%s(%d))\n");
    return;
  }
  face.sheet_url = url;
  face.line = at_line;
  load_font_face(doc, face);
}

// ---- @image-map

namespace {
// The cells of "items": with commas each group is one cell; without, a list of names is a cell
// each and any other list is one cell ("items: wide 1 1 2 2").
void read_map_items(const tool::array<tool::value>& values, tool::array<tool::value>& out) {
  bool grouped = false, names_only = true;
  for (const tool::value& v : values) {
    if (v.get_array()) grouped = true;
    if (!v.is_string()) names_only = false;
  }
  if (grouped || names_only) {
    for (const tool::value& v : values)
      out.push(v.get_array() ? v : tool::value::make_array(tool::slice<tool::value>(&v, 1)));
    return;
  }
  out.push(tool::value::make_array(tool::slice<tool::value>(values.head(), values.size())));
}
}  // namespace

void css_parser::parse_image_map() {
  int at_line = line;
  auto fail = [&]() {
    report(2, at_line, "in @image-map statement at (%s(%d))\n");
    skip_statement();
  };
  if (next_char_token() != css_name) return fail();
  tool::handle<image_map_def> map(new image_map_def);
  map->name = tool::wstring(token_text());
  if (next_char_token() != u'{') return fail();
  for (;;) {
    int t = next_char_token();
    if (t == u'}' || t == css_end) break;
    if (t == u';') continue;
    if (t != css_name) return fail();
    tool::string name = narrow(token_text());
    if (next_char_token() != u':') return fail();
    tool::array<tool::value> values;
    bool important = false;
    if (!parse_value_list(values, important)) continue;  // ignored
    if (name == tool::string("src")) {
      for (const tool::value& item : values) {
        tool::value one = item;
        tool::array_value* items = one.get_array();
        if (items && items->items.size() == 1) {
          one = tool::value(items->items[0]);
          items = one.get_array();
        }
        image_map_def::source s;
        if (one.is_string() && one.units() == tool::value::string_url) {
          s.url = combine_url(url.view(), narrow(one.get_chars()).view());
        } else if (items && items->items.size() == 2) {
          tool::value a = items->items[0], b = items->items[1];
          if (b.is_string() && b.units() == tool::value::string_url) std::swap(a, b);
          if (!a.is_string() || a.units() != tool::value::string_url || !b.is_int()) return fail();
          s.url = combine_url(url.view(), narrow(a.get_chars()).view());
          s.resolution = b.get_int();
        } else {
          return fail();
        }
        map->sources.push(s);
      }
    } else if (name == tool::string("cells")) {
      if (values.size() != 2 || !values[0].is_int() || !values[1].is_int()) return fail();
      map->columns = values[0].get_int();
      map->rows = values[1].get_int();
    } else if (name == tool::string("items")) {
      read_map_items(values, map->items);
    }
  }
  if (map->name.is_empty() || map->sources.size() == 0) {
    report(2, at_line, "in @image-map statement, declaration is not complete at (%s(%d))\n");
    return;
  }
  if (!doc || !doc->define_image_map(map->name.view(), map))
    report(1, at_line, "in @image-map statement, failed to parse items at (%s(%d))\n");
}

// ---- @set

void css_parser::parse_set(style_bag* into) {
  int at_line = line;
  if (open_blocks >= max_open_blocks) {
    report(2, at_line, "in @set statement at (%s(%d))\n");
    skip_block(0);
    return;
  }
  open_block guard(open_blocks);
  tool::string name, parent;
  bool ok = next_char_token() == css_name;
  if (ok) name = narrow(token_text());
  int t = ok ? next_char_token() : 0;
  if (ok && t == css_error && token_start < end && *token_start == u'<') {
    ok = next_char_token() == css_name;
    if (ok) parent = narrow(token_text());
    t = ok ? next_char_token() : 0;
  }
  if (!ok || t != u'{') {
    report(2, at_line, "in @set statement at (%s(%d))\n");
    if (ok && t == u'}') give_back();
    skip_block(t == u'{' ? 1 : 0);
    return;
  }
  tool::handle<style_bag> set(new style_bag(into));
  if (!parent.is_empty()) {
    style_bag* found = into->style_set(parent.view());
    style_bag* master = master_hook ? master_hook() : nullptr;
    if (!found && master && master != into) found = master->style_set(parent.view());
    if (found)
      set->copy_from(*found);
    else
      report(2, at_line, "in @set statement, parent set %s not found at (%s(%d)) \n", parent.c_str());
  }
  style_bag* saved = bag;
  bag = set;
  tool::string key = order_key;
  int32_t counter = 65;
  const char16_t* before_end = end;
  (void)before_end;
  parse_rules(order_key, key, counter, set, true);
  bag = saved;
  // The loop stops at the "}" or the end: a set whose text ended first is not stored.
  if (token_start >= end || *token_start != u'}') return;
  set->sort_rules();
  into->sets[name] = set;
}

// ---- @const

void css_parser::parse_const(style_bag* into) {
  for (;;) {
    int t = next_char_token();
    int at_line = line;
    if (t == u';' || t == css_end) return;
    if (t == u',') continue;
    bool ok = t == css_name;
    tool::wstring name;
    if (ok) name = tool::wstring(token_text());
    ok = ok && next_char_token() == u':';
    tool::array<tool::value> values;
    bool important = false;
    bool read = ok && parse_value_list(values, important, into);
    if (!read) {
      report(1, at_line, "wrong @const declaration at (%s(%d))\n");
      if (!ok) skip_statement();  // a failed value list skipped its own text
      return;
    }
    tool::value v = values.size() == 1 ? values[0]
                                       : tool::value::make_array(tool::slice<tool::value>(values.head(), values.size()));
    if (into->const_index(name.view(), false) < 0) into->set_const(name.view(), v, order_key);
    return;  // the value list ran to the ";" (commas group its items)
  }
}

// ---- @mixin

void css_parser::parse_mixin(style_bag* into) {
  int at_line = line;
  auto fail = [&](const char* why) {
    report(1, at_line, "wrong @mixin declaration: %s at (%s(%d))\n", why);
    skip_statement();
  };
  if (next_char_token() != css_name) return fail("name expected");
  tool::handle<mixin> m(new mixin);
  tool::wstring name(token_text());
  int t = next_char_token();
  if (t == u'(') {
    for (;;) {
      t = next_char_token();
      if (t == u')') break;
      if (t == u',') return fail("'{' expected");
      if (t != css_name) return fail("name expected");
      m->params.push(tool::wstring(token_text()));
    }
    t = next_char_token();
  }
  if (t != u'{') return fail("'{' expected");
  for (;;) {
    t = next_char_token();
    if (t == u'}') break;
    if (t == css_end) return;
    if (t == u';') continue;
    if (t == css_at_name) {
      tool::wstring other(token_text());
      bool fits = use_mixin(other.view(), m->declarations.size(),
                            [&](const tool::string& prop, const tool::array<tool::value>& values) {
                              m->declarations.push(mixin::declaration{prop, values});
                            },
                            true);
      if (!fits) return fail("too many declarations");
      continue;
    }
    if (t != css_name) return fail("name expected");
    tool::string prop = narrow(token_text());
    if (next_char_token() != u':') return fail("':' expected");
    tool::array<tool::value> values;
    bool important = false;
    if (!parse_value_list(values, important)) {  // the reader already skipped the declaration
      report(1, at_line, "wrong @mixin declaration: %s at (%s(%d))\n", "mixin property value");
      return;
    }
    if (m->declarations.size() >= max_mixin_declarations) return fail("too many declarations");
    m->declarations.push(mixin::declaration{prop, values});
  }
  if (condition && !condition->last_result) return;
  if (into->mixin_index(name.view(), false) >= 0) return;
  into->mixins.value_at(into->mixin_index(name.view(), true)) = m;
}

// ---- @keyframes

void css_parser::parse_keyframes(style_bag* into) {
  int at_line = line;
  auto fail = [&](const char* why) {
    report(1, line, "keyframes: %s at (%s(%d))\n", why);
    skip_statement();
  };
  if (next_char_token() != css_name) return fail("name expected");
  tool::handle<keyframes> k(new keyframes(tool::wstring(token_text())));
  if (next_char_token() != u'{') return fail("'{' expected");
  int errors = 0;
  // An error inside a frame drops the whole at-rule: what is left of it is skipped to its own
  // "}", so that the rules after it are still read.
  auto drop = [&](const char* why) {
    report(1, line, "keyframes: %s at (%s(%d))\n", why);
    skip_block(skip_statement() == u'}' ? 1 : 2);
  };
  for (;;) {
    int t = next_token();
    if (t == u'}') break;
    if (t == css_end) return;
    keyframes::frame f;
    tool::wchars text = token_text();
    if (t == css_dimension && text.length > 1 && text[text.length - 1] == u'%') {
      double p = std::strtod(narrow(text.sub(0, text.length - 1)).c_str(), nullptr) / 100;
      f.position = float(p < 0 ? 0 : p > 1 ? 1 : p);
    } else if (t == css_name && text == tool::wchars(u"from")) {
      f.position = 0;
    } else if (t == css_name && text == tool::wchars(u"to")) {
      f.position = 1;
    } else {
      report(1, line, "keyframes: unrecognized position value at (%s(%d))\n");
      f.position = 1;
      ++errors;
    }
    if (next_char_token() != u'{') {
      report(1, line, "keyframes: expecting '{' at (%s(%d))\n");
      // A "}" in place of the "{" closes the at-rule; else the rest of it is skipped, frames too.
      if (!(token_start < cur && *token_start == u'}')) skip_block(1);
      return;
    }
    for (;;) {
      int d = next_char_token();
      if (d == u'}') break;
      if (d == u';') continue;
      if (d != css_name) return drop("name expected");
      tool::string prop = narrow(token_text());
      int32_t id = css_property_id(prop.c_str());
      if (id < 0 || id >= int32_t(registered_property_count)) return drop("unknown property");
      if (next_char_token() != u':') return drop("':' expected");
      tool::array<tool::value> values;
      bool important = false;
      if (!parse_value_list(values, important)) {  // the reader already skipped the declaration
        report(1, line, "keyframes: %s at (%s(%d))\n", "property value");
        skip_block(2);
        return;
      }
      f.declarations.push(keyframes::declaration{id, values});
    }
    k->frames.push(f);
  }
  (void)at_line;
  if (errors) return;
  into->keyframes_table.value_at(into->keyframes_index(k->name.view(), true)) = k;
}

}  // namespace html
