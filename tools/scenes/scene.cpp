// The scene registry.
#include "tools/scenes/scene.h"

#include <algorithm>

namespace scenes {

namespace {
std::vector<scene>& registry() {
  static std::vector<scene> list;
  return list;
}
}  // namespace

const std::vector<scene>& all() { return registry(); }

const scene* find(const std::string& name) {
  for (const scene& s : registry())
    if (s.name == name) return &s;
  return nullptr;
}

registrar::registrar(scene s) {
  auto& list = registry();
  auto at = std::lower_bound(list.begin(), list.end(), s.name,
                             [](const scene& a, const std::string& n) { return a.name < n; });
  list.insert(at, std::move(s));
}

}  // namespace scenes
