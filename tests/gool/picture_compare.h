// A picture compared per pixel, with a tolerance of 2 per channel, against a reference PNG. A
// failing comparison writes the actual picture and a difference image (differing pixels red on a
// grey copy) into the working folder of the test run, named after the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/png_io.h"

namespace gool_test {

inline ::testing::AssertionResult picture_matches_file(const png_io::picture& actual, const std::string& reference,
                                                       const std::string& name) {
  png_io::picture expected;
  std::string error;
  bool readable = png_io::read(reference, expected, &error);
  int bad = 0;
  png_io::picture diff = actual;
  if (readable && expected.width == actual.width && expected.height == actual.height) {
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
      uint32_t a = actual.pixels[i], e = expected.pixels[i];
      bool same = true;
      for (int shift = 0; shift < 32; shift += 8)
        same = same && std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)) <= 2;
      uint32_t grey = ((a >> 8) & 0xFF) / 3 + 0x60;
      diff.pixels[i] = same ? 0xFF000000u | grey << 16 | grey << 8 | grey : 0xFFFF0000u;
      bad += !same;
    }
    if (bad == 0) return ::testing::AssertionSuccess();
  }
  png_io::write(name + ".actual.png", actual);
  if (readable && bad) png_io::write(name + ".diff.png", diff);
  auto failure = ::testing::AssertionFailure();
  if (!readable) return failure << "no reference " << reference << ": " << error << "; wrote " << name << ".actual.png";
  if (bad == 0)
    return failure << "size " << actual.width << "x" << actual.height << ", reference " << expected.width << "x"
                   << expected.height;
  return failure << bad << " pixels differ; wrote " << name << ".actual.png and " << name << ".diff.png";
}

}  // namespace gool_test
