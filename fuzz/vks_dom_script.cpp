// Fuzz target: a program of DOM calls, one per line, turned into script statements and run one by
// one on a fixture page in the offscreen script view, under an instruction budget and a small
// heap. After every statement the trees the page and the script hold are checked from C++: each
// child names its parent and its own index, no node is reached twice (no cycle, no shared
// child), every node's script-object cache names a live wrapper of that node, and every element's
// class words are the words of its class attribute. Script errors (a call refused, a method
// missing) are expected outcomes; a failed check, a crash, a hang or a leak is a finding.
//
// The page defines class and function components (some that render themselves, bend the tree
// while they render or give wrong results), prototype classes its style sheet binds to the class
// words "proto" and "proto2", and an aspect bound to "asp".
//
// Input lines (numbers are taken modulo the table they index; S is one of the eight slots n[0..7]
// the script keeps, first filled with elements of the page; ": LINES" is a body of nested lines
// separated by ';', run inside the handler, timer, comparator or callback, two levels at most):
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
//   sel S K A B           Selection call K on S.selection (the page's textarea's when S has none):
//                         select with random bookmark Tuples or an element, collapse, advance,
//                         marks on the selection and on positions, box, the read-outs and queries
//   html S K | outer S K  S.html = markup K, S.outerHtml = markup K
//   parse S T K           S = the last node of T.parseHtml(markup K)
//   tappend S K           S.$append(<b>…{value K}</b>)
//   content S T U         S.content(T, text, description U, [U, null, false], 5)
//   nodebefore S T | nodeafter S T
//   attr S K              one of the attribute-collection calls on S
//   on S E G : LINES      S.on("event E . group G", handler running the nested lines)
//   off S G | offname S E
//   selfarr S             S.insert and S.content of an array that holds itself
//   deep S K              S.insert of a description nested 10 * K levels deep
//   comp S K M            component description K built by way M (create, append, content, merge…)
//   rdesc S R D M         a random description (seed R, depth D) of tags and components, way M
//   cdeep S K             S.content of components nested 10 * K levels deep
//   state S K V           S.state.<flag K> = value V;  stateitem S K V: S.state[key K] = value V
//   setstate S B F | clearstate S B F   S.setState(bits B, notify F), S.clearState(...)
//   eprop S K V           S.<state property K> = value V
//   cls S K W V           a class-word write K (addClass, removeClass, toggleClass…) of words W, V
//   aset S K V | adel S K   S.attributes[key K] = value V, delete S.attributes[key K]
//   style S K V           S.style[property K] = value V
//   styles S K : LINES    one of the Styles calls K (set, clear, variables, documentRules…)
//   send S K V            one of the synthetic-event calls K (sendEvent, postEvent…) with data V
//   evdata K              evt.data = value K (inside a handler)
//   update S K : LINES    S.update(…) form K, a function form running the nested lines
//   post S : LINES        S.post(a function running the nested lines)
//   timer S D F : LINES   S.timer(D ms, a function running the lines and returning F, flag F)
//   advance N             the view's clock moves N ms on: due timers fire
//   sort S K [A [B]] : LINES   S.sort(comparator K after the nested lines, start A, count B)
//   merge S T V : LINES   S.merge(T, a callback running the nested lines and answering V)
//   mergecopy S T : LINES S.merge(T.clone(), the same callback answering undefined)
//   mergeonly S T         S.merge(T, #only-children)
//   mergerd S R D F       S.merge(a random description (seed R, depth D), callback[, #only-children])
//   animate S D V F : LINES    S.animate(a step running the lines, answering V, completion, D ms),
//                         the options form with F odd
//   fire K                a click on the page element matched by selector K
//   gc                    a forced collection
//   stress K              collections at every allocation from here on (K odd) or not (K even);
//                         under stress a time step advances at most 10 ms, and stress
//                         ends after 2000 collections
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz/script_view.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/dom/attribute_names.h"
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

using fuzz_view = fuzz_script::script_view;

