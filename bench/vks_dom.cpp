// Tree building from script: one round creates 10,000 div elements with two attributes, appends
// them to a block, walks the children reading one attribute of each, and removes them again. The
// engine runs it as page script on the offscreen script view; the peer runs the same program in
// Duktape over a libxml2 tree through a binding written as a careful user would (xmlNewNode,
// xmlSetProp, xmlAddChild, xmlGetProp, xmlUnlinkNode; one script object per node, kept in the
// node's _private and dropped by the object's finaliser). "ratio" is engine time over peer time
// (goal: at most 2); the rounds remove the last child each time, and BM_RatioFrontFirst gives the
// figure for removing the first (goal: at most 2), BM_FrontFirstGrowth how the engine's time for
// that grows from a tenth of the children to all of them (goal: at most 12). LX_BENCH_SMALL=1 makes 500 elements a round: the test run checks
// both answers.
#include <benchmark/benchmark.h>
#include <duktape.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/alternating_ratio.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/window_params.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xview.h"

namespace {

int elements_per_round() { return std::getenv("LX_BENCH_SMALL") ? 500 : 10000; }

// The round in each language; both answer the sum of the id lengths they read.
constexpr const char* engine_program = R"(
function cycle(n, fromFront) {
  var root = $(div#root);
  for (var i = 0; i < n; ++i) {
    var e = new Element("div", {id: "n" + i, class: "item"});
    root.append(e);
  }
  var total = 0, kids = [];
  for (var c = root.first; c; c = c.next) {
    total += c.attributes["id"].length;
    kids.push(c);
  }
  if (fromFront)
    for (var k = 0; k < kids.length; ++k) kids[k].remove();
  else
    for (var k = kids.length - 1; k >= 0; --k) kids[k].remove();
  return total;
}
)";

constexpr const char* peer_program = R"(
function cycle(n, fromFront) {
  var root = document_root;
  for (var i = 0; i < n; ++i) {
    var e = createElement("div", {id: "n" + i, class: "item"});
    root.append(e);
  }
  var total = 0, kids = [];
  for (var c = root.first; c; c = c.next) {
    total += c.getAttribute("id").length;
    kids.push(c);
  }
  if (fromFront)
    for (var k = 0; k < kids.length; ++k) kids[k].remove();
  else
    for (var k = kids.length - 1; k >= 0; --k) kids[k].remove();
  return total;
}
)";

// The expected answer of one round: the lengths of "n0" … "n<count-1>".
long expected_total(int count) {
  long total = 0;
  for (int i = 0; i < count; ++i) total += long(std::to_string(i).size() + 1);
  return total;
}

// ---- The engine: page script on the offscreen script view

struct engine_page {
  tool::handle<vks::offscreen_xview> view;
  bool from_front;
  int count;

  explicit engine_page(bool front = false, int n = elements_per_round()) : from_front(front), count(n) {
    html::window_params p(html::window_frame);
    view = new vks::offscreen_xview(nullptr, {400, 300}, {96, 96}, p);
    html::current_view_scope scope(view);
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = "<html><body><div id=root></div><script type='text/vkscript'>";
    m += engine_program;
    m += "</script></body></html>";
    view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                    tool::chars("file:///bench/dom.htm"));
    view->flush_updates_now();
  }
  ~engine_page() {
    html::current_view_scope scope(view);
    view->close();
  }
  void run(const std::string& text) {
    html::current_view_scope scope(view);
    tool::wstring source(tool::chars(text.data(), text.size()));
    view->eval_in_document(view->current_document(), tool::chars("round"), source.view());
  }
  std::string call() const {
    return "cycle(" + std::to_string(count) + (from_front ? ", true)" : ", false)");
  }
  void draw() { run(call() + ";"); }
  // The answer of one round as the script prints it.
  std::string answer() {
    size_t from = view->messages.size();
    run("stdout.println(" + call() + ");");
    std::string text;
    for (size_t i = from; i < view->messages.size(); ++i) text += tool::string(view->messages[i].text.view()).c_str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
};

// ---- The peer: Duktape over libxml2

// The wrapper of a node: its object, made once and kept in _private while it lives.
void push_node(duk_context* ctx, xmlNodePtr node);

xmlNodePtr this_node(duk_context* ctx) {
  duk_push_this(ctx);
  duk_get_prop_literal(ctx, -1, DUK_HIDDEN_SYMBOL("node"));
  auto node = static_cast<xmlNodePtr>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  if (!node) (void)duk_type_error(ctx, "node is gone");
  return node;
}

