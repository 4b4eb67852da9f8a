// Fonts and styles that log their releases and tell their reference counts, for the text-flow
// record tests.
#pragma once

#include <string>
#include <vector>

#include "gool/font.h"
#include "html/css/style.h"

namespace layout_test {

template <typename Base>
struct counted : Base {
  std::vector<std::string>* log = nullptr;
  std::string name;
  int32_t release() override {
    if (log) log->push_back(name);
    return Base::release();
  }
  // The current count, read by one add_ref and one unlogged release.
  int32_t refs() {
    int32_t n = Base::add_ref();
    Base::release();
    return n - 1;
  }
};

using counted_font = counted<gool::font>;
using counted_style = counted<html::style>;

}  // namespace layout_test
