// Fuzz target: a program of element calls through the public function table over a small
// document in a headless window. Eight handle slots hold elements for the program; the harness
// keeps one external reference on each element a slot holds (taken when stored, given back when
// replaced and at the end), so use and unuse stay balanced and no handle outlives its element.
// Each step is an opcode byte and its operands: create, clone, insert, detach, delete, markup at
// positions 0-6 from the input's bytes, selector queries and closest with selectors built from
// the input, navigation, text and attributes, states, sort with comparator answers from the
// input, swap, and text and comment nodes inserted at node positions. A crash, a leak or a use after free is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/function_table.h"
#include "fuzz/input_reader.h"

namespace {

constexpr int slots = 8;

using fuzz_input::reader;

const VelkinApi* t;
HWINDOW window;

const char page[] =
    "<html><body><ul id=u>lead<li class=a>one</li>mid<li>two</li><li>three</li></ul>"
    "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>"
    "<div id=d><b>a</b>t<b>c</b><!--c--><b>b</b><p title=t>p</p></div></body></html>";

// Selector pieces: the input picks a few and joins them.
const char* const pieces[] = {"li",          "b",       "td", "tr",   "div",  "p",  "ul", "*",
                              ".a",          "#d",      "#u", " ",    ">",    "+",  "~",  ":first-child",
                              ":last-child", "[title]", "<",  "html", "body", "[[", ",",  ":not(b)"};
const char* const tags[] = {"div", "li", "b", "td", "tr", "table", "span", "x-fuzz", "p", "ul"};

struct program {
  HELEMENT held[slots] = {};
  reader in;
  std::vector<uint8_t> answers;  // comparator answers, consumed in turn
  size_t next_answer = 0;

