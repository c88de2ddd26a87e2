/*
 * Resamples in place the textures that have a side which is not a power of two, and adds a note
 * for each one changed. Empty images are passed over, and one the resizer fails on keeps its old
 * size without a note.
 */
#include "tools/venue_import/power_of_two_images.h"

#include <stb_image_resize.h>

#include "tools/common/power_of_two.h"

void ScaleToPowersOfTwo(ImportedModel& model, std::vector<std::string>& notes) {
  for (ImportedTexture& t : model.textures) {
    RgbaImage& image = t.image;
    if (image.width == 0 || image.height == 0 ||
        (PowerOfTwo(image.width) && PowerOfTwo(image.height)))
      continue;
    const uint32_t width = LoaderSize(image.width), height = LoaderSize(image.height);
    // Widened to size_t before multiplying, so large sides cannot overflow 32 bits; 256 x 256
    // takes 262144 bytes.
    std::vector<uint8_t> scaled(size_t{width} * height * 4);
    // In linear light, as the eye blends texels; alpha weights the colours.
    if (!stbir_resize_uint8_srgb(image.rgba.data(), static_cast<int>(image.width),
                                 static_cast<int>(image.height), 0, scaled.data(),
                                 static_cast<int>(width), static_cast<int>(height), 0, 4, 3, 0))
      continue;
    // Built before the sides are overwritten, as it names the old size too.
    notes.push_back("texture \"" + t.name + "\": " + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + " pixels, written as " + std::to_string(width) +
                    " x " + std::to_string(height) +
                    " (the loader takes powers of two and would scale it so, blurred)");
    image.width = width;
    image.height = height;
    image.rgba = std::move(scaled);
  }
}
