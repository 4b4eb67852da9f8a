// A theme-part driver for tests: classes open unless refused, every part has the size it is
// given (20 × 10 by default) and is drawn as one opaque colour naming its class, part and state;
// the driver logs the classes it was asked to open.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "gool/argb.h"
#include "gool/theme_classes.h"
#include "gool/theme.h"
#include "pal/theme_parts.h"

namespace gool_test {

// The driver's own class record, handed out as the opaque pal::theme_class.
struct fake_class {
  std::string name;
};
inline pal::theme_class* as_handle(fake_class* c) { return reinterpret_cast<pal::theme_class*>(c); }
inline fake_class* as_fake(pal::theme_class* c) { return reinterpret_cast<fake_class*>(c); }

class fake_theme_parts : public pal::theme_parts_driver {
 public:
  std::set<std::string> refused;  // class names that do not open
  std::vector<std::string> opened;
  int open_now = 0;  // classes open at the moment
  std::map<std::tuple<std::string, int>, std::pair<int, int>> sizes;  // (class, part) → size
  std::set<std::string> transparent;                                  // classes with alpha
  int draws = 0;
  std::string look = "fake";

  pal::theme_class* open(const char* name) override {
    opened.push_back(name);
    if (refused.count(name)) return nullptr;
    ++open_now;
    return as_handle(new fake_class{name});
  }
  void close(pal::theme_class* c) override {
    --open_now;
    delete as_fake(c);
  }
  bool part_size(pal::theme_class* c, int part, int, int& w, int& h) override {
    auto it = sizes.find({as_fake(c)->name, part});
    std::tie(w, h) = it == sizes.end() ? std::pair<int, int>{20, 10} : it->second;
    return true;
  }
  bool draw(pal::theme_class* c, int part, int state, int w, int h, uint32_t* px) override {
    ++draws;
    for (int i = 0; i < w * h; ++i) px[i] = color_of(as_fake(c)->name, part, state);
    return true;
  }
  bool partially_transparent(pal::theme_class* c, int, int) override {
    return transparent.count(as_fake(c)->name) != 0;
  }
  std::string look_name() override { return look; }

  static gool::argb color_of(const std::string& name, int part, int state) {
    return gool::make_pixel(255, uint32_t(name.size() * 10), uint32_t(part * 10), uint32_t(state * 10));
  }
};

// Installs a fresh driver with no theme and no open class, and takes both away at the end.
class theme_fixture {
 public:
  fake_theme_parts parts;
  theme_fixture() {
    reset();
    pal::set_theme_parts(&parts);
  }
  ~theme_fixture() {
    reset();
    pal::set_theme_parts(nullptr);
  }
  static void reset() {
    gool::theme::instance(gool::theme_release);
    gool::close_theme_classes();
  }
};

}  // namespace gool_test
