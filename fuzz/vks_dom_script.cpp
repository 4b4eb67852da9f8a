// Fuzz target: a program of DOM calls, one per line, turned into script statements and run one by
// one on a fixture page in the offscreen script view, under an instruction budget and a small
// heap. After every statement the trees the page and the script hold are checked from C++: each
// child names its parent and its own index, no node is reached twice (no cycle, no shared
// child), and every node's script-object cache names a live wrapper of that node. Script errors
// (a call refused, a method missing) are expected outcomes; a failed check, a crash, a hang or a
// leak is a finding.
//
// Input lines (numbers are taken modulo the table they index; S is one of the eight slots n[0..7]
// the script keeps, first filled with elements of the page):
//   create S K            S = Element.create(description K)
//   new S K               S = new Element(tag K, attributes, text)
//   clone S T             S = T.clone()
//   pick S T K            S = a neighbour of T (parent, first, last, next, prior, [0], root, query)
//   insert S T [I [F]]    S.insert(T, I, F); also append, prepend
//   inserthtml S K [I [F]]  S.insert(markup K, I, F)
//   insertarr S T U [I]   S.insert([T, description U, U], I)
//   insertdesc S K [I]    S.insert(description K, I)
//   remove S [A B]        S.remove() or S.remove(A, B);  unwrap S: S.remove(#unwrap)
//   detach S | swap S T | text S
//   html S K | outer S K  S.html = markup K, S.outerHtml = markup K
//   parse S T K           S = the last node of T.parseHtml(markup K)
//   tappend S K           S.$append(<b>…{value K}</b>)
//   content S T U         S.content(T, text, description U, [U, null, false], 5)
//   nodebefore S T | nodeafter S T
//   attr S K              one of the attribute-collection calls on S
//   on S E G : LINE; LINE  S.on("event E . group G", handler running the nested lines)
//   off S G | offname S E
//   selfarr S             S.insert and S.content of an array that holds itself
//   deep S K              S.insert of a description nested 10 * K levels deep
//   fire K                a click on the page element matched by selector K
//   gc                    a forced collection
//   stress K              collections at every allocation from here on (K odd) or not (K even)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "tool/async/request.h"
#include "tools/page_events.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/symbols.h"