// The page: its style sheet binds the prototype classes and the aspect by class word, its script
// defines the components, and two component elements wait in it for their build.
constexpr const char* fixture = R"(<html><head><style>
.proto { prototype: Proto; }
.proto2 { prototype: Proto2; }
.asp { aspect: "asp" "asp"; }
.lost { aspect: "nowhere"; prototype: Nowhere; }
.gone { display: none; }
</style><script type="text/vkscript">
var n = [], hits = 0, renders = 0;
class Comp : Element {
  this var count = 0;
  function this(attrs, kids, states, parent) { this.count += 1; this.kids = kids; }
  function render() { ++renders; return <div class="comp">{this.count}<b>c</b>{this.kids}</div>; }
}
class Outer : Element { function render() { return <Comp class="outer" />; } }
class SelfRender : Element { function render() { return <SelfRender />; } }
class NoRender : Element { }
class BadRender : Element { function render() { return "text"; } }
class Sets : Element {
  this var styleset = ["fz", "file:///fuzz/none.css"];
  function render() { return <section><Fn>s</Fn></section>; }
}
class BadSets : Element { this var styleset = [fz: 5]; function render() { return <p/>; } }
class Touchy : Element {
  function this(attrs, kids, states, parent) {
    if (parent) { parent.attributes.toggleClass("touched"); parent.prepend(n[3]); }
  }
  function render() { n[0].append(n[4]); return <ul class="touchy"><li>{renders}</li></ul>; }
}
function Fn(attrs, kids, states, parent) { return <span class="fn">{kids}</span>; }
function FnArr() { return [<b>1</b>, "t", <i>2</i>]; }
function FnStr() { return "str"; }
function FnSelf() { return <FnSelf />; }
function FnComp() { return <Comp id="from-fn" />; }
function FnNum() { return 5; }
function FnMove(attrs, kids, states, parent) {
  if (parent) parent.remove();
  n[2].append(n[1]);
  return <em :checked>{kids}</em>;
}
function Nest() { return <component type="Nest">{renders}</component>; }
class Proto : Element {
  function attached() { ++hits; this.attributes.addClass("bound"); }
  function detached() { ++hits; this.attributes.removeClass("bound"); }
  function paintBackground(gfx) { return false; }
}
class Proto2 : Proto { function attached() { ++hits; n[5].append(this); } }
function asp(params) { ++hits; this.state.busy = true; this.attributes.toggleClass("asp"); }
</script></head><body><div id=r><p id=p1>one <b id=b1>two</b> three</p><ul id=u><li id=l1>a</li><li
id=l2>b</li> t <li id=l3 class=proto>c</li><!--k--><li id=l4 class="x asp">d</li></ul><span id=s1
class=x>x</span></div><div id=o>other<i id=i1>i</i><component type=Fn x="{1}" y=v>a &lt; b</component><component
class=proto>x<b>y</b></component></div><textarea id=ta style="behavior:textarea; white-space:pre-wrap">some
text here</textarea></body></html>)";

constexpr const char* prelude = "n = [$(div#r), $(p#p1), $(ul#u), $(li#l1), $(span#s1), $(div#o), $(b#b1), $(i#i1)];";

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
    "[div: {class: \"proto asp\"}, [\"s\"], {style: {width: \"10px\", prototype: \"Proto\"}}]",
    "[p: null, null, {style: {5: 1}}]",
};

const char* const components[] = {
    "<Comp/>",
    "<Comp id=\"c1\" class=\"outer\" name=\"nm\" type=\"t\" :checked><i>kid</i></Comp>",
    "<Outer/>",
    "<SelfRender/>",
    "<NoRender/>",
    "<BadRender/>",
    "<Sets/>",
    "<BadSets/>",
    "<Touchy/>",
    "<Fn class=\"f\">a<b/>{n[2]}</Fn>",
    "<FnArr/>",
    "<FnStr/>",
    "<FnSelf/>",
    "<FnComp class=\"c\"/>",
    "<FnNum/>",
    "<FnMove>m</FnMove>",
    "<div><Comp/><Fn><Comp/></Fn></div>",
    "[Comp: {id: \"t3\"}, null]",
    "[Fn: null, [\"x\"], {style: {width: \"10px\"}}]",
    "<component type=\"Fn\" a=\"1\" b=\"{n[1]}\">a &lt; b &amp; c</component>",
    "<component>x<Comp/></component>",
    "<reactor type=\"Comp\"/>",
    "<p class=\"proto2 asp\">p</p>",
    "<component type=\"Nest\"/>",
};

