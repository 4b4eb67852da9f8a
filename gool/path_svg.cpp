// Reading SVG path data into a path, with coordinates relative to a box: a "%" or "*" suffix and
// the command "E" that makes negative absolute coordinates count from the far edge.
#include <cmath>

#include "gool/path.h"
#include "tool/float_scan.h"

namespace gool {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool is_command(char c) {
  for (const char* p = "EMmLlHhVvCcSsQqTtAaZzRr"; *p; ++p)
    if (*p == c) return true;
  return false;
}

class svg_reader {
 public:
  svg_reader(tool::chars t, float w, float h) : text(t), box_w(w), box_h(h) {}

  void skip_space() {
    while (text.length && is_space(*text.start)) text.advance(1);
  }
  void skip_separators() {
    while (text.length && (is_space(*text.start) || *text.start == ',')) text.advance(1);
  }
  // A plain number; false when none is there.
  bool number(float& v) {
    skip_separators();
    tool::chars before = text;
    v = tool::scan_float(text, NAN);
    if (std::isnan(v)) {
      text = before;
      return false;
    }
    return true;
  }
  // A number with the box suffixes; `extent` is the box width for x and its height for y.
  bool length(float& v, float extent) {
    if (!number(v)) return false;
    if (text.length && *text.start == '%') {
      text.advance(1);
      v = extent * v / 100;
      box_relative = true;
    }
    if (text.length && *text.start == '*') {
      text.advance(1);
      v = extent * v;
      box_relative = true;
    }
    return true;
  }
  // One coordinate: relative ones are offset by the current point; absolute negative ones count
  // from the far edge of the box once the path is box-relative.
  bool coordinate(float& v, bool is_x, bool relative) {
    float extent = is_x ? box_w : box_h;
    if (!length(v, extent)) return false;
    if (relative)
      v += is_x ? cur.x : cur.y;
    else if (box_relative && std::signbit(v))
      v += extent;
    return true;
  }
  bool point(pointf& p, bool relative) {
    return coordinate(p.x, true, relative) && coordinate(p.y, false, relative);
  }
  bool flag(bool& f) {
    skip_separators();
    size_t i = 0;
    if (i < text.length && (text.start[i] == '+' || text.start[i] == '-')) ++i;
    size_t digits = i;
    int value = 0;
    while (i < text.length && text.start[i] >= '0' && text.start[i] <= '9') {
      value = value * 10 % 1000000 + (text.start[i] - '0');
      ++i;
    }
    if (i == digits) return false;
    text.advance(i);
    f = value != 0;
    return true;
  }
  // Numbers after a command that takes none are skipped, so reading always moves on.
  void skip_numbers() {
    float v;
    while (number(v)) {
    }
  }

  tool::chars text;
  float box_w, box_h;
  bool box_relative = false;
  pointf cur, start, control;
};

}  // namespace

bool path::from_svg_data(tool::chars data, float box_w, float box_h) {
  reset();
  svg_reader r(data, box_w, box_h);
  char command = 0;
  for (;;) {
    r.skip_space();
    if (!r.text.length) return r.box_relative;
    const size_t left = r.text.length;
    if (is_command(*r.text.start)) {
      command = *r.text.start;
      r.text.advance(1);
    }
    if (!command) return false;
    const bool rel = command >= 'a' && command <= 'z';
    switch (command) {
      case 'E':
        r.box_relative = true;
        r.skip_numbers();
        break;
      case 'r':
        r.skip_numbers();
        break;
      case 'R': {
        pointf p;
        if (!r.point(p, false)) return false;
        break;
      }
      case 'M':
      case 'm': {
        pointf p;
        if (!r.point(p, rel)) return false;
        move_to(p, false);
        r.cur = r.start = r.control = p;
        command = rel ? 'l' : 'L';
        break;
      }
      case 'L':
      case 'l': {
        pointf p;
        if (!r.point(p, rel)) return false;
        line_to(p, false);
        r.cur = r.control = p;
        break;
      }
      case 'H':
      case 'h': {
        float x;
        if (!r.coordinate(x, true, rel)) return false;
        line_to({x, r.cur.y}, false);
        r.cur.x = r.control.x = x;
        break;
      }
      case 'V':
      case 'v': {
        float y;
        if (!r.coordinate(y, false, rel)) return false;
        line_to({r.cur.x, y}, false);
        r.cur.y = r.control.y = y;
        break;
      }
      case 'C':
      case 'c': {
        pointf c1, c2, e;
        if (!r.point(c1, rel) || !r.point(c2, rel) || !r.point(e, rel)) return false;
        cubic_to(e, c1, c2, false);
        r.control = c2;
        r.cur = e;
        break;
      }
      case 'S':
      case 's': {
        pointf c2, e;
        if (!r.point(c2, rel) || !r.point(e, rel)) return false;
        pointf c1(2 * r.cur.x - r.control.x, 2 * r.cur.y - r.control.y);
        cubic_to(e, c1, c2, false);
        r.control = c2;
        r.cur = e;
        break;
      }
      case 'Q':
      case 'q': {
        pointf c, e;
        if (!r.point(c, rel) || !r.point(e, rel)) return false;
        quadratic_to(e, c, false);
        r.control = c;
        r.cur = e;
        break;
      }
      case 'T':
      case 't': {
        pointf e;
        if (!r.point(e, rel)) return false;
        pointf c(2 * r.cur.x - r.control.x, 2 * r.cur.y - r.control.y);
        quadratic_to(e, c, false);
        r.control = c;
        r.cur = e;
        break;
      }
      case 'A':
      case 'a': {
        pointf radii, e;
        float rotation;
        bool large = false, sweep = false;
        if (!r.length(radii.x, box_w) || !r.length(radii.y, box_h)) return false;
        if (!r.number(rotation) || !r.flag(large) || !r.flag(sweep) || !r.point(e, rel)) break;
        if (!(e == r.cur)) svg_arc_to(e, radii, rotation * 3.1415927f / 180, large, sweep, false);
        r.control = r.cur;
        r.cur = e;
        break;
      }
      case 'Z':
      case 'z':
        close();
        r.skip_space();
        r.cur = r.control = r.start;
        command = rel ? 'm' : 'M';
        break;
    }
    // A command that read nothing and repeats would never end.
    if (r.text.length == left) return false;
  }
}

}  // namespace gool
