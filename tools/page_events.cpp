// The event lines of page runs: the element's middle for pointer input, focus then key down,
// character and key up for keys.
#include "tools/page_events.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/event.h"

namespace page_events {

namespace {

html::element* find(vks::offscreen_xview* v, const std::string& selector) {
  html::element* root = v->root_element;
  if (!root) return nullptr;
  tool::wstring text(tool::chars(selector.c_str(), selector.size()));
  return html::select_first(v, root, text.view(), false, false);
}

gool::geom::point_t<int> middle_of(vks::offscreen_xview* v, html::element* e) {
  gool::geom::point_t<int> at = e->view_position(v);
  return {at.x + e->border_box_width(v) / 2, at.y + e->border_box_height(v) / 2};
}

uint32_t key_code_of(const std::string& key) {
  static const struct {
    const char* name;
    uint32_t code;
  } named[] = {{"Enter", 13}, {"Escape", 27}, {"Tab", 9}, {"Space", 32}, {"Backspace", 8},
               {"Left", 37},  {"Up", 38},     {"Right", 39}, {"Down", 40}};
  for (const auto& n : named)
    if (key == n.name) return n.code;
  if (key.size() == 1) {
    char c = key[0];
    return uint32_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return 0;
}

}  // namespace

void idle(vks::offscreen_xview* v) {
  for (int round = 0; round < 100 && !v->closed; ++round)
    if (v->run_idle(1000) == 0) break;
}

void run_line(vks::offscreen_xview* v, const std::string& line) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  if (op.empty() || op[0] == '#') return;
  std::string rest;
  std::getline(in, rest);
  size_t start = rest.find_first_not_of(' ');
  rest = start == std::string::npos ? std::string() : rest.substr(start);
  if (op == "eval") {
    if (html::document* d = v->current_document()) v->eval_in_document(d, tool::chars("eval"), tool::wstring(tool::chars(rest.c_str(), rest.size())).view());
  } else if (op == "advance") {
    v->advance(uint32_t(std::strtoul(rest.c_str(), nullptr, 10)));
    v->fire_timer();  // the animations step to the new time
  } else if (op == "resize") {
    int w = 0, h = 0;
    std::istringstream(rest) >> w >> h;
    v->set_client_size({w, h});
    v->on_size({w, h});
  } else if (op == "close") {
    v->close();
  } else if (op == "close-request") {
    // The window frame asks to close the document: its scripts may refuse.
    html::document* d = v->current_document();
    bool allowed = v->ask_close(d, 0);
    if (html::document* now = v->current_document()) v->eval_in_document(now, tool::chars("close-request"), tool::wstring(tool::chars(allowed ? "stdout.println(\"close allowed\");" : "stdout.println(\"close refused\");")).view());
  } else if (op == "click" || op == "mousedown" || op == "mouseup" || op == "move") {
    html::element* e = find(v, rest);
    if (!e) {
      std::printf("vkspage: no element for %s\n", rest.c_str());
      return;
    }
    gool::geom::point_t<int> pt = middle_of(v, e);
    v->on_mouse_raw(html::MOUSE_MOVE, 0, 0, pt);
    if (op == "click" || op == "mousedown") v->on_mouse_raw(html::MOUSE_DOWN, 1, 1, pt);
    if (op == "click" || op == "mouseup") v->on_mouse_raw(html::MOUSE_UP, 1, 0, pt);
  } else if (op == "key") {
    std::istringstream args(rest);
    std::string selector, key;
    args >> selector >> key;
    if (html::element* e = find(v, selector)) v->set_focus_element(e, 0, true);
    uint32_t code = key_code_of(key);
    v->on_key(html::KEY_DOWN, code, 0);
    if (key.size() == 1) v->on_key(html::KEY_CHAR, uint32_t(key[0]), 0);
    v->on_key(html::KEY_UP, code, 0);
  } else {
    std::printf("vkspage: unknown event line: %s\n", line.c_str());
  }
}

}  // namespace page_events
