// The floor under a venue load, measured in the same run: reading the same
// files whole, and uploading the same images with one glTexImage2D per
// mipmap level, the levels being those the loaded scene's textures hold
// (read back from GL, so sizes and pixels are exactly what the loaders built).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Scene;
struct VenueProfile;

class LoadLimit {
 public:
  // Lists the venue's files (resolved as the loaders resolve them) and reads
  // back every level of every texture in the scene's table. The texture
  // bound on unit 0 is bound again afterwards.
  void Capture(const Scene& scene, const VenueProfile& profile);
  // One timed run in milliseconds, finished with glFinish; the textures it
  // made are deleted after the clock stops.
  double Run() const;

  uint64_t bytesRead = 0;   // file bytes read per run (a file listed twice counts twice)
  uint64_t texelBytes = 0;  // bytes uploaded per run, all levels
  uint32_t fileCount = 0;   // files read (missing ones are not counted)
  uint32_t textureCount = 0;
  uint32_t levelCount = 0;

 private:
  struct Level {
    int width, height;
    std::vector<uint8_t> pixels;
  };
  struct Texture {
    int components;  // 3 or 4
    int minFilter, wrap;
    std::vector<Level> levels;
  };
  std::vector<std::string> files_;
  std::vector<Texture> textures_;
};