  HELEMENT at(uint8_t b) const { return held[b % slots]; }
  // Stores the handle in the slot with the harness's reference; `owned` when the call that made
  // it gave one already.
  void store(uint8_t slot, HELEMENT he, bool owned) {
    HELEMENT& s = held[slot % slots];
    if (he && !owned) t->element_use(he);
    if (s) t->element_unuse(s);
    s = he;
  }
  void release_all() {
    for (HELEMENT& s : held) {
      if (s) t->element_unuse(s);
      s = nullptr;
    }
  }
  std::string selector() {
    std::string s;
    for (int n = 1 + in.byte() % 4; n-- > 0;) s += pieces[in.byte() % (sizeof pieces / sizeof *pieces)];
    return s;
  }
};

int32_t on_match(HELEMENT he, void* param) {
  auto* p = static_cast<program*>(param);
  uint8_t b = p->in.byte();
  if (b & 1) p->store(b >> 1, he, false);
  return (b & 6) == 6;
}

int32_t compare(HELEMENT, HELEMENT, void* param) {
  auto* p = static_cast<program*>(param);
  if (p->answers.empty()) return 0;
  uint8_t b = p->answers[p->next_answer++ % p->answers.size()];
  return int32_t(b % 3) - 1;
}

void ignore_narrow(const char*, uint32_t, void*) {}
void ignore_wide(const VWCHAR*, uint32_t, void*) {}
void ignore_bytes(const uint8_t*, uint32_t, void*) {}

void step(program& p) {
  reader& in = p.in;
  uint8_t op = in.byte();
  uint8_t a = in.byte(), b = in.byte();
  HELEMENT out = nullptr;
  switch (op % 18) {
    case 0: {  // create
      uint8_t k = in.byte();
      const VWCHAR text[] = {u'x', 0};
      if (t->create_element(tags[k % (sizeof tags / sizeof *tags)], (k & 0x80) ? text : nullptr, &out) == 0)
        p.store(a, out, true);
      break;
    }
    case 1:  // clone
      if (t->clone_element(p.at(a), &out) == 0) p.store(b, out, true);
      break;
    case 2:  // insert at an element index
      t->insert_element(p.at(a), p.at(b), in.byte() % 6);
      break;
    case 3:
      t->detach_element(p.at(a));
      break;
    case 4:
      t->delete_element(p.at(a));
      break;
    case 5: {  // markup from the input's bytes at positions 0-6
      uint8_t where = in.byte() % 7;
      std::vector<uint8_t> bytes;
      for (size_t n = in.byte() % 48; n-- > 0 && in.more();) bytes.push_back(in.byte());
      t->set_element_html(p.at(a), bytes.data(), uint32_t(bytes.size()), where);
      break;
    }
    case 6: {  // selector query
      std::string s = p.selector();
      t->select_elements(p.at(a), s.c_str(), on_match, &p);
      break;
    }
    case 7: {  // closest
      std::string s = p.selector();
      if (t->select_parent(p.at(a), s.c_str(), in.byte() % 5, &out) == 0) p.store(b, out, false);
      break;
    }
    case 8: {  // navigation
      uint8_t how = in.byte();
      int32_t r = -1;
      if (how % 3 == 0) r = t->get_nth_child(p.at(a), how / 3 % 5, &out);
      if (how % 3 == 1) r = t->get_parent_element(p.at(a), &out);
      if (how % 3 == 2) r = t->get_root_element(window, &out);
      if (r == 0) p.store(b, out, false);
      break;
    }
    case 9: {  // sort with the input's answers
      p.answers.clear();
      for (size_t n = in.byte() % 16; n-- > 0;) p.answers.push_back(in.byte());
      p.next_answer = 0;
      if (t->sort_elements) t->sort_elements(p.at(a), in.byte() % 6, in.byte() % 7, compare, &p);
      break;
    }
    case 10:
      t->swap_elements(p.at(a), p.at(b));
      break;
    case 11: {  // text
      const VWCHAR text[] = {u'<', u'q', u'>', 0};
      t->set_element_text(p.at(a), (b & 1) ? text : nullptr, 3);
      t->get_element_text(p.at(a), ignore_wide, nullptr);
      break;
    }
    case 12: {  // attributes
      const VWCHAR value[] = {u'v', 0};
      t->set_attribute_by_name(p.at(a), (b & 1) ? "title" : "id", (b & 2) ? value : nullptr);
      t->get_nth_attribute_name(p.at(a), b % 3, ignore_narrow, nullptr);
      t->get_nth_attribute_value(p.at(a), b % 3, ignore_wide, nullptr);
      if (b & 4) t->clear_attributes(p.at(a));
      break;
    }
    case 13:  // states
      t->set_element_state(p.at(a), uint32_t(1) << (b % 20), uint32_t(1) << (in.byte() % 20), 0);
      break;
    case 14: {  // reading
      const char* type = nullptr;
      t->get_element_type(p.at(a), &type);
      t->get_element_html(p.at(a), b & 1, ignore_bytes, nullptr);
      uint32_t n = 0;
      t->get_child_count(p.at(a), &n);
      break;
    }
    case 15: {  // style
      const VWCHAR value[] = {u'1', u'0', u'p', u'x', 0};
      t->set_style_attribute(p.at(a), (b & 1) ? "width" : nullptr, (b & 2) ? value : nullptr);
      t->get_style_attribute(p.at(a), "width", ignore_wide, nullptr);
      break;
    }
    case 16: {  // a new text or comment node at a node position 0-4 around an element
      const VWCHAR text[] = {u'n', 0};
      HNODE made = nullptr, target = nullptr;
      bool comment = b & 1;
      if ((comment ? t->create_comment_node(text, 1, &made) : t->create_text_node(text, 1, &made)) != 0) break;
      if (t->node_from_element(p.at(a), &target) == 0) t->node_insert(target, in.byte() % 5, made);
      t->node_release(made);
      break;
    }
    case 17: {  // a held element removed as a node
      HNODE n = nullptr;
      if (t->node_from_element(p.at(a), &n) == 0) t->node_remove(n, b & 1);
      break;
    }
  }
}

bool set_up() {
  setenv("LX_HEADLESS", "1", 0);
  t = api::function_table();
  window = t->create_window(0x02 | 0x04, nullptr, nullptr, nullptr, nullptr);
  return window != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = set_up();
  if (!ready) return 0;
  const VWCHAR base[] = {u'f', u'u', u'z', u'z', u':', u'p', 0};
  t->load_html(window, reinterpret_cast<const uint8_t*>(page), uint32_t(sizeof page - 1), base);
  program p;
  p.in = reader{data, size};
  HELEMENT root = nullptr;
  if (t->get_root_element(window, &root) == 0) p.store(0, root, false);
  for (int steps = 0; p.in.more() && steps < 256; ++steps) step(p);
  p.release_all();
  return 0;
}
