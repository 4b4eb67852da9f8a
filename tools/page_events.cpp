// The event lines of page runs. A pointer line aims at the element's middle unless it gives an
// offset from the element's border-box corner; trailing words of a pointer line set modifiers and
// button. Keys type what the desktop's keyboard would (Ctrl+letter a control character, Enter
// 13, Backspace 8 or with Ctrl 127); text and compositions go to the focused element.
#include "tools/page_events.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "pal/window/window_constants.h"
#include "tools/sound_fixtures.h"

namespace page_events {

namespace {

// ---- Elements and points

html::element* find(vks::xview* v, const std::string& selector) {
  html::element* root = v->root_element;
  if (!root) return nullptr;
  tool::wstring text(tool::chars(selector.c_str(), selector.size()));
  return html::select_first(v, root, text.view(), false, false);
}

point corner_of(vks::xview* v, html::element* e) { return e->view_position(v); }

// The middle of the border box layout gave the element: what the painter draws and the hit test
// finds. (A style's width or height is not the laid-out size: auto, flex and stretched boxes differ.)
point middle_of(vks::xview* v, html::element* e) {
  point at = corner_of(v, e);
  gool::geom::rect_t<int> box = e->border_box(v, 0);
  return {at.x + (box.right - box.left + 1) / 2, at.y + (box.bottom - box.top + 1) / 2};
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string joined(const std::vector<std::string>& words, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? " " : "") + words[i];
  return out;
}

// Modifier words joined by '+': "Ctrl", "Shift", "Alt".
bool parse_modifiers(const std::string& word, uint32_t& state) {
  uint32_t s = 0;
  size_t at = 0;
  while (at <= word.size()) {
    size_t end = word.find('+', at);
    std::string part = word.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (part == "Ctrl") s |= state_control;
    else if (part == "Shift") s |= state_shift;
    else if (part == "Alt") s |= state_alt;
    else return false;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  state |= s;
  return true;
}

bool parse_button(const std::string& word, uint32_t& buttons) {
  static const struct {
    const char* name;
    uint32_t bit;
  } named[] = {{"left", button_left}, {"right", button_right}, {"middle", button_middle}, {"x1", button_x1}, {"x2", button_x2}};
  for (const auto& n : named)
    if (word == n.name) {
      buttons = n.bit;
      return true;
    }
  return false;
}

// A pointer line's target: the selector, then optional trailing words "@X,Y", modifiers and a
// button; `extra` words (a wheel's notches) come between the selector and them.
struct pointer_target {
  html::element* element = nullptr;
  point at;
  uint32_t key_state = 0;
  uint32_t buttons = 0;  // 0: none named
  std::vector<std::string> extra;
  std::string selector;
};

bool parse_pointer(vks::xview* v, const std::string& rest, size_t extra_count, pointer_target& out) {
  std::vector<std::string> words = words_of(rest);
  bool has_offset = false;
  point offset;
  while (!words.empty()) {
    const std::string& w = words.back();
    int x = 0, y = 0;
    char tail = 0;
    if (w[0] == '@' && std::sscanf(w.c_str() + 1, "%d,%d%c", &x, &y, &tail) == 2) {
      has_offset = true;
      offset = {x, y};
    } else if (!parse_button(w, out.buttons) && !parse_modifiers(w, out.key_state)) {
      break;
    }
    words.pop_back();
  }
  if (words.size() < extra_count + 1) return false;
  out.extra.assign(words.end() - long(extra_count), words.end());
  out.selector = joined(words, words.size() - extra_count);
  out.element = find(v, out.selector);
  if (!out.element) return false;
  if (has_offset) {
    point corner = corner_of(v, out.element);
    out.at = {corner.x + offset.x, corner.y + offset.y};
  } else {
    out.at = middle_of(v, out.element);
  }
  return true;
}

void run_pointer(host& h, const std::string& op, const pointer_target& t) {
  uint32_t button = t.buttons ? t.buttons : button_left;
  auto press_release = [&](pointer_step press) {
    h.pointer(press, t.at, button, t.key_state, 0);
    h.pointer(pointer_step::release, t.at, button, t.key_state, 0);
  };
  if (op == "move") {
    h.pointer(pointer_step::move, t.at, t.buttons, t.key_state, 0);
    return;
  }
  if (op == "mouseup") {
    h.pointer(pointer_step::move, t.at, button, t.key_state, 0);
    h.pointer(pointer_step::release, t.at, button, t.key_state, 0);
    return;
  }
  h.pointer(pointer_step::move, t.at, 0, t.key_state, 0);
  if (op == "mousedown") {
    h.pointer(pointer_step::press, t.at, button, t.key_state, 0);
  } else if (op == "click") {
    press_release(pointer_step::press);
  } else if (op == "dblclick" || op == "tripleclick") {
    press_release(pointer_step::press);
    press_release(pointer_step::double_press);
    if (op == "tripleclick") press_release(pointer_step::press);
  } else if (op == "wheel") {
    h.pointer(pointer_step::wheel, t.at, 0, t.key_state, std::strtod(t.extra[0].c_str(), nullptr));
  }
}

// ---- Text

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
  }
}

void append_code_point(std::u16string& out, uint32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    c -= 0x10000;
    out += char16_t(0xD800 | c >> 10);
    out += char16_t(0xDC00 | (c & 0x3FF));
  } else {
    out += char16_t(c > 0x10FFFF ? 0xFFFD : c);
  }
}

