// An image as a scene file's own texture section holds it: its rows in image
// order (row 0 is texture row t = 0), R, G, B per pixel, with A when the image
// has alpha, in modulate mode, so that lighting and fades still reach the
// texture as they do in the venues' other draws.
#pragma once

#include "tools/common/rgba_image.h"
#include "writer/scene_writer.h"

TextureData SectionTexture(const RgbaImage& image);
