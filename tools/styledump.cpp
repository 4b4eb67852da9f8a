// styledump PAGE.htm [--props LIST] [--media NAME=VALUE]... [--print] [--ux] [--update]: parses a page
// with its STYLE, LINK and style-set sheets (file: and velkin: URLs through the tool's own
// loader), styles every element and prints one line per element in document order: the depth as
// indent, the element's debug name, then "name: value" for each listed property in the text form
// of the property's value. Diagnostics printed while loading come first, each as "! text".
//
// A page may carry its default arguments in a leading comment "<!-- styledump: ARGS -->"; the
// command line adds to them. The view has the media variables of a window of 800 × 600 pixels at
// 96 ppi ("screen", or "print" with --print); --media sets a view variable that media conditions
// read (true, false, an integer or a text) over them. Elements with a "runtime-style" attribute get each of its
// declarations ("name: value; ...") set as runtime style before styling, and elements with a
// "dump-state" attribute the states it names ("hover focus"). Elements whose style asks for
// generated boxes (::before and the like) get them, printed below the element in layout order.
// --update writes the output to PAGE's golden file (the page's name with ".out") instead of
// printing it.
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "gool/process_services.h"
#include "html/css/color_names.h"
#include "html/css/css_content.h"
#include "html/css/element_state.h"
#include "html/css/style_def.h"
#include "html/css/style_script.h"
#include "html/css/keyword_table.h"
#include "html/css/master_style.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "tool/color_word.h"
#include "tool/utf8.h"
#include "tools/page_loader.h"
#include "tools/page_media.h"

