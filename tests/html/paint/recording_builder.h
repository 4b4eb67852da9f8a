// A filter graph builder for tests: records each call as a line ("blur 4", "drop_shadow 2 3 0 0
// ffff0000") and answers true.
#pragma once

#include <string>
#include <vector>

#include "gool/filter_graph_builder.h"
#include "tests/gool/recording_graphics.h"

namespace paint_test {

class recording_builder : public gool::filter_graph_builder {
 public:
  std::vector<std::string> calls;

  bool blur(float r) override { return rec("blur " + gool_test::num(r)); }
  bool brightness(float a) override { return rec("brightness " + gool_test::num(a)); }
  bool contrast(float a) override { return rec("contrast " + gool_test::num(a)); }
  bool grayscale(float a) override { return rec("grayscale " + gool_test::num(a)); }
  bool hue_rotate(float a) override { return rec("hue_rotate " + gool_test::num(a)); }
  bool invert() override { return rec("invert"); }
  bool opacity(float a) override { return rec("opacity " + gool_test::num(a)); }
  bool saturate(float a) override { return rec("saturate " + gool_test::num(a)); }
  bool sepia(float a) override { return rec("sepia " + gool_test::num(a)); }
  bool drop_shadow(float dx, float dy, float blur, float spread, gool::argb c) override {
    return rec("drop_shadow " + gool_test::num(dx) + " " + gool_test::num(dy) + " " + gool_test::num(blur) + " " +
               gool_test::num(spread) + " " + gool_test::hex(c));
  }

 private:
  bool rec(std::string line) {
    calls.push_back(std::move(line));
    return true;
  }
};

}  // namespace paint_test
