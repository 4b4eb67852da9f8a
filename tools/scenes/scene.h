// The picture scenes shared by the picture tests and tools/render_scene: each scene draws a few
// cases of one feature into a picture. A scene file registers itself with a static
// scenes::registrar; the scene sources are linked as objects, so every registration runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/png_io.h"

namespace scenes {

struct scene {
  std::string name;
  std::string shows;  // what the picture shows, for the tests and --list
  std::function<png_io::picture()> draw;
};

// Every registered scene, in name order.
const std::vector<scene>& all();
const scene* find(const std::string& name);

struct registrar {
  explicit registrar(scene s);
};

}  // namespace scenes
