// Picture tests: a scene's picture compared with its reference PNG in tests/gool/pictures/.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/gool/picture_compare.h"
#include "tools/scenes/scene.h"

namespace gool_test {

inline ::testing::AssertionResult picture_matches(const std::string& scene_name) {
  const scenes::scene* s = scenes::find(scene_name);
  if (!s) return ::testing::AssertionFailure() << "no scene " << scene_name;
  const std::string reference = std::string(LX_SOURCE_DIR) + "/tests/gool/pictures/" + scene_name + ".png";
  ::testing::AssertionResult r = picture_matches_file(s->draw(), reference, scene_name);
  if (r) return r;
  return ::testing::AssertionFailure() << "scene " << scene_name << " (" << s->shows << "): " << r.message();
}

}  // namespace gool_test
