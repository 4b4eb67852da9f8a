// Fuzz target: restyling after attribute changes. The bytes describe a page, a sheet and a list
// of attribute changes; the page is parsed and styled, each change runs through set_attribute,
// remove_attribute or assign_attributes (with or without the view) followed by the update pass.
// At the end every element's style must equal the style of the same element in a fresh parse
// of the serialized document: no change a rule depends on may be left unrestyled.
//
// The sheet uses attribute, class, id and type selectors with descendant and child combinators
// and at most one "+" per selector (the change chain restyles one following sibling). The bytes
// are read as: element count, then per element (parent, tag, attribute count, attributes), rule
// count, then per rule (compound count, combinators, compounds, declaration), change count, then
// per change (kind, element, attribute, value, view). A missing byte reads as 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "html/css/style.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/ostream.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace {

class reader {
 public:
  reader(const uint8_t* d, size_t n) : data(d), size(n) {}
  unsigned next() { return at < size ? data[at++] : 0; }
  unsigned below(unsigned n) { return next() % n; }

 private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

const char* const tags[] = {"div", "span", "section", "em"};
const char* const names[] = {"class", "id", "title", "lang", "href", "disabled", "data-k", "dir"};
const char* const values[] = {"", "a", "b", "a b", "c", "false"};
constexpr unsigned max_elements = 24;

struct node {
  unsigned parent;  // index of an earlier node; the first node's is ignored
  unsigned tag;
  std::vector<std::pair<unsigned, unsigned>> attributes;  // (name, value)
};

std::string quoted(const char* v) { return std::string("\"") + v + "\""; }

// One compound: an optional type and up to two class, id or attribute tests (never empty).
std::string compound(reader& r) {
  std::string out;
  unsigned shape = r.next();
  if (shape & 1) out += tags[(shape >> 1) % 4];
  for (unsigned k = 0, n = (shape >> 3) % 3; k < n; ++k) {
    unsigned kind = r.below(5), name = r.below(8), value = r.below(6);
    switch (kind) {
      case 0: out += std::string(".") + (value % 2 ? "a" : "b"); break;
      case 1: out += std::string("#") + (value % 2 ? "a" : "b"); break;
      case 2: out += std::string("[") + names[name] + "]"; break;
      case 3: out += std::string("[") + names[name] + "=" + quoted(values[value]) + "]"; break;
      default: out += std::string("[") + names[name] + "~=" + quoted(values[value]) + "]"; break;
    }
  }
  return out.empty() ? std::string("*") : out;
}

std::string make_sheet(reader& r) {
  std::string sheet;
  for (unsigned k = 0, rules = r.below(10); k < rules; ++k) {
    unsigned compounds = 1 + r.below(3);
    bool plus_used = false;
    std::string selector = compound(r);
    for (unsigned c = 1; c < compounds; ++c) {
      unsigned comb = r.below(3);
      if (comb == 2 && plus_used) comb = 0;
      plus_used = plus_used || comb == 2;
      selector += comb == 0 ? " " : comb == 1 ? " > " : " + ";
      selector += compound(r);
    }
    unsigned decl = r.next();
    char buf[96];
    snprintf(buf, sizeof buf, " { color: #%02x%02x%02x; margin-left: %upx; font-weight: %u }\n", k * 20, decl,
             255 - k * 20, decl % 7, 100 + 100 * (decl % 9));
    sheet += selector + buf;
  }
  return sheet;
}

void emit(const std::vector<node>& nodes, const std::vector<std::vector<unsigned>>& kids, unsigned i,
          std::string& out) {
  // Iterative: a chain of 24 is shallow, but the page builder never recurses.
  struct step {
    unsigned node;
    bool closing;
  };
  std::vector<step> work{{i, false}};
  while (!work.empty()) {
    step s = work.back();
    work.pop_back();
    const node& n = nodes[s.node];
    if (s.closing) {
      out += std::string("</") + tags[n.tag] + ">";
      continue;
    }
    out += std::string("<") + tags[n.tag];
    for (auto [name, value] : n.attributes) out += std::string(" ") + names[name] + "=" + quoted(values[value]);
    out += ">x";
    work.push_back({s.node, true});
    for (size_t k = kids[s.node].size(); k-- > 0;) work.push_back({kids[s.node][k], false});
  }
}

std::string make_page(reader& r) {
  unsigned count = 1 + r.below(max_elements);
  std::vector<node> nodes(count);
  std::vector<std::vector<unsigned>> kids(count);
  for (unsigned i = 0; i < count; ++i) {
    node& n = nodes[i];
    n.parent = i ? r.below(i) : 0;
    n.tag = r.below(4);
    for (unsigned a = 0, m = r.below(3); a < m; ++a) n.attributes.push_back({r.below(8), r.below(6)});
    if (i) kids[n.parent].push_back(i);
  }
  std::string sheet = make_sheet(r);
  std::string out = "<html><head><style>\n" + sheet + "</style></head><body>";
  emit(nodes, kids, 0, out);
  return out + "</body></html>";
}

int32_t name_id(unsigned k) { return html::attribute_name_id(tool::chars(names[k])); }
tool::wstring value_text(unsigned k) { return tool::wstring(tool::chars(values[k])); }

void change(reader& r, html::view* v, const std::vector<html::element*>& elements) {
  unsigned kind = r.below(5);
  html::element* e = elements[r.below(unsigned(elements.size()))];
  int32_t id = name_id(r.below(8));
  tool::wstring value = value_text(r.below(6));
  html::view* passed = r.below(2) ? v : nullptr;
  switch (kind) {
    case 0: e->set_attribute(id, value, passed); break;
    case 1: e->set_attribute_in_view(v, id, value); break;
    case 2: e->remove_attribute(id, passed); break;
    case 3: e->remove_attribute_in_view(v, id); break;
    default: {
      html::attribute_list list;
      for (unsigned a = 0, m = r.below(4); a < m; ++a) list.set(name_id(r.below(8)), value_text(r.below(6)));
      e->assign_attributes(list, passed, r.below(2) != 0);
      break;
    }
  }
  v->flush_updates_now();
}

[[noreturn]] void fail(const char* what, html::element* e) {
  tool::string name = e->node_name();
  fprintf(stderr, "attribute_changes: %s at <%s>\n", what, name.c_str());
  abort();
}

// The elements of a document, the document first, in document order.
std::vector<html::element*> body_elements(html::document* d) {
  std::vector<html::element*> all;
  fuzz_page::collect_elements(d, all);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reader r(data, size);
  std::string page = make_page(r);

  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  tool::handle<html::document> d;
  {
    html::current_view_scope scope(v);
    d = fuzz_page::parse(v, page.data(), page.size());
    std::vector<html::element*> elements = body_elements(d);
    for (html::element* e : elements) e->style(v, d, 1);
    // Laid out, blocks are their own containers: a change refreshes and updates no more than it must.
    d->layout_at_size(v, {800, 600});
    // Changes go to the body and the elements below it, in document order.
    std::vector<html::element*> targets;
    for (html::element* e : elements)
      if (!targets.empty() || e->tag_id() == html::tag::t_body) targets.push_back(e);
    if (!targets.empty())
      for (unsigned k = 0, n = r.below(24); k < n; ++k) change(r, v, targets);
  }

  html::ostream_8 out;
  html::serialize(d, out);
  tool::handle<fuzz_page::quiet_view> fresh_view(new fuzz_page::quiet_view);
  {
    html::current_view_scope scope(fresh_view);
    tool::handle<html::document> fresh = fuzz_page::parse(fresh_view, out.data.begin(), out.data.size());
    std::vector<html::element*> before = body_elements(d), after = body_elements(fresh);
    if (before.size() != after.size()) fail("the serialized page reads back with another element count", d);
    for (size_t k = 0; k < before.size(); ++k) {
      html::style* old_style;
      {
        html::current_view_scope back(v);
        old_style = before[k]->style(v, d, 1);
      }
      html::style* new_style = after[k]->style(fresh_view, fresh, 1);
      if (!old_style->equals(*new_style)) fail("a style differs from a fresh parse", before[k]);
    }
    fresh->unbind(fresh_view);
  }
  {
    html::current_view_scope scope(v);
    d->unbind(v);
  }
  return 0;
}