// The ways a description is built; D stands for the description, S for the slot.
const char* const build_ways[] = {
    "S = Element.create(D);", "S.append(D);",
    "S.content(D);",          "S.merge(D);",
    "S.insert(D, 0);",        "S.merge(D); S.merge(D);",
    "S.prepend([D, D]);",     "S.content(D); S.content(D);",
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
    "\"<p class='proto'>p</p><component type=Fn>f</component>\"",
};

const char* const tags[] = {"div", "span", "p", "li", "b", "table", "option", "select", "component", "reactor"};

const char* const picks[] = {"parent", "first", "last",      "next",     "prior",        "[0]",
                             "root",   "$(li)", "$(.proto)", "$(.comp)", "$(component)", "lastNode"};

const char* const values[] = {
    "\"<i>&amp;</i>\"", "5",   "null", "n[0]",   "#sym",    "[1, 2]", "true", "\"plain\"", "false",
    "undefined",        "1.5", "10px", "{a: 1}", "\"a b\"", "-1",     "\"\""};

const char* const attribute_calls[] = {
    "attributes[\"title\"] = \"t\"",
    "attributes.addClass(\"a\", \"b\")",
    "attributes.removeClass(\"made\", \"a\")",
    "attributes.toggleClass(\"x\")",
    "attributes.clear()",
    "attributes.set({id: null, lang: \"en\"})",
    "attributes.fromObject({class: \"made\"})",
    "attributes.remove(0)",
    "attributes.set({class: \"proto asp\"})",
    "attributes.fromObject({})",
    "attributes.set({class: null})",
    "attributes.remove(\"class\")",
};

const char* const events[] = {"click", "mousedown", "mouseup", "custom", "press", "change", "statechange", "expand"};

const char* const selectors[] = {"#r", "#p1", "#b1", "#l1", "#s1", "#o", ".made", "li", ".comp", ".proto"};

const char* const state_flags[] = {
    "checked",    "expanded", "collapsed",  "focusable", "disabled",   "current",       "focus",
    "busy",       "popup",    "ready",      "visited",   "hover",      "animating",     "readonly",
    "incomplete", "tabfocus", "dragsource", "value",     "awaitsDraw", "delayedLayout", "allowReconciliation",
    "flowType",   "screen",   "empty",
};

const char* const state_keys[] = {"\"checked\"", "#expanded", "0x48",       "\"nonsense\"", "0",     "-1",
                                  "\"focus\"",   "null",      "0x40000000", "\"popup\"",    "0x600", "\"disabled\""};

const char* const state_bits[] = {"0x1",        "0x40",       "0x200", "0x400",      "0x600", "0x8", "0x8000000",
                                  "0x40000000", "0x80000000", "0x80",  "0xFFFFFFFF", "-1",    "0",   "0x20"};

const char* const element_properties[] = {"checked", "expanded", "enabled", "focus", "current", "value"};

const char* const class_words[] = {"\"a\"", "\"made\"", "\"proto\"",  "\"asp\"", "\"x\"",
                                   "\"\"",  "\"a b\"",  "\"proto2\"", "5",       "null",
                                   "\" \"", "\"comp\"", "\"gone\"",   "\"lost\""};

// Class-word writes; W and V stand for two words.
const char* const class_calls[] = {
    "S.attributes.addClass(W, V);",
    "S.attributes.removeClass(W, V);",
    "S.attributes.toggleClass(W);",
    "S.attributes.toggleClass(W, V);",
    "S.attributes[\"class\"] = W;",
    "S.attributes.toggleClass(W, false);",
    "hits += S.attributes.hasClass(W) ? 1 : 0;",
    "S.attributes.addClass(W, W, V).removeClass(V);",
};

const char* const attribute_keys[] = {"\"title\"", "\"class\"", "\"id\"", "0",         "5",           "-1",
                                      "#lang",     "\"type\"",  "1.5",    "\"value\"", "\"checked\"", "\"style\""};