namespace {

constexpr const char* fixture =
    "<html><body><div id=r><p id=p1>one <b id=b1>two</b> three</p><ul id=u><li id=l1>a</li><li "
    "id=l2>b</li></ul><span id=s1 class=x>x</span></div><div id=o>other<i id=i1>i</i></div></body></html>";

constexpr const char* prelude =
    "var n = [$(div#r), $(p#p1), $(ul#u), $(li#l1), $(span#s1), $(div#o), $(b#b1), $(i#i1)];"
    "var hits = 0;";

const char* const descriptions[] = {
    "<div class=\"made\">a<span>b</span></div>",
    "<ul class=\"made\"><li>x</li><li>{n[1]}</li></ul>",
    "[section: {id: \"z\", class: \"made\"}, [<b/>, \"text\", [<i/>, [<em>deep</em>]], true, 5, null]]",
    "<p class=\"made\">{n[2]}{n[3]}</p>",
    "<table><tr><td>c</td></tr></table>",
    "<div class=\"made\">{[n[4], \"s\", <br/>, [n[5]]]}</div>",
    "<input|text value=\"v\"/>",
    "[div: null, [n[0]]]",
    "[button: {value: \"k\"}, [\"press\"], {\"@\": function(e) { hits++; }}]",
    "<option value=\"o\">{n[6]}</option>",
};

const char* const markup[] = {
    "\"<b class=made>bold</b> text\"",
    "\"<p>one</p><p>two</p>\"",
    "\"\"",
    "\"<div><span>unclosed\"",
    "\"plain text\"",
    "\"<html><body><p>doc</p></body></html>\"",
    "\"<ul><li>a<li>b</ul>\"",
    "\"<p>x</p>tail<!-- note -->\"",
    "\"<table><td>cell</table>\"",
};

const char* const tags[] = {"div", "span", "p", "li", "b", "table", "option", "select"};

const char* const picks[] = {"parent", "first", "last", "next", "prior", "[0]", "root", "$(li)"};

const char* const values[] = {"\"<i>&amp;</i>\"", "5", "null", "n[0]", "#sym", "[1, 2]", "true", "\"plain\""};

const char* const attribute_calls[] = {
    "attributes[\"title\"] = \"t\"",
    "attributes.addClass(\"a\", \"b\")",
    "attributes.removeClass(\"made\", \"a\")",
    "attributes.toggleClass(\"x\")",
    "attributes.clear()",
    "attributes.set({id: null, lang: \"en\"})",
    "attributes.fromObject({class: \"made\"})",
    "attributes.remove(0)",
};

const char* const events[] = {"click", "mousedown", "mouseup", "custom"};

const char* const selectors[] = {"#r", "#p1", "#b1", "#l1", "#s1", "#o", ".made", "li"};

template <size_t N>
const char* at(const char* const (&table)[N], long k) {
  return table[size_t(k < 0 ? -k : k) % N];
}

std::string slot(long k) { return "n[" + std::to_string((k < 0 ? -k : k) % 8) + "]"; }

std::string flag(long k) { return k % 2 ? "true" : "false"; }

// A statement for one input line; empty for a line that names nothing. `fire` lines are not
// statements: the caller runs them.
std::string statement(const std::string& line, int depth);

std::string nested(const std::string& body, int depth) {
  std::string out;
  std::stringstream parts(body);
  std::string part;
  while (std::getline(parts, part, ';')) {
    std::string s = statement(part, depth + 1);
    if (!s.empty()) out += "try { " + s + " } catch (e) {} ";
  }
  return out;
}

std::string statement(const std::string& line, int depth) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  std::vector<long> a;
  long x;
  while (a.size() < 4 && in >> x) a.push_back(x % 1000);
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : 0; };
  auto optional = [&](size_t from) {
    std::string s;
    for (size_t i = from; i < a.size(); ++i) s += ", " + (i == from ? std::to_string(a[i]) : flag(a[i]));
    return s;
  };
  std::string s = slot(arg(0)), t = slot(arg(1));
  if (op == "create") return s + " = Element.create(" + at(descriptions, arg(1)) + ");";
  if (op == "new") return s + " = new Element(\"" + at(tags, arg(1)) + "\", {class: \"made\", title: \"n\"}, \"t\");";
  if (op == "clone") return s + " = " + t + ".clone();";
  if (op == "pick") {
    std::string p = at(picks, arg(2));
    if (p[0] == '$') return s + " = " + p + ";";
    return s + " = " + t + (p[0] == '[' ? "" : ".") + p + ";";
  }
  if (op == "insert" || op == "append" || op == "prepend") return s + "." + op + "(" + t + optional(2) + ");";
  if (op == "inserthtml") return s + ".insert(" + at(markup, arg(1)) + optional(2) + ");";
  if (op == "insertarr")
    return s + ".insert([" + t + ", " + at(descriptions, arg(2)) + ", " + slot(arg(2)) + "]" + optional(3) + ");";
  if (op == "insertdesc") return s + ".insert(" + at(descriptions, arg(1)) + optional(2) + ");";
  if (op == "remove")
    return a.size() >= 3 ? s + ".remove(" + std::to_string(arg(1)) + ", " + std::to_string(arg(2)) + ");"
                         : s + ".remove();";
  if (op == "unwrap") return s + ".remove(#unwrap);";
  if (op == "detach") return s + ".detach();";
  if (op == "swap") return s + ".swap(" + t + ");";
  if (op == "text") return s + ".text = \"t\";";
  if (op == "html") return s + ".html = " + at(markup, arg(1)) + ";";
  if (op == "outer") return s + ".outerHtml = " + at(markup, arg(1)) + ";";
  if (op == "parse")
    return "{ var l = " + t + ".parseHtml(" + at(markup, arg(2)) + "); if (l && l.length) " + s +
           " = l[l.length - 1]; }";
  if (op == "tappend") return s + ".$append(<b>v{" + at(values, arg(1)) + "}</b>);";
  if (op == "content")
    return s + ".content(" + t + ", \"txt\", " + at(descriptions, arg(2)) + ", [" + slot(arg(2)) +
           ", null, false], 5);";
  if (op == "nodebefore") return s + ".insertNodeBefore(" + t + ");";
  if (op == "nodeafter") return s + ".insertNodeAfter(" + t + ");";
  if (op == "attr") return s + "." + at(attribute_calls, arg(1)) + ";";
  if (op == "gc") return "gc();";
  if (op == "selfarr")
    return "{ var a = [<b/>, \"t\"]; a.push(a); try { " + s + ".insert(a); } catch (e) {} " + s + ".content(a); }";
  if (op == "deep")
    return "{ var d = <i/>; for (var i = 0; i < " + std::to_string((arg(1) < 0 ? -arg(1) : arg(1)) * 10) +
           "; ++i) d = [div: null, [d]]; " + s + ".insert(d); }";
  if (op == "off") return s + ".off(\".g" + std::to_string(arg(1) % 4) + "\");";
  if (op == "offname") return s + ".off(\"" + at(events, arg(1)) + "\");";
  if (op == "on") {
    size_t colon = line.find(':');
    std::string body = depth < 2 && colon != std::string::npos ? nested(line.substr(colon + 1), depth) : "";
    return s + ".on(\"" + at(events, arg(1)) + ".g" + std::to_string(arg(2) % 4) + "\", function(evt) { hits++; " +
           body + "});";
  }
  return "";
}

