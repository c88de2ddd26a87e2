// What would make room for a model's textures in a group of a load list,
// said when an import is refused for want of slots: which of --force,
// --embed or leaving out --embed would fit them, and, when none would, how
// many textures would fit and where else the model could go.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct GroupRoom {
  std::string file;        // the scene file, as the list names it
  std::string laterFiles;  // "Glass.ml, Bowl.ml and Roof.ml" ("" when none follow)
  size_t laterFileCount = 0;
  int keepOwn = -1;  // >= 0: the file's own section must hold exactly this many
  bool embed = false, force = false;
  size_t named = 0;       // textures that take the image of their name
  size_t others = 0;      // textures that need one of the group's free images or the own section
  size_t freeImages = 0;  // images of the group (each name once) the model may still take
  // Images kept because another group lists them too, as "quadlines.tga
  // (BasketBall\Hou.ml)": --force writes them.
  std::vector<std::string> shared;
};

// One or two sentences, starting with a capital and ending with a full stop.
std::string WhatMakesRoom(const GroupRoom& room);