const char* const style_properties[] = {"\"width\"",    "\"height\"",           "\"color\"",  "\"display\"",
                                        "\"--v\"",      "\"prototype\"",        "\"aspect\"", "#visibility",
                                        "\"nonsense\"", "\"background-color\"", "\"flow\"",   "5"};

const char* const style_values[] = {"\"10px\"", "1.5",       "10px",           "\"none\"", "\"red\"",
                                    "null",     "\"Proto\"", "\"horizontal\"", "\"asp\"",  "\"Proto2\"",
                                    "#block",   "[1, 2]",    "undefined",      "\"\""};

// Styles calls; B stands for the nested body.
const char* const style_calls[] = {
    "S.style.set({width: \"5px\", prototype: \"Proto\", color: 1});",
    "S.style.clear();",
    "S.style.variables({\"--a\": \"1px\", b: 2});",
    "hits += S.style.variables() ? 1 : 0;",
    "S.style.variable(\"--a\", 3px); S.style.variable(\"--a\");",
    "S.style.dimension(10px, 20px); S.style.dimension(100, 50px);",
    "S.style.rules(); S.style.all();",
    "S.style.cursor(); S.style.cursor(null, 1, 2);",
    "S.style.documentRules(function(sel, file, line, no) { hits++; B return no % 2 ? false : true; });",
    "S.style.documentRules(function(sel) { B }, {properties: function(d) { B return {display: \"block\", "
    "prototype: \"Proto2\"}; }});",
    "S.style.documentRules({selector: \".proto\", properties: function(d) { B return {color: \"red\"}; }});",
    "hits += S.style.isDormant ? 1 : 0; S.style.constant(\"x\"); S.style.blockFormattingContext;",
    "S.style.set({5: 1});",
    "S.style[\"width\"] = \"10px\"; hits += S.style[\"width\"] ? 1 : 0; S.style[\"color\"];",
};

// Synthetic-event calls; V stands for a value, T for another slot.
const char* const send_calls[] = {
    "S.sendEvent(\"press\", V);",
    "S.sendEvent(\"change.g1\", V);",
    "S.sendEvent(1, 0, T, V);",
    "S.sendEvent(-1, -2);",
    "S.sendEvent(\"custom\", V);",
    "S.sendEvent(\"keydown\");",
    "S.postEvent(\"press\", V);",
    "S.postEvent(\"statechange\", V);",
    "S.postEvent(21, 0, T);",
    "S.sendEvent(1, 0, 5);",
    "S.sendKeyEvent({type: 0, keyCode: 65, ctrlKey: true, shortcutKey: V});",
    "S.sendMouseEvent({type: 2, mainButton: true, propButton: V, x: 3, y: 3});",
    "S.popup(T); S.closePopup();",
    "S.capture(V); S.capture(false);",
    "S.refresh(10, 10, -5, 5); S.refresh();",
    "S.sendEvent(\"expand\", V);",
};

const char* const update_calls[] = {
    "S.update();",
    "S.update(true);",
    "S.update(function() { hits++; B });",
    "S.update(function() { B return 1; }, {duration: 0.05, ease: \"linear\", effect: \"blend\"});",
    "S.update(function() { B }, {ease: \"nothing\"});",
    "S.update(5);",
};

// Comparators: the result after the nested body.
const char* const comparators[] = {
    "a.text < b.text ? -1 : (a.text > b.text ? 1 : 0)",
    "-1",
    "1",
    "a.tag < b.tag ? -1 : 1",
    "hits++ % 3 - 1",
    "a.attributes.length - b.attributes.length",
    "b.text.length - a.text.length",
    "-1.5",
    "\"-1\"",
    "null",
    "(a.remove(), -1)",
    "(n[0].append(b), -1)",
    "(a.parent ? a.parent.html = \"x\" : 0, -1)",
    "(b.attributes.toggleClass(\"proto\"), 0)",
};

template <size_t N>
const char* at(const char* const (&table)[N], long k) {
  return table[size_t(k < 0 ? -k : k) % N];
}

long magnitude(long k) { return k < 0 ? -k : k; }

// Under collector stress every allocation copies the whole heap: time steps are short there, and
// an input stops stressing once it has made this many collections, so a unit stays within seconds.
constexpr long stress_step_ms = 10;
constexpr uint32_t stress_collections = 2000;