xmlNodePtr arg_node(duk_context* ctx, duk_idx_t i) {
  if (!duk_is_object(ctx, i)) (void)duk_type_error(ctx, "not a node");
  duk_get_prop_literal(ctx, i, DUK_HIDDEN_SYMBOL("node"));
  auto node = static_cast<xmlNodePtr>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  if (!node) (void)duk_type_error(ctx, "node is gone");
  return node;
}

// Cuts the wrappers of a subtree from their nodes before the subtree is freed.
void forget_wrappers(duk_context* ctx, xmlNodePtr node) {
  for (xmlNodePtr c = node->children; c; c = c->next) forget_wrappers(ctx, c);
  if (!node->_private) return;
  duk_push_heapptr(ctx, node->_private);
  duk_push_pointer(ctx, nullptr);
  duk_put_prop_literal(ctx, -2, DUK_HIDDEN_SYMBOL("node"));
  duk_pop(ctx);
  node->_private = nullptr;
}

// The finaliser: a node in no tree goes with its last script object; one in a tree stays and
// gets a new object when script reaches it again.
duk_ret_t node_finalize(duk_context* ctx) {
  duk_get_prop_literal(ctx, 0, DUK_HIDDEN_SYMBOL("node"));
  auto node = static_cast<xmlNodePtr>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  if (!node) return 0;
  node->_private = nullptr;
  if (!node->parent) {
    for (xmlNodePtr c = node->children; c; c = c->next) forget_wrappers(ctx, c);
    xmlFreeNode(node);
  }
  return 0;
}

void push_node(duk_context* ctx, xmlNodePtr node) {
  if (!node) {
    duk_push_null(ctx);
    return;
  }
  if (node->_private) {
    duk_push_heapptr(ctx, node->_private);
    return;
  }
  duk_push_object(ctx);
  duk_push_global_stash(ctx);
  duk_get_prop_literal(ctx, -1, "NodePrototype");
  duk_set_prototype(ctx, -3);
  duk_pop(ctx);
  duk_push_pointer(ctx, node);
  duk_put_prop_literal(ctx, -2, DUK_HIDDEN_SYMBOL("node"));
  duk_push_c_function(ctx, node_finalize, 1);
  duk_set_finalizer(ctx, -2);
  node->_private = duk_get_heapptr(ctx, -1);
}

xmlNodePtr element_at_or_after(xmlNodePtr n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

// createElement(tag, attributes)
duk_ret_t create_element(duk_context* ctx) {
  xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST duk_require_string(ctx, 0));
  if (!node) return duk_error(ctx, DUK_ERR_ERROR, "out of memory");
  if (duk_is_object(ctx, 1)) {
    duk_enum(ctx, 1, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(ctx, -1, 1)) {
      xmlSetProp(node, BAD_CAST duk_to_string(ctx, -2), BAD_CAST duk_to_string(ctx, -1));
      duk_pop_2(ctx);
    }
    duk_pop(ctx);
  }
  push_node(ctx, node);
  return 1;
}

duk_ret_t node_append(duk_context* ctx) {
  xmlNodePtr parent = this_node(ctx), child = arg_node(ctx, 0);
  for (xmlNodePtr a = parent; a; a = a->parent)
    if (a == child) return duk_error(ctx, DUK_ERR_ERROR, "cycle");
  xmlUnlinkNode(child);
  xmlAddChild(parent, child);
  duk_dup(ctx, 0);
  return 1;
}

duk_ret_t node_remove(duk_context* ctx) {
  xmlUnlinkNode(this_node(ctx));
  duk_push_this(ctx);
  return 1;
}

duk_ret_t node_get_attribute(duk_context* ctx) {
  xmlChar* text = xmlGetProp(this_node(ctx), BAD_CAST duk_require_string(ctx, 0));
  if (!text) {
    duk_push_undefined(ctx);
    return 1;
  }
  duk_push_string(ctx, reinterpret_cast<const char*>(text));
  xmlFree(text);
  return 1;
}

duk_ret_t node_first(duk_context* ctx) {
  push_node(ctx, element_at_or_after(this_node(ctx)->children));
  return 1;
}

duk_ret_t node_next(duk_context* ctx) {
  push_node(ctx, element_at_or_after(this_node(ctx)->next));
  return 1;
}

struct peer_page {
  duk_context* ctx = duk_create_heap_default();
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  xmlNodePtr root = nullptr;
  bool from_front;