// One UTF-8 sequence at `at`, U+FFFD for a malformed one; `at` moves past it.
uint32_t next_utf8(const std::string& s, size_t& at) {
  unsigned char b = s[at++];
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (b >= 0x80 && !more) return 0xFFFD;
  uint32_t c = more ? b & (0x3F >> more) : b;
  for (int i = 0; i < more; ++i) {
    if (at >= s.size() || (s[at] & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (s[at++] & 0x3F);
  }
  return c;
}

// Ctrl with a letter types its control character; these keys type their own.
struct named_key {
  const char* name;
  int virtual_key;
  char16_t typed;       // 0: the key types nothing
  char16_t with_control;
  bool extended;
};
constexpr named_key named_keys[] = {
    {"Enter", pal::VK_RETURN, 13, 10, false},   {"Escape", pal::VK_ESCAPE, 27, 27, false},
    {"Tab", pal::VK_TAB, 9, 0, false},          {"Space", pal::VK_SPACE, 32, 32, false},
    {"Backspace", pal::VK_BACK, 8, 127, false}, {"Left", pal::VK_LEFT, 0, 0, true},
    {"Up", pal::VK_UP, 0, 0, true},             {"Right", pal::VK_RIGHT, 0, 0, true},
    {"Down", pal::VK_DOWN, 0, 0, true},         {"Home", pal::VK_HOME, 0, 0, true},
    {"End", pal::VK_END, 0, 0, true},           {"PageUp", pal::VK_PRIOR, 0, 0, true},
    {"PageDown", pal::VK_NEXT, 0, 0, true},     {"Insert", pal::VK_INSERT, 0, 0, true},
    {"Delete", pal::VK_DELETE, 0, 0, true},
    // The keypad: its digits and operators type their characters, nothing with Ctrl.
    {"Numpad0", 96, u'0', 0, false},            {"Numpad1", 97, u'1', 0, false},
    {"Numpad2", 98, u'2', 0, false},            {"Numpad3", 99, u'3', 0, false},
    {"Numpad4", 100, u'4', 0, false},           {"Numpad5", 101, u'5', 0, false},
    {"Numpad6", 102, u'6', 0, false},           {"Numpad7", 103, u'7', 0, false},
    {"Numpad8", 104, u'8', 0, false},           {"Numpad9", 105, u'9', 0, false},
    {"Multiply", 106, u'*', 0, false},          {"Add", 107, u'+', 0, false},
    {"Subtract", 109, u'-', 0, false},          {"Decimal", 110, u'.', 0, false},
    {"Divide", 111, u'/', 0, false},
};

// The US keyboard's punctuation keys: the character unshifted, shifted, and the key.
constexpr struct {
  char plain, shifted;
  int virtual_key;
} punctuation_keys[] = {{'`', '~', pal::VK_OEM_3}, {'-', '_', pal::VK_OEM_MINUS}, {'=', '+', pal::VK_OEM_PLUS},
                        {'[', '{', 0xDB},         {']', '}', 0xDD},             {'\\', '|', 0xDC},
                        {';', ':', pal::VK_OEM_1}, {'\'', '"', 0xDE},           {',', '<', pal::VK_OEM_COMMA},
                        {'.', '>', pal::VK_OEM_PERIOD}, {'/', '?', pal::VK_OEM_2}};
constexpr char shifted_digits[] = ")!@#$%^&*(";

// The key of one printable character, with Shift when the character needs it.
bool key_of_character(char c, uint32_t& virtual_key, bool& shift) {
  shift = false;
  if (c >= 'a' && c <= 'z') return virtual_key = uint32_t(c - 'a' + 'A'), true;
  if (c >= 'A' && c <= 'Z') return virtual_key = uint32_t(c), shift = true, true;
  if (c >= '0' && c <= '9') return virtual_key = uint32_t(c), true;
  for (int d = 0; d < 10; ++d)
    if (shifted_digits[d] == c) return virtual_key = uint32_t('0' + d), shift = true, true;
  for (const auto& p : punctuation_keys) {
    if (p.plain == c) return virtual_key = uint32_t(p.virtual_key), true;
    if (p.shifted == c) return virtual_key = uint32_t(p.virtual_key), shift = true, true;
  }
  return false;
}

// ---- Lines that print

void say(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A picture file named by a line: a plain file name in the page's folder.
bool picture_path(const options& o, const std::string& name, std::string& path) {
  if (o.folder.empty() || name.empty() || name.find('/') != std::string::npos || name[0] == '.') return false;
  path = o.folder + name;
  return true;
}

void run_picture(host& h, const std::string& name, const options& o) {
  std::string path;
  if (!picture_path(o, name, path)) {
    say(std::string(o.program) + ": no picture file for " + name);
    return;
  }
  png_io::picture painted;
  if (!h.paint(painted)) {
    say("picture " + name + ": nothing was painted");
    return;
  }
  std::string error;
  if (o.write_pictures) {
    say("picture " + name + (png_io::write(path, painted, &error) ? ": written" : ": " + error));
    return;
  }
  png_io::picture expected;
  if (!png_io::read(path, expected, &error)) {
    say("picture " + name + ": " + error);
    return;
  }
  std::string difference = png_io::first_difference(painted, expected);
  say("picture " + name + (difference.empty() ? ": matches" : ": differs at " + difference));
}

void run_print(const std::string& what, const options& o) {
  if (what == "clipboard") {
    tool::wstring text;
    if (html::read_clipboard_text(text)) say("clipboard: " + printable(std::u16string(text.c_str(), text.length())));
    else say("clipboard: none");
  } else if (what == "beeps") {
    say("beeps: " + std::to_string(html::warning_beep_count() - o.beep_base));
  } else {
    say(std::string(o.program) + ": nothing to print for " + what);
  }
}

}  // namespace

// ---- The offscreen host

void offscreen_host::pointer(pointer_step step, point at, uint32_t buttons, uint32_t key_state, double wheel) {
  switch (step) {
    case pointer_step::move: v_->on_mouse_raw(html::MOUSE_MOVE, buttons, key_state, at); break;
    case pointer_step::press: v_->on_mouse_raw(html::MOUSE_DOWN, buttons, key_state, at); break;
    case pointer_step::double_press: v_->on_mouse_raw(html::MOUSE_DCLICK, buttons, key_state, at); break;
    case pointer_step::release: v_->on_mouse_raw(html::MOUSE_UP, buttons, key_state, at); break;
    case pointer_step::wheel:
      // The window's wheel word: the delta in 120ths of a notch in the low half.
      v_->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(wheel * 120))), key_state, at);
      break;
  }
}

