// The path data parser: command letters with implicit repetition, relative forms, the control
// register that smooth curves reflect, and the skipping rules after unreadable arguments.
#include "html/svg/svg_path_parser.h"

#include "gool/path.h"
#include "html/css/number_scanner.h"

namespace html {

namespace {

bool is_command(char16_t c) {
  switch (c) {
    case u'M': case u'm': case u'L': case u'l': case u'H': case u'h': case u'V': case u'v':
    case u'C': case u'c': case u'S': case u's': case u'Q': case u'q': case u'T': case u't':
    case u'A': case u'a': case u'Z': case u'z': return true;
    default: return false;
  }
}

void skip_space(tool::wchars& t) {
  size_t n = 0;
  while (n < t.length && number_scanner::is_space(t[n])) ++n;
  t.advance(n);
}

using ns = number_scanner;

}  // namespace

bool svg_path_parser::parse(gool::path& p, tool::wchars& text) {
  char16_t cmd = 0;
  bool relative = true;
  gool::pointf cur{0, 0}, ctl{0, 0}, start{0, 0};
  while (text.length) {
    skip_space(text);
    if (!text.length) {
      if (!cmd) return false;
      break;
    }
    if (is_command(text[0])) {
      cmd = text[0];
      relative = cmd >= u'a';
      text.advance(1);
    }
    if (!cmd) return false;
    gool::pointf base = relative ? cur : gool::pointf{0, 0};
    bool ok = true;
    switch (cmd | 0x20) {
      case u'm': {
        gool::pointf a;
        if (!(ok = ns::next_pair(text, a.x, a.y))) break;
        a = a + base;
        p.move_to(a, false);
        cur = ctl = start = a;
        cmd = relative ? u'l' : u'L';
        break;
      }
      case u'l': {
        gool::pointf a;
        if (!(ok = ns::next_pair(text, a.x, a.y))) break;
        a = a + base;
        p.line_to(a, false);
        cur = ctl = a;
        break;
      }
      case u'h': {
        float x;
        if (!(ok = ns::next_float(text, x))) break;
        x += base.x;
        p.line_to({x, cur.y}, false);
        cur.x = ctl.x = x;
        break;
      }
      case u'v': {
        float y;
        if (!(ok = ns::next_float(text, y))) break;
        y += base.y;
        p.line_to({cur.x, y}, false);
        cur.y = ctl.y = y;
        break;
      }
      case u'c': {
        gool::pointf c1, c2, e;
        if (!(ok = ns::next_pair(text, c1.x, c1.y) && ns::next_pair(text, c2.x, c2.y) && ns::next_pair(text, e.x, e.y)))
          break;
        c1 = c1 + base;
        c2 = c2 + base;
        e = e + base;
        p.cubic_to(e, c1, c2, false);
        cur = e;
        ctl = c2;
        break;
      }
      case u's': {
        gool::pointf c2, e;
        if (!(ok = ns::next_pair(text, c2.x, c2.y) && ns::next_pair(text, e.x, e.y))) break;
        c2 = c2 + base;
        e = e + base;
        gool::pointf c1{2 * cur.x - ctl.x, 2 * cur.y - ctl.y};
        p.cubic_to(e, c1, c2, false);
        cur = e;
        ctl = c2;
        break;
      }
      case u'q': {
        gool::pointf c, e;
        if (!(ok = ns::next_pair(text, c.x, c.y) && ns::next_pair(text, e.x, e.y))) break;
        c = c + base;
        e = e + base;
        p.quadratic_to(e, c, false);
        cur = e;
        ctl = c;
        break;
      }
      case u't': {
        gool::pointf e;
        if (!(ok = ns::next_pair(text, e.x, e.y))) break;
        e = e + base;
        gool::pointf c{2 * cur.x - ctl.x, 2 * cur.y - ctl.y};
        p.quadratic_to(e, c, false);
        cur = e;
        ctl = c;
        break;
      }
      case u'a': {
        gool::pointf r, e;
        float rotation;
        int large, sweep;
        if (!(ok = ns::next_pair(text, r.x, r.y) && ns::next_float(text, rotation) && ns::next_int(text, large) &&
                   ns::next_int(text, sweep) && ns::next_pair(text, e.x, e.y)))
          break;
        e = e + base;
        if (e.x != cur.x || e.y != cur.y)
          p.svg_arc_to(e, r, rotation * 3.1415927f / 180.0f, large != 0, sweep != 0, false);
        ctl = cur;
        cur = e;
        break;
      }
      default: {  // z
        p.close();
        cur = ctl = start;
        skip_space(text);
        cmd = relative ? u'm' : u'M';
        break;
      }
    }
    if (ok || !text.length) continue;
    // The arguments could not be read: step past one character so the loop progresses (H and V
    // whatever it is; the others unless it begins the next command).
    char16_t lower = char16_t(cmd | 0x20);
    if (lower == u'h' || lower == u'v' || !is_command(text[0])) text.advance(1);
  }
  return true;
}

}  // namespace html
