// Fuzz target: arbitrary element text (what pasted or loaded content puts there) cut into tokens in
// both grammars, with islands pushed and popped at random end texts, the text nodes taken away or
// changed between tokens, and every token's range marked through Selection.applyMark. After each
// step the element is checked from C++: it stays in its document and each of its children names
// its own index. A crash, a hang (an island end that is answered but never consumed must not
// loop), a failed check or a leak is a finding.
//
// Input: byte 0 picks the grammar (even markup, odd source) and the mode (bit 1: style); then
// four texts (fuzz_input::reader::text) become the four text nodes of the element; then each byte
// is one step (its value modulo the table below, the next byte its argument):
//   0 token, marked by its kind     1 push markup   2 push source   3 pop
//   4 remove a text node            5 change a text node's text      6 read every property
//   7 drain up to 50 tokens         8 clear the element's marks      9 collections at every
//   allocation on (odd argument) or off
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/script_view.h"
#include "fuzz/input_reader.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "tool/async/request.h"
#include "tools/page_events.h"
#include "vks/bindings/offscreen_xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/interpreter.h"

namespace {

using fuzz_view = fuzz_script::script_view;

constexpr const char* fixture =
    "<html><body><pre id=x>one<span>two</span>three<i>four</i></pre><p id=after>after</p></body></html>";

constexpr const char* prelude =
    "var x = $(pre#x), tz = null;"
    "function mark() { var k = tz.token(); if (k && tz.tokenStart && tz.tokenEnd)"
    "  Selection.applyMark(tz.tokenStart, tz.tokenEnd, k.toString()); return k; }"
    "function texts(e, out) { for (var c in e.nodes()) { if (c.isText) out.push(c); else texts(c, out); } return out; }"
    "function drop(i) { var ns = texts(x, []); if (ns.length) ns[i % ns.length].remove(); }";

const char* const island_ends[] = {"\"</\" + \"script>\"", "\"-->\"", "\"]]\"", "\")\"", "\"\"", "\"\\n\"", "\"x\""};

[[noreturn]] void fail(const char* what, int step) {
  std::fprintf(stderr, "tokenizer check failed at step %d: %s\n", step, what);
  std::abort();
}

void check(html::element* pre, int step) {
  if (!pre->document()) fail("the element left its document", step);
  for (int i = 0; i < pre->child_count(); ++i)
    if (pre->child(i)->node_index() != i) fail("a child does not name its index", step);
}

void run_script(fuzz_view* v, const std::string& text) {
  html::document* d = v->current_document();
  if (!d) return;
  vks::set_instruction_budget(v->vm, 50000);
  tool::wstring source(tool::chars(text.data(), text.size()));
  v->eval_in_document(d, tool::chars("program"), source.view());
  page_events::idle(v);
}

// The text nodes of the element, inline children's included, in document order.
void text_nodes(html::node* n, std::vector<html::node*>& out) {
  for (html::node* c = n->first_child(); c; c = c->next_sibling()) {
    if (c->is_text()) out.push_back(c);
    else text_nodes(c, out);
  }
}

std::string step_script(uint8_t op, uint8_t arg) {
  switch (op % 10) {
    case 0: return "mark();";
    case 1: return std::string("tz.push(#markup, ") + island_ends[arg % 7] + ");";
    case 2: return std::string("tz.push(#source, ") + island_ends[arg % 7] + (arg & 8 ? ", #css);" : ");");
    case 3: return "tz.pop();";
    case 6: return "var p = [tz.tokenStart, tz.tokenEnd, tz.value, tz.tag, tz.attr, tz.type, tz.element];";
    case 7: return "for (var i = 0; i < 50 && mark() !== null; ++i) ;";
    case 8: return "Selection.clearMark(x);";
    default: return "";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  fuzz_input::reader in{data, size};
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  p.debug = 0;
  tool::handle<fuzz_view> v(new fuzz_view(p));
  v->vm->set_heap_limit(4u << 20);
  std::string page(fixture);
  v->load_html(tool::bytes(reinterpret_cast<const uint8_t*>(page.data()), page.size()), tool::chars("file:///fuzz/tok.htm"));
  page_events::idle(v);
  html::document* d = v->current_document();
  tool::handle<html::element> pre = d ? d->element_by_id(u"x") : nullptr;
  if (!pre) std::abort();
  const uint8_t head = in.byte();
  std::vector<html::node*> texts;
  text_nodes(pre, texts);
  for (html::node* t : texts) {
    std::vector<char16_t> chars = in.text();
    t->set_text(tool::wchars(chars.data(), chars.size()), v);
  }
  run_script(v, std::string(prelude) + "tz = new Tokenizer(x, " + (head & 1 ? "#source" : "#markup") +
                    (head & 2 ? ", #css);" : ");"));
  check(pre, 0);
  for (int step = 1; step <= 300 && in.more() && !v->closed; ++step) {
    const uint8_t op = in.byte(), arg = in.byte();
    if (op % 10 == 9) {
      v->vm->set_stress(arg % 2 != 0);
      continue;
    }
    if (op % 10 == 4 || op % 10 == 5) {
      std::vector<html::node*> now;
      text_nodes(pre, now);
      if (now.empty()) continue;
      tool::handle<html::node> t(now[arg % now.size()]);
      if (op % 10 == 4) {
        run_script(v, "try { drop(" + std::to_string(arg) + "); } catch (e) { }");
      } else {
        std::vector<char16_t> chars = in.text();
        t->set_text(tool::wchars(chars.data(), chars.size()), v);
      }
      check(pre, step);
      continue;
    }
    run_script(v, "try { " + step_script(op, arg) + " } catch (e) { }");
    check(pre, step);
  }
  v->vm->set_stress(false);
  if (!v->closed) v->close();
  return 0;
}