std::string slot(long k) { return "n[" + std::to_string(magnitude(k) % 8) + "]"; }

std::string flag(long k) { return k % 2 ? "true" : "false"; }

// The text with every placeholder character replaced (S, T, V, W, D, B stand for the slot, another
// slot, values, a description and a nested body).
std::string fill(const std::string& form, const std::vector<std::pair<char, std::string>>& with) {
  std::string out;
  for (char c : form) {
    bool replaced = false;
    for (const auto& w : with)
      if (c == w.first) {
        out += w.second;
        replaced = true;
        break;
      }
    if (!replaced) out += c;
  }
  return out;
}

// A description of tags and components from a seed: nodes up to the depth while the budget of
// nodes lasts, each with up to three children.
std::string random_description(uint32_t& seed, int depth, int& budget) {
  static const char* const inner[] = {"div",   "p",       "Comp", "Fn",     "Outer", "Touchy",
                                      "FnArr", "section", "ul",   "FnComp", "li",    "FnMove"};
  static const char* const leaves[] = {"\"t\"",  "<br/>",    "{n[2]}",   "<Comp/>",
                                       "<Fn/>",  "{null}",   "<FnStr/>", "<b class=\"proto\"/>",
                                       "{n[5]}", "<FnSelf/>"};
  static const char* const attributes[] = {"",          " id=\"q\"",      " class=\"made\"", " class=\"proto\"",
                                           " :checked", " class=\"asp\"", " name=\"m\"",     " :expanded"};
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  --budget;
  if (depth <= 0 || budget <= 0) return std::string("<b>") + leaves[next() % 10] + "</b>";
  std::string tag = inner[next() % 12];
  std::string out = "<" + tag + attributes[next() % 8] + ">";
  for (uint32_t k = 0, count = next() % 4; k < count; ++k) out += random_description(seed, depth - 1, budget);
  return out + "</" + tag + ">";
}

// A statement for one input line; empty for a line that names nothing. `fire` and `advance` lines
// are not statements: the caller runs them.
std::string statement(const std::string& line, int depth);

// A bookmark Tuple over the slot's first node (or the slot itself) at index i; the after flag is
// true, false or, every third time, the Integer 1 (a Tuple that converts to no position).
std::string bookmark_of(long slot_index, long i) {
  const std::string node = "(" + slot(slot_index) + ".firstNode || " + slot(slot_index) + ")";
  const std::string flag = i % 3 == 0 ? "1" : (i % 2 ? "true" : "false");
  return "Tuple(#bookmark, [" + node + ", " + std::to_string(i % 20 - 2) + ", " + flag + "])";
}

const char* const selection_steps[] = {"#next", "#prior", "#wordStart", "#wordEnd", "#lineStart",
                                       "#lineEnd", "#first", "#last", "#sideways"};
const char* const selection_targets[] = {"#both", "#caret", "#anchor", "#start", "#end", "#nowhere"};
const char* const selection_parts[] = {"#left", "#width", "#rect", "#rectw", "#position", "#dimension", "#height",
                                       "#altKey", "#nosuchpart"};
const char* const selection_marks[] = {"\"a\"", "[\"a\", \"b\"]", "[1, #c, null]", "5", "undefined"};
const char* const collapse_targets[] = {"#toCaret", "#toAnchor", "#toStart", "#toEnd", "#elsewhere"};

