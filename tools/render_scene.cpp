// render_scene NAME FILE.png: draws a picture scene and writes it as PNG; --list names the scenes.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/png_io.h"
#include "tools/scenes/scene.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& s : scenes::all()) std::printf("%s\t%s\n", s.name.c_str(), s.shows.c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_scene NAME FILE.png | render_scene --list\n");
    return 2;
  }
  const scenes::scene* s = scenes::find(argv[1]);
  if (!s) {
    std::fprintf(stderr, "render_scene: no scene named \"%s\" (--list names them)\n", argv[1]);
    return 1;
  }
  std::string error;
  if (!png_io::write(argv[2], s->draw(), &error)) {
    std::fprintf(stderr, "render_scene: cannot write %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
