// What an existing scene file takes in a venue, read with the engine's own
// record readers but without GL: how many objects it loads (object slots)
// and how many textures its own section holds (texture slots before its
// group's images).
#pragma once

#include <cstdint>
#include <string>

struct SceneFileSummary {
  bool exists = false;        // a regular file is there
  bool objectsWhole = false;  // every object record was read: the section is loaded
  bool whole = false;         // every object record and the texture section were read
  uint32_t objects = 0;
  uint32_t sectionTextures = 0;  // the textures of its section that are there whole
  // Objects of the kinds whose faces name texture slots as stored (octree
  // and vertex-array meshes): they show other images when a file before
  // them gains textures.
  uint32_t storedSlotObjects = 0;
};

SceneFileSummary SummariseSceneFile(const std::string& path);