void offscreen_host::key(uint32_t virtual_key, uint32_t key_state, const std::u16string& typed) {
  v_->on_key(html::KEY_DOWN, virtual_key, key_state);
  for (char16_t c : typed) v_->on_key(html::KEY_CHAR, c, key_state);
  v_->on_key(html::KEY_UP, virtual_key, key_state);
}

void offscreen_host::chars(const std::u16string& units) {
  for (char16_t c : units) v_->on_key(html::KEY_CHAR, c, 0);
}

void offscreen_host::composition(int kind, const std::u16string& text, int32_t caret) {
  v_->on_ime_text(kind, tool::wchars(text.data(), text.size()), 0, int32_t(text.size()), caret);
}

void offscreen_host::advance(uint32_t ms) {
  v_->advance(ms);
  v_->fire_timer();  // the animations step to the new time
}

void offscreen_host::resize(int width, int height) {
  v_->set_client_size({width, height});
  v_->on_size({width, height});
}

bool offscreen_host::paint(png_io::picture& out) {
  gool::bitmap* bits = !v_->closed && v_->paint() ? v_->picture() : nullptr;
  if (!bits) return false;
  out = {v_->client_size.x, v_->client_size.y, std::vector<uint32_t>(bits->pixels(), bits->pixels() + bits->pixel_count())};
  return true;
}