// LX_FUZZ_TRACE=1 prints each statement and the script lines it caused.
bool tracing() {
  static const bool on = std::getenv("LX_FUZZ_TRACE") != nullptr;
  return on;
}

class fuzz_view : public vks::offscreen_xview {
 public:
  explicit fuzz_view(const html::window_params& p) : vks::offscreen_xview(nullptr, {320, 240}, {96, 96}, p) {}
  bool load_data(html::request* rq) override {
    rq->done(404);
    return true;
  }
  void debug_output(int, int, tool::wchars text) override {
    if (tracing()) std::fprintf(stderr, "  %s", tool::string(text).c_str());
  }
};

[[noreturn]] void fail(const char* what, const std::string& statement) {
  std::fprintf(stderr, "dom check failed: %s\n  after: %s\n", what, statement.c_str());
  std::abort();
}

// The checks of the trees the page and the script slots hold.
struct tree_check {
  vks::xvm* vm;
  const std::string& after;
  std::unordered_set<html::node*> seen;

  static bool listed(html::element* p, html::node* n) {
    int i = n->node_index();
    return i >= 0 && i < p->child_count() && p->child(i) == n;
  }

  void cache(html::node* n) {
    uint64_t w = n->script_object;
    if (!w || !vm->owns_word(w)) return;
    const vks::heap_space* space = vm->current_space();
    auto* p = static_cast<uint8_t*>(vks::ptr_of(w));
    if (!space->holds(p) || p >= space->free) fail("a cache word lies outside the current space", after);
    auto* record = *static_cast<vks::dispatch**>(vks::ptr_of(w));
    if (record != vm->node_class && record != vm->element_class) fail("a cache word names a non-node object", after);
    if (reinterpret_cast<html::node*>(uintptr_t(vks::native_pointer(w))) != n)
      fail("a cache word names the wrapper of another node", after);
  }

