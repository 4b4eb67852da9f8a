// The scene bodies of tools/scenes/gdi_scenes.cpp, drawn through gool::graphics on either backend.
#pragma once

#include "gool/graphics.h"

namespace scenes {

void agree_gradients(gool::graphics& g);
void agree_layers(gool::graphics& g);
void gdi_strokes(gool::graphics& g);
void gdi_shapes(gool::graphics& g);

}  // namespace scenes
