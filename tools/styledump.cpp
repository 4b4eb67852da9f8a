// styledump PAGE.htm [--props LIST] [--ux] [--update]: parses a page with its STYLE, LINK and
// style-set sheets (file: and velkin: URLs through the tool's own loader), styles every element
// and prints one line per element in document order: the depth as indent, the element's debug
// name, then "name: value" for each listed property in the text form of the property's value.
// Diagnostics printed while loading come first, each as "! text".
//
// A page may carry its default arguments in a leading comment "<!-- styledump: ARGS -->"; the
// command line adds to them. Elements with a "runtime-style" attribute get each of its
// declarations ("name: value; ...") set as runtime style before styling. --update writes the
// output to PAGE's golden file (the page's name with ".out") instead of printing it.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gool/process_services.h"
#include "html/css/master_style.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "gool/engine_archive.h"
#include "tool/async/request.h"
#include "tool/utf8.h"

namespace {

std::string narrow(tool::wchars w) {
  tool::string s = tool::to_utf8(w);
  return std::string(s.c_str(), s.length());
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  out = bytes.str();
  return true;
}

// Serves file: URLs from disk and velkin: URLs from the built-in archive; anything else fails.
class dump_view : public html::view {
 public:
  bool load_request(html::request* rq) override {
    std::string url(rq->url.c_str(), rq->url.length());
    std::string data;
    bool found = false;
    if (url.rfind("file://", 0) == 0) {
      found = read_file(url.substr(7), data);
    } else if (url.rfind("velkin:", 0) == 0) {
      tool::wstring name(tool::chars(url.data() + 7, url.size() - 7));
      tool::bytes item = html::engine_archive_item(name.view());
      found = item.length != 0;
      data.assign(reinterpret_cast<const char*>(item.start), item.length);
    }
    if (found) rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(data.data()), data.size()));
    rq->done(found ? 200 : 404);
    return true;
  }
};

// Splits "a b  c" at blanks.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The arguments of a leading "<!-- styledump: ... -->" comment, none when there is no such comment.
std::vector<std::string> page_arguments(const std::string& page) {
  size_t at = page.find("<!--");
  size_t text = page.find_first_not_of(" \t\r\n");
  if (at == std::string::npos || at != text) return {};
  size_t end = page.find("-->", at);
  std::string body = page.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
  size_t key = body.find("styledump:");
  if (key == std::string::npos) return {};
  size_t eol = body.find('\n', key);
  return words(body.substr(key + 10, eol == std::string::npos ? std::string::npos : eol - key - 10));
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

// The property's value as text: its getter's value form, "-" when it is not set.
std::string property_text(const html::style& s, const std::string& name) {
  tool::value v = html::get_property(s, tool::string(tool::chars(name.data(), name.size())));
  if (v.is_undefined()) return "-";
  return narrow(v.to_string().view());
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
    for (int i = it.e->child_count(); i-- > 0;)
      if (html::node* c = it.e->child(i); c && c->is_element()) work.push_back({static_cast<html::element*>(c), it.depth + 1});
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
    std::fprintf(stderr, "usage: styledump PAGE.htm [--props LIST] [--ux] [--update]\n");
    return 2;
  }
  if (!read_file(page_path, page)) {
    std::fprintf(stderr, "styledump: cannot read %s\n", page_path.c_str());
    return 1;
  }
  std::vector<std::string> all = page_arguments(page);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::string> props;
  bool ux = false, update = false;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "--props" && i + 1 < all.size()) {
      std::vector<std::string> more = split_list(all[++i]);
      props.insert(props.end(), more.begin(), more.end());
    } else if (all[i] == "--ux") {
      ux = true;
    } else if (all[i] == "--update") {
      update = true;
    } else if (all[i].rfind("--", 0) == 0) {
      std::fprintf(stderr, "styledump: unknown option %s\n", all[i].c_str());
      return 2;
    }
  }
  if (ux) gool::set_theming_flag(false);

  tool::handle<dump_view> view(new dump_view());
  std::string out;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();  // its sheets' messages go to this view too
    char resolved[4096];
    std::string absolute = realpath(page_path.c_str(), resolved) ? resolved : page_path;
    std::string url = "file://" + absolute;
    tool::handle<html::document> doc(new html::document(tool::chars(url.data(), url.size()), html::tag::t_html));
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                     tool::chars(url.data(), url.size()));
    html::parse_html(view, in, doc, nullptr, nullptr);
    std::vector<html::element*> stack{doc.ptr()};
    while (!stack.empty()) {
      html::element* e = stack.back();
      stack.pop_back();
      apply_runtime_styles(e);
      for (int i = 0; i < e->child_count(); ++i)
        if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
    }
    doc->style_descendants(view);
    std::string tree;
    dump(doc, 0, props, view, doc, tree);
    // Messages name the page's folder relative, so that the output does not depend on the checkout.
    std::string folder = url.substr(0, url.rfind('/') + 1);
    for (const html::view::message& m : view->messages) {
      std::string text = narrow(m.text.view());
      for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
      while (!text.empty() && text.back() == '\n') text.pop_back();
      out += "! " + text + "\n";
    }
    out += tree;
    doc->unbind(view);
  }
  if (!update) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  std::string golden = page_path.substr(0, page_path.rfind('.')) + ".out";
  std::ofstream file(golden, std::ios::binary);
  file << out;
  if (!file) {
    std::fprintf(stderr, "styledump: cannot write %s\n", golden.c_str());
    return 1;
  }
  return 0;
}