  // The top of the node's tree by links its parents confirm; a link no parent confirms may only
  // lead to a document (a detached node's document).
  html::node* top_of(html::node* n) {
    for (int steps = 0;; ++steps) {
      if (steps > 100000) fail("a parent chain does not end", after);
      html::element* p = n->parent();
      if (!p) return n;
      if (!listed(p, n)) {
        if (!p->is_document()) fail("a node names a parent that does not hold it", after);
        return n;
      }
      n = p;
    }
  }

  void walk(html::node* n) {
    html::node* top = top_of(n);
    if (seen.count(top)) return;
    seen.insert(top);
    cache(top);
    std::vector<html::node*> stack{top};
    while (!stack.empty()) {
      html::node* at = stack.back();
      stack.pop_back();
      if (!at->is_element()) continue;
      auto* e = static_cast<html::element*>(at);
      for (int i = 0; i < e->child_count(); ++i) {
        html::node* c = e->child(i);
        if (!c) fail("a null child", after);
        if (c->parent() != e) fail("a child names another parent", after);
        if (c->node_index() != i) fail("a child's index is not its place", after);
        if (!seen.insert(c).second) fail("a node is reached twice (a cycle or a shared child)", after);
        cache(c);
        stack.push_back(c);
      }
    }
  }
};

void check_trees(fuzz_view* v, const std::string& after) {
  html::document* d = v->current_document();
  if (!d) return;
  tree_check check{v->vm.ptr(), after, {}};
  check.walk(d);
  vks::value ns = d->script_namespace;
  if (!ns) return;
  vks::value slots = vks::UNDEFINED_VALUE;
  if (!vks::get_property(v->vm.ptr(), &ns, vks::symbol_of("n"), &slots) || !vks::is_array(slots)) return;
  for (uint32_t i = 0; i < vks::array_length(slots); ++i) {
    vks::value item = vks::vector_item(vks::word_at(slots, vks::aw_items), i);
    if (!v->vm->is_node_object(item) && !v->vm->is_element_object(item)) continue;
    if (auto* n = reinterpret_cast<html::node*>(uintptr_t(vks::native_pointer(item)))) check.walk(n);
  }
}

void run_script(fuzz_view* v, const std::string& text) {
  html::document* d = v->current_document();
  if (!d) return;
  vks::set_instruction_budget(v->vm, 50000);
  if (tracing()) std::fprintf(stderr, "> %s\n", text.c_str());
  tool::wstring source(tool::chars(text.data(), text.size()));
  v->eval_in_document(d, tool::chars("program"), source.view());
  page_events::idle(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  vks::set_default_features(vks::feature_eval);
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  p.debug = 0;
  tool::handle<fuzz_view> v(new fuzz_view(p));
  v->vm->set_heap_limit(4u << 20);
  v->set_clock(0);
  v->update_media_variables();
  std::string page(fixture);
  v->load_html(tool::bytes(reinterpret_cast<const uint8_t*>(page.data()), page.size()),
               tool::chars("file:///fuzz/dom.htm"));
  page_events::idle(v);
  run_script(v, std::string(prelude) + (tracing() ? "var tracing = true;" : "var tracing = false;"));
  check_trees(v, "the prelude");
  std::string input(reinterpret_cast<const char*>(data), size);
  std::stringstream lines(input);
  std::string line;
  for (int count = 0; count < 200 && std::getline(lines, line) && !v->closed; ++count) {
    std::istringstream in(line);
    std::string op;
    long k = 0;
    in >> op >> k;
    if (op == "stress") {
      v->vm->set_stress(k % 2 != 0);
      continue;
    }
    if (op == "fire") {
      vks::set_instruction_budget(v->vm, 50000);
      page_events::run_line(v, std::string("click ") + at(selectors, k));
      page_events::idle(v);
      check_trees(v, line);
      continue;
    }
    std::string s = statement(line, 0);
    if (s.empty()) continue;
    run_script(v, "try { " + s + " } catch (e) { if (tracing) stdout.println(e.message); }");
    check_trees(v, s);
  }
  v->vm->set_stress(false);
  if (!v->closed) v->close();
  return 0;
}