namespace {

// The window the computed styles are taken for: styles are not laid out, so one size serves.
constexpr int window_width = 800, window_height = 600;

std::string narrow(tool::wchars w) {
  tool::string s = tool::to_utf8(w);
  return std::string(s.c_str(), s.length());
}

// Splits "a b  c" at blanks.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A media variable's value from its text: true, false, a decimal integer, else the text.
tool::value media_value(const std::string& text) {
  if (text == "true" || text == "false") return tool::value(text == "true");
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (!text.empty() && *end == 0 && n >= INT32_MIN && n <= INT32_MAX) return tool::value(int32_t(n));
  return tool::value(tool::wstring(tool::chars(text.data(), text.size())));
}

std::vector<std::string> split_list(const std::string& list) {
  std::vector<std::string> out;
  std::string item;
  for (char c : list + ",") {
    if (c == ',') {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else if (c != ' ') {
      item += c;
    }
  }
  return out;
}

// The name of a special colour word (a system colour or currentcolor), the first in byte order
// of the names that give it; empty when no name does.
std::string special_color_name(uint64_t word) {
  for (size_t i = 0, n = gool::color_name_count(); i < n; ++i) {
    const char* name = gool::color_name_at(i);
    uint64_t named = 0;
    if (gool::color_name_lookup(tool::chars(name, std::strlen(name)), named) && named == word) return name;
  }
  return std::string();
}

// The property's value as text: its getter's value form, "-" when it is not set. Enumeration
// values print their keyword and system colours their name, which the value's own text form
// cannot know.
std::string property_text(const html::style& s, const std::string& name) {
  tool::value v = html::get_property(s, tool::string(tool::chars(name.data(), name.size())));
  if (v.is_undefined()) return "-";
  if (const html::keyword_table* table = html::table_of(v))
    return narrow(html::enum_to_name(v.get_int(), *table));
  if (v.type() == tool::value::t_color && gool::color_word::tag(v.payload()) == 3) {
    std::string named = special_color_name(v.payload());
    if (!named.empty()) return named;
  }
  return narrow(v.to_string().view());
}

// Sets the states named in the element's "dump-state" attribute ("hover focus ..."), as a
// behaviour or the view would; an unknown name is reported and skipped.
void apply_states(html::element* e) {
  tool::wstring text;
  if (!e->attributes.get_to(html::attribute_name_to_id("dump-state"), text)) return;
  for (const std::string& name : words(narrow(text.view()))) {
    uint64_t bit = 0;
    if (html::state_name_to_bit(tool::chars(name.data(), name.size()), bit))
      e->state = html::element_state::set(e->state, bit);
    else
      std::fprintf(stderr, "styledump: unknown state %s\n", name.c_str());
  }
}

// Sets each "name: value" of the element's "runtime-style" attribute as its runtime style.
void apply_runtime_styles(html::element* e) {
  tool::wstring text;
  if (!e->attributes.get_to(html::attribute_name_to_id("runtime-style"), text)) return;
  std::string all = narrow(text.view());
  size_t start = 0;
  while (start < all.size()) {
    size_t semi = all.find(';', start);
    std::string decl = all.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    start = semi == std::string::npos ? all.size() : semi + 1;
    size_t colon = decl.find(':');
    if (colon == std::string::npos) continue;
    auto trim = [](std::string s) {
      size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    std::string name = trim(decl.substr(0, colon)), value = trim(decl.substr(colon + 1));
    int32_t id = html::css_property_id(name.c_str());
    if (id <= 0) continue;
    tool::wstring w(tool::chars(value.data(), value.size()));
    e->set_runtime_style_text(id, w.view());
  }
}

// The generated box of a pseudo-element flag, made when the element's style asks for it: the
// tool stands in for the view's style-change processing, which keeps these boxes up to date.
html::element* generated_box(html::element* owner, uint32_t flag) {
  int tag = html::generated_tag_of_pseudo(flag);
  tool::handle<html::element>* slot = owner->css_content()->slot_of_tag(tag);
  if (!*slot) {
    *slot = tool::handle<html::element>(new html::element(tag));
    (*slot)->set_parent(owner);
    (*slot)->set_owner(owner);
  }
  return slot->ptr();
}

// Prints the element and everything below it in layout order: its ::marker and ::before boxes,
// its child elements, its ::after and ::shade boxes.
void dump(html::element* e, int depth, const std::vector<std::string>& props, html::view* v, html::document* d,
          std::string& out) {
  struct item {
    html::element* e;
    int depth;
  };
  std::vector<item> work{{e, depth}};
  while (!work.empty()) {
    item it = work.back();
    work.pop_back();
    const html::style& s = *it.e->style(v, d, 1);
    std::string line(size_t(it.depth) * 2, ' ');
    line += it.e->debug_name().c_str();
    const char* sep = "  ";
    for (const std::string& p : props) {
      line += sep + p + ": " + property_text(s, p);
      sep = "; ";
    }
    out += line + "\n";
    // Generated boxes have none of their own.
    bool is_generated = it.e->tag_id() >= html::tag::t_before && it.e->tag_id() <= html::tag::t_shade;
    uint32_t flags = is_generated ? 0 : uint32_t(s.pseudo_flags);
    auto push_box = [&](uint32_t flag) {
      if (flags & flag) work.push_back({generated_box(it.e, flag), it.depth + 1});
    };
    push_box(html::pseudo_shade);
    push_box(html::pseudo_after);
    for (int i = it.e->child_count(); i-- > 0;)
      if (html::node* c = it.e->child(i); c && c->is_element()) work.push_back({static_cast<html::element*>(c), it.depth + 1});
    push_box(html::pseudo_before);
    push_box(html::pseudo_marker);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string page_path;
  for (const std::string& a : args)
    if (a.rfind("--", 0) != 0 && page_path.empty()) page_path = a;
  std::string page;
  if (page_path.empty()) {
    std::fprintf(stderr, "usage: styledump PAGE.htm [--props LIST] [--media NAME=VALUE]... [--print] [--ux] [--update]\n");
    return 2;
  }
  if (!page_loader::read_file(page_path, page)) {
    std::fprintf(stderr, "styledump: cannot read %s\n", page_path.c_str());
    return 1;
  }
  std::vector<std::string> all = page_loader::page_arguments(page, "styledump");
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::string> props;
  std::vector<std::string> media;
  bool ux = false, update = false, print = false;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "--props" && i + 1 < all.size()) {
      std::vector<std::string> more = split_list(all[++i]);
      props.insert(props.end(), more.begin(), more.end());
    } else if (all[i] == "--media" && i + 1 < all.size()) {
      media.push_back(all[++i]);
    } else if (all[i] == "--ux") {
      ux = true;
    } else if (all[i] == "--print") {
      print = true;
    } else if (all[i] == "--update") {
      update = true;
    } else if (all[i].rfind("--", 0) == 0) {
      std::fprintf(stderr, "styledump: unknown option %s\n", all[i].c_str());
      return 2;
    }
  }
  if (ux) gool::set_theming_flag(false);

  tool::handle<page_loader::page_view> view(new page_loader::page_view());
  page_media::set_window_media(view, window_width, window_height, 96,
                               print ? page_media::media_type::print : page_media::media_type::screen);
  for (const std::string& m : media) {
    size_t eq = m.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "styledump: --media needs NAME=VALUE, not %s\n", m.c_str());
      return 2;
    }
    view->variables[tool::string(tool::chars(m.data(), eq))] = media_value(m.substr(eq + 1));
  }
  std::string out;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();  // its sheets' messages go to this view too
    page_loader::loaded_page loaded = page_loader::parse_page(view, page_path, page);
    html::document* doc = loaded.doc;
    std::vector<html::element*> stack{doc};
    while (!stack.empty()) {
      html::element* e = stack.back();
      stack.pop_back();
      apply_states(e);
      apply_runtime_styles(e);
      for (int i = 0; i < e->child_count(); ++i)
        if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
    }
    doc->style_descendants(view);
    std::string tree;
    dump(doc, 0, props, view, doc, tree);
    out += page_loader::messages_text(view, loaded.url);
    out += tree;
    doc->unbind(view);
  }
  return page_loader::emit_dump(out, page_path, update, "styledump");
}