// One Selection call K on the selection of the element in the slot, else of the page's textarea.
std::string selection_call(const std::string& s, long k, long a, long b) {
  const std::string sel = "((" + s + " ? " + s + ".selection : null) || $(textarea#ta).selection)";
  switch (magnitude(k) % 10) {
    case 0: return sel + ".select(" + bookmark_of(a, b) + (b % 2 ? ", " + bookmark_of(b, a) : "") + ");";
    case 1: return sel + ".select(" + slot(a) + (b % 2 ? ", #content" : "") + ");";
    case 2: return sel + ".collapse(" + at(collapse_targets, a) + ");";
    case 3: return sel + ".advance(" + at(selection_steps, a) + ", " + at(selection_targets, b) + ");";
    case 4: return sel + ".applyMark(" + at(selection_marks, a) + ");";
    case 5: return sel + ".clearMark(" + at(selection_marks, a) + ");";
    case 6: return "Selection.applyMark(" + bookmark_of(a, b) + ", " + bookmark_of(b, a) + ", " + at(selection_marks, a) + ");";
    case 7: return "Selection.clearMark(" + slot(a) + ");";
    case 8: return sel + ".box(" + at(selection_parts, a) + ");";
    default:
      return "var q = " + sel + "; [q.isCollapsed, q.anchor, q.caret, q.start, q.end, q.text, q.html, q.type,"
             " q.blockFormattingContext, q.contains(\"" + at(selectors, a) + "\"), q.elements(\"" + at(selectors, b) + "\")];";
  }
}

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
  // The nested lines after the first ':', as statements; none past the second level.
  auto body = [&]() {
    size_t colon = line.find(':');
    return depth < 2 && colon != std::string::npos ? nested(line.substr(colon + 1), depth) : std::string();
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
  if (op == "sel") return selection_call(s, arg(1), arg(2), arg(3));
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
    return "{ var d = <i/>; for (var i = 0; i < " + std::to_string(magnitude(arg(1)) * 10) +
           "; ++i) d = [div: null, [d]]; " + s + ".insert(d); }";
  if (op == "off") return s + ".off(\".g" + std::to_string(arg(1) % 4) + "\");";
  if (op == "offname") return s + ".off(\"" + at(events, arg(1)) + "\");";
  if (op == "on")
    return s + ".on(\"" + at(events, arg(1)) + ".g" + std::to_string(arg(2) % 4) + "\", function(evt) { hits++; " +
           body() + "});";
  if (op == "comp") return fill(at(build_ways, arg(2)), {{'S', s}, {'D', at(components, arg(1))}});
  if (op == "rdesc") {
    uint32_t seed = uint32_t(magnitude(arg(1)));
    int budget = 120;
    return fill(at(build_ways, arg(3)),
                {{'S', s}, {'D', random_description(seed, int(magnitude(arg(2)) % 40), budget)}});
  }
  if (op == "cdeep")
    return "{ var d = <Fn/>; for (var i = 0; i < " + std::to_string(magnitude(arg(1)) * 10) +
           "; ++i) d = i % 3 ? [Fn: null, [d]] : (i % 2 ? [Comp: null, [d]] : [div: null, [d]]); " + s +
           ".content(d); }";
  if (op == "state") return s + ".state." + at(state_flags, arg(1)) + " = " + at(values, arg(2)) + ";";
  if (op == "stateitem") {
    std::string key = at(state_keys, arg(1));
    return s + ".state[" + key + "] = " + at(values, arg(2)) + "; hits += " + s + ".state[" + key + "] ? 1 : 0;";
  }
  if (op == "setstate" || op == "clearstate")
    return s + (op == "setstate" ? ".setState(" : ".clearState(") + at(state_bits, arg(1)) +
           (a.size() > 2 ? ", " + flag(arg(2)) : "") + ");";
  if (op == "eprop") return s + "." + at(element_properties, arg(1)) + " = " + at(values, arg(2)) + ";";
  if (op == "cls")
    return fill(at(class_calls, arg(1)), {{'S', s}, {'W', at(class_words, arg(2))}, {'V', at(class_words, arg(3))}});
  if (op == "aset") return s + ".attributes[" + at(attribute_keys, arg(1)) + "] = " + at(values, arg(2)) + ";";
  if (op == "adel") return "delete " + s + ".attributes[" + at(attribute_keys, arg(1)) + "];";
  if (op == "style") return s + ".style[" + at(style_properties, arg(1)) + "] = " + at(style_values, arg(2)) + ";";
  if (op == "styles") return fill(at(style_calls, arg(1)), {{'S', s}, {'B', body()}});
  if (op == "send") return fill(at(send_calls, arg(1)), {{'S', s}, {'T', slot(arg(2))}, {'V', at(values, arg(2))}});
  if (op == "evdata") return "evt.data = " + std::string(at(values, arg(0))) + ";";
  if (op == "update") return fill(at(update_calls, arg(1)), {{'S', s}, {'B', body()}});
  if (op == "post") return s + ".post(function() { hits++; " + body() + "});";
  if (op == "timer") {
    static const char* const results[] = {"true", "false", "undefined"};
    return s + ".timer(" + std::to_string(magnitude(arg(1))) + ", function() { hits++; " + body() + "return " +
           at(results, arg(2)) + "; }" + (a.size() > 2 ? ", " + flag(arg(2) / 3) : "") + ");";
  }
  if (op == "sort") {
    std::string range;
    if (a.size() > 2) range += ", " + std::to_string(arg(2));
    if (a.size() > 3) range += ", " + std::to_string(arg(3));
    return s + ".sort(function(a, b) { " + body() + "return " + at(comparators, arg(1)) + "; }" + range + ");";
  }
  if (op == "merge") {
    static const char* const answers[] = {"undefined", "false", "true", "kind != #insert-node",
                                          "kind == #remove-node ? false : 1", "hits % 2 ? false : true"};
    return s + ".merge(" + t + ", function(kind, ...args) { hits++; " + body() + "return " + at(answers, arg(2)) +
           "; });";
  }
  if (op == "mergecopy") return s + ".merge(" + t + ".clone(), function(kind, ...args) { hits++; " + body() + "});";
  if (op == "mergeonly") return s + ".merge(" + t + ", #only-children);";
  if (op == "mergerd") {
    uint32_t seed = uint32_t(magnitude(arg(1)));
    int budget = 120;
    std::string d = random_description(seed, int(magnitude(arg(2)) % 40), budget);
    return s + ".merge(" + d + ", function(...args) { hits += 1000; }" + (arg(3) % 2 ? ", #only-children" : "") + ");";
  }
  if (op == "animate") {
    static const char* const answers[] = {"", "return true;", "return false;", "return 16;", "return 0;",
                                          "return 100ms;", "return \"x\";", "throw \"step\";"};
    std::string duration = std::to_string(magnitude(arg(1)) % 2000);
    std::string step = "function(p) { hits++; " + body() + at(answers, arg(2)) + " }";
    if (arg(3) % 2)
      return s + ".animate({ step: " + step + ", completion: function() { hits++; }, duration: " + duration + " });";
    return s + ".animate(" + step + ", function() { hits++; }, " + duration + ");";
  }
  return "";
}

