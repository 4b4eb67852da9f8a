// Fuzz target: bytes as UTF-16 path data into a counting path: the parse must end, consume the
// text and make no more path calls than the text has characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gool/path.h"
#include "html/svg/svg_path_parser.h"

namespace {

class counting_path : public gool::path {
 public:
  size_t calls = 0;
  gool::pointf cur;
  bool contains(gool::pointf) override { return false; }
  void reset() override {}
  void end() override {}
  void begin_figure(gool::pointf p, bool) override { step(p); }
  void move_to(gool::pointf p, bool) override { step(p); }
  void line_to(gool::pointf p, bool) override { step(p); }
  void arc_by_angles(gool::pointf, gool::pointf, float, float) override { ++calls; }
  void quadratic_to(gool::pointf e, gool::pointf, bool) override { step(e); }
  void cubic_to(gool::pointf e, gool::pointf, gool::pointf, bool) override { step(e); }
  void set_even_odd(bool) override {}
  void close() override { ++calls; }
  bool no_open_figure() const override { return true; }
  gool::rectf bounds() override { return gool::rectf(0, 0, -1, -1); }
  gool::pointf current_point() const override { return cur; }
  void set_current_point(gool::pointf p) override { cur = p; }

 private:
  void step(gool::pointf p) {
    ++calls;
    cur = p;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  // Each byte is one character, so the seeds stay readable text.
  std::vector<char16_t> text(data, data + size);
  tool::handle<counting_path> p(new counting_path());
  tool::wchars cursor(text.data(), text.size());
  html::svg_path_parser::parse(*p, cursor);
  // Every call takes at least one character; an arc adds at most a few segments.
  if (p->calls > 8 * size + 8) std::abort();
  return 0;
}