void offscreen_host::idle() { page_events::idle(v_); }

// ---- The grammar

std::u16string decode_text(const std::string& text) {
  std::u16string out;
  for (size_t at = 0; at < text.size();) {
    if (text[at] != '\\' || at + 1 >= text.size()) {
      append_code_point(out, next_utf8(text, at));
      continue;
    }
    char e = text[at + 1];
    at += 2;
    switch (e) {
      case 'n': out += u'\n'; break;
      case 't': out += u'\t'; break;
      case 'r': out += u'\r'; break;
      case 's': out += u' '; break;
      case 'u': {
        bool braced = at < text.size() && text[at] == '{';
        size_t start = braced ? at + 1 : at;
        size_t end = braced ? text.find('}', start) : std::min(text.size(), start + 4);
        if (end == std::string::npos) end = text.size();
        uint32_t c = uint32_t(std::strtoul(text.substr(start, end - start).c_str(), nullptr, 16));
        if (braced) append_code_point(out, c);
        else out += char16_t(c);
        at = braced && end < text.size() ? end + 1 : end;
        break;
      }
      default: out += char16_t(uint8_t(e));  // "\\" and any other escaped character stand for it
    }
  }
  return out;
}

std::string printable(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
    if (pair) {
      append_utf8(out, 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || (c >= 0xD800 && c < 0xE000)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04X", unsigned(c));
      out += hex;
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

bool parse_key(const std::string& word, uint32_t& virtual_key, uint32_t& key_state, std::u16string& typed) {
  key_state = 0;
  typed.clear();
  std::string name = word;
  // Modifiers lead; a lone "+" (or one after the last '+') is the key itself.
  for (size_t plus; name.size() > 1 && (plus = name.find('+', 1)) != std::string::npos;) {
    if (!parse_modifiers(name.substr(0, plus), key_state)) return false;
    name = name.substr(plus + 1);
  }
  bool control = key_state & state_control, alt = key_state & state_alt;
  for (const named_key& k : named_keys)
    if (name == k.name) {
      virtual_key = uint32_t(k.virtual_key);
      if (k.extended) key_state |= 32;  // the window layer marks the navigation block's keys
      char16_t c = control ? k.with_control : k.typed;
      if (c && !(control && alt)) typed += c;
      return true;
    }
  if (name.size() > 1 && name[0] == 'F') {
    int n = std::atoi(name.c_str() + 1);
    if (n < 1 || n > 12 || name != "F" + std::to_string(n)) return false;
    virtual_key = uint32_t(pal::VK_F1 + n - 1);
    return true;
  }
  if (name.size() != 1) return false;
  bool shift = false;
  char c = name[0];
  if (!key_of_character(c, virtual_key, shift)) return false;
  if (shift) key_state |= state_shift;
  bool letter = virtual_key >= 'A' && virtual_key <= 'Z';
  if (control && alt) return true;  // the desktop's third level: nothing typed here
  if (control) {
    if (letter) typed += char16_t(virtual_key - 'A' + 1);
    return true;
  }
  if (letter) c = (key_state & state_shift) ? char(virtual_key) : char(virtual_key - 'A' + 'a');
  typed += char16_t(uint8_t(c));
  return true;
}

// ---- Lines

void idle(vks::offscreen_xview* v) {
  for (int round = 0; round < 100 && !v->closed; ++round)
    if (v->run_idle(1000) == 0) break;
}

// Sounds of `sine` lines, written under the temporary folder and removed when the run ends.
struct written_sounds {
  std::vector<std::string> paths;
  ~written_sounds() {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
};

// `sine NAME wav|flac|mp3 SECONDS [RATE [CHANNELS]]`: a sine written by libsndfile, its "file:"
// URL in the page's global NAME. The file name carries the process id, so parallel runs differ.
void write_sine(vks::xview* v, const std::string& rest, const std::string& program) {
  static written_sounds sounds;
  std::istringstream in(rest);
  std::string name, kind;
  lx_test::sine_spec spec;
  in >> name >> kind >> spec.seconds;
  if (!(in >> spec.sample_rate)) spec.sample_rate = 8000;
  if (!(in >> spec.channels)) spec.channels = 1;
  bool named = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(uint8_t(c)) || c == '_'; });
  if (kind == "flac") spec.container = lx_test::sine_container::flac;
  else if (kind == "mp3") spec.container = lx_test::sine_container::mp3;
  else if (kind != "wav") named = false;
  if (!named || spec.seconds <= 0 || spec.seconds > 60 || spec.sample_rate <= 0 || spec.channels <= 0) {
    say(program + ": bad sine line: " + rest);
    return;
  }
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vkspage-" + std::to_string(getpid()) + "-" + name + "." + kind)).string();
  if (!lx_test::write_sine_file(path, spec)) {
    say(program + ": cannot write " + path);
    return;
  }
  sounds.paths.push_back(path);
  std::string script = "var " + name + " = \"file://" + path + "\";";
  if (html::document* d = v->current_document()) v->eval_in_document(d, tool::chars("sine"), tool::wstring(tool::chars(script.c_str(), script.size())).view());
}

// `wait MS`: idle passes on the real clock, for notices that other threads post meanwhile.
void wait_real(host& h, uint32_t ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until && !h.closed()) {
    h.idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void run_line(host& h, const std::string& line, const options& o) {
  vks::xview* v = h.view();
  std::istringstream in(line);
  std::string op;
  in >> op;
  if (op.empty() || op[0] == '#') return;
  std::string rest;
  std::getline(in, rest);
  size_t start = rest.find_first_not_of(' ');
  rest = start == std::string::npos ? std::string() : rest.substr(start);
  const std::string program = o.program;
  if (op == "eval") {
    if (html::document* d = v->current_document()) v->eval_in_document(d, tool::chars("eval"), tool::wstring(tool::chars(rest.c_str(), rest.size())).view());
  } else if (op == "advance") {
    h.advance(uint32_t(std::strtoul(rest.c_str(), nullptr, 10)));
  } else if (op == "wait") {
    wait_real(h, uint32_t(std::min<unsigned long>(std::strtoul(rest.c_str(), nullptr, 10), 60000)));
  } else if (op == "sine") {
    write_sine(v, rest, program);
  } else if (op == "resize") {
    int w = 0, hgt = 0;
    std::istringstream(rest) >> w >> hgt;
    h.resize(w, hgt);
  } else if (op == "close") {
    v->close();
  } else if (op == "close-request") {
    // The window frame asks to close the document: its scripts may refuse.
    html::document* d = v->current_document();
    bool allowed = v->ask_close(d, 0);
    if (html::document* now = v->current_document()) v->eval_in_document(now, tool::chars("close-request"), tool::wstring(tool::chars(allowed ? "stdout.println(\"close allowed\");" : "stdout.println(\"close refused\");")).view());
  } else if (op == "click" || op == "mousedown" || op == "mouseup" || op == "move" || op == "dblclick" ||
             op == "tripleclick" || op == "wheel") {
    pointer_target t;
    if (!parse_pointer(v, rest, op == "wheel" ? 1 : 0, t)) {
      say(program + ": no element for " + (t.selector.empty() ? rest : t.selector));
      return;
    }
    run_pointer(h, op, t);
  } else if (op == "hold" || op == "deliver") {
    if (!h.hold_input(op == "hold")) say(program + ": held input runs on the engine window only");
  } else if (op == "drag-step" || op == "drop") {
    pointer_target t;
    if (!parse_pointer(v, rest, 0, t)) {
      say(program + ": no element for " + (t.selector.empty() ? rest : t.selector));
      return;
    }
    uint32_t held = op == "drop" ? 0 : (t.buttons ? t.buttons : button_left);
    if (!h.add_drag_step(t.at, held, t.key_state)) say(program + ": drags run on the engine window only");
  } else if (op == "contextmenu") {
    // The desktop's menu request: at a point (the pointer moves there first), or from the keyboard.
    point at{-1, -1};
    if (!rest.empty()) {
      pointer_target t;
      if (!parse_pointer(v, rest, 0, t)) {
        say(program + ": no element for " + (t.selector.empty() ? rest : t.selector));
        return;
      }
      h.pointer(pointer_step::move, t.at, 0, t.key_state, 0);
      at = t.at;
    }
    v->on_context_menu(at);
  } else if (op == "language") {
    // The desktop's input language changes: the focus hears of it.
    std::u16string tag = decode_text(rest);
    v->set_language(tool::wchars(tag.data(), tag.size()));
  } else if (op == "key") {
    std::vector<std::string> words = words_of(rest);
    uint32_t virtual_key = 0, key_state = 0;
    std::u16string typed;
    if (words.empty() || !parse_key(words.back(), virtual_key, key_state, typed)) {
      say(program + ": unknown key in " + line);
      return;
    }
    if (words.size() > 1) {
      std::string selector = joined(words, words.size() - 1);
      html::element* e = find(v, selector);
      if (!e) {
        say(program + ": no element for " + selector);
        return;
      }
      v->set_focus_element(e, 0, true);
    }
    h.key(virtual_key, key_state, typed);
  } else if (op == "focus") {
    html::element* e = find(v, rest);
    if (!e) say(program + ": no element for " + rest);
    else v->set_focus_element(e, 0, true);
  } else if (op == "type") {
    h.chars(decode_text(rest));
  } else if (op == "compose") {
    // compose CARET TEXT: the composition so far with the caret inside it.
    std::istringstream args(rest);
    int32_t caret = 0;
    args >> caret;
    std::string text;
    std::getline(args, text);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    h.composition(0, decode_text(text), caret);
  } else if (op == "commit") {
    std::u16string text = decode_text(rest);
    h.composition(1, text, int32_t(text.size()));
  } else if (op == "clipboard") {
    std::u16string text = decode_text(rest);
    if (!html::replace_clipboard_text(tool::wchars(text.data(), text.size()))) say(program + ": the clipboard refused the text");
  } else if (op == "print") {
    run_print(rest, o);
  } else if (op == "picture") {
    // After a drag step (the path not yet dropped) the picture is taken in the drag, at that step.
    if (!h.add_drag_action([&h, rest, &o] { run_picture(h, rest, o); })) run_picture(h, rest, o);
  } else {
    say(program + ": unknown event line: " + line);
  }
}

void run_line(vks::offscreen_xview* v, const std::string& line) {
  offscreen_host h(v);
  run_line(h, line, options());
}

}  // namespace page_events