  explicit peer_page(bool front = false) : from_front(front) {
    xmlNodePtr html = xmlNewNode(nullptr, BAD_CAST "html");
    xmlDocSetRootElement(doc, html);
    xmlNodePtr body = xmlNewChild(html, nullptr, BAD_CAST "body", nullptr);
    root = xmlNewChild(body, nullptr, BAD_CAST "div", nullptr);
    xmlSetProp(root, BAD_CAST "id", BAD_CAST "root");

    duk_push_global_stash(ctx);
    duk_push_object(ctx);
    const duk_function_list_entry methods[] = {
        {"append", node_append, 1},
        {"remove", node_remove, 0},
        {"getAttribute", node_get_attribute, 1},
        {nullptr, nullptr, 0},
    };
    duk_put_function_list(ctx, -1, methods);
    struct getter_entry {
      const char* name;
      duk_c_function fn;
    };
    for (const getter_entry& g : {getter_entry{"first", node_first}, getter_entry{"next", node_next}}) {
      duk_push_string(ctx, g.name);
      duk_push_c_function(ctx, g.fn, 0);
      duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER);
    }
    duk_put_prop_literal(ctx, -2, "NodePrototype");
    duk_pop(ctx);
    duk_push_c_function(ctx, create_element, 2);
    duk_put_global_literal(ctx, "createElement");
    push_node(ctx, root);
    duk_put_global_literal(ctx, "document_root");
    if (duk_peval_string(ctx, peer_program) != 0) std::fprintf(stderr, "peer: %s\n", duk_safe_to_string(ctx, -1));
    duk_pop(ctx);
  }
  ~peer_page() {
    duk_destroy_heap(ctx);  // finalisers free the nodes in no tree
    xmlFreeDoc(doc);
  }
  long round() {
    duk_get_global_literal(ctx, "cycle");
    duk_push_int(ctx, elements_per_round());
    duk_push_boolean(ctx, from_front);
    long total = -1;
    if (duk_pcall(ctx, 2) != 0)
      std::fprintf(stderr, "peer: %s\n", duk_safe_to_string(ctx, -1));
    else
      total = long(duk_get_number(ctx, -1));
    duk_pop(ctx);
    return total;
  }
  void draw() { round(); }
};

double last_ratio = 0, front_first_ratio = 0, front_first_growth = 0;

void BM_Engine(benchmark::State& state) {
  engine_page page;
  for (auto _ : state) page.draw();
}

void BM_Peer(benchmark::State& state) {
  peer_page page;
  for (auto _ : state) page.draw();
}

void BM_Ratio(benchmark::State& state) {
  engine_page engine;
  peer_page peer;
  for (auto _ : state) last_ratio = bench_ratio::fastest_ratio(engine, peer, 1, 3);
  state.counters["ratio"] = last_ratio;
}

// The same rounds removing the first child each time: the children after a removal are renumbered
// lazily and restyled only when their rules tested their position, so this order stays linear.
void BM_RatioFrontFirst(benchmark::State& state) {
  engine_page engine(true);
  peer_page peer(true);
  for (auto _ : state) front_first_ratio = bench_ratio::fastest_ratio(engine, peer, 1, 3);
  state.counters["ratio"] = front_first_ratio;
}

// The engine's rounds removing the first child each time at the full size and at a tenth of it:
// linear work grows about ten times.
void BM_FrontFirstGrowth(benchmark::State& state) {
  engine_page full(true), tenth(true, elements_per_round() / 10);
  for (auto _ : state) {
    double t_full = 1e9, t_tenth = 1e9;
    for (int k = 0; k < 3; ++k) {
      t_full = std::min(t_full, bench_ratio::seconds_for(full, 1));
      t_tenth = std::min(t_tenth, bench_ratio::seconds_for(tenth, 10) / 10);
    }
    front_first_growth = t_full / t_tenth;
  }
  state.counters["growth"] = front_first_growth;
}

// Both sides answer the expected sum, and the engine's tree is empty again after a round.
bool answers_hold() {
  std::string expected = std::to_string(expected_total(elements_per_round()));
  engine_page engine;
  std::string engine_answer = engine.answer();
  html::element* root = engine.view->current_document()->element_by_id(u"root");
  int left = root ? root->child_count() : -1;
  peer_page peer;
  long peer_answer = peer.round();
  std::printf("expected %s, engine %s with %d children left, peer %ld\n", expected.c_str(), engine_answer.c_str(), left,
              peer_answer);
  return engine_answer == expected && left == 0 && std::to_string(peer_answer) == expected;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_Engine", BM_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("BM_Peer", BM_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("BM_Ratio", BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_RatioFrontFirst", BM_RatioFrontFirst)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_FrontFirstGrowth", BM_FrontFirstGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf(
      "%d elements created, appended, read and removed a round: the engine takes %.2f times the peer's time "
      "(goal: at most 2); removing the first child each time, %.2f times (goal: at most 2), growing %.2f times "
      "for ten times the children (goal: at most 12)\n",
      elements_per_round(), last_ratio, front_first_ratio, front_first_growth);
  return answers_hold() ? 0 : 2;
}