// LX_FUZZ_TRACE=1 prints each statement and the script lines it caused.
using fuzz_script::tracing;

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

  // The element's class words are its class attribute cut at every space (empty words kept);
  // without the attribute there are none.
  void classes(html::node* n) {
    if (!n->is_element()) return;
    const html::attribute_list& list = static_cast<html::element*>(n)->attributes;
    tool::slice<tool::wchars> words = list.class_words();
    tool::wstring text;
    if (!list.get_to(html::attribute_names::a_class, text)) {
      if (words.length) fail("an element without a class attribute keeps class words", after);
      return;
    }
    tool::wchars rest = text.view();
    size_t k = 0;
    for (size_t from = 0, i = 0; i <= rest.length; ++i) {
      if (i < rest.length && rest[i] != u' ') continue;
      if (k >= words.length || !(words[k] == rest.sub(from, i - from)))
        fail("an element's class words are not the words of its class attribute", after);
      ++k;
      from = i + 1;
    }
    if (k != words.length) fail("an element keeps more class words than its class attribute has", after);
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
    classes(top);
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
        classes(c);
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
  html::behavior::register_textarea_maker();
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
  const uint32_t collections_before = v->vm->collection_count();
  auto stress_spent = [&] { return v->vm->collection_count() - collections_before > stress_collections; };
  for (int count = 0; count < 200 && std::getline(lines, line) && !v->closed; ++count) {
    if (stress_spent()) v->vm->set_stress(false);
    std::istringstream in(line);
    std::string op;
    long k = 0;
    in >> op >> k;
    if (op == "stress") {
      v->vm->set_stress(k % 2 != 0 && !stress_spent());
      continue;
    }
    if (op == "advance") {
      vks::set_instruction_budget(v->vm, 50000);
      long ms = magnitude(k % 100000);
      if (v->vm->stress_mode()) ms = std::min(ms, stress_step_ms);
      page_events::run_line(v, "advance " + std::to_string(ms));
      page_events::idle(v);
      check_trees(v, line);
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
