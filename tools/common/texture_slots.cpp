#include "tools/common/texture_slots.h"

#include <algorithm>

#include "scene/scene.h"

bool GroupSlots::ImageLoads(std::size_t k) const {
  return imageSlot[k] != kNoImage && imageSlot[k] < Scene::kTextureSlots;
}

int GroupSlots::ImagesPastTable() const {
  int n = 0;
  for (size_t k = 0; k < imageSlot.size(); ++k)
    n += imageSlot[k] != kNoImage && !ImageLoads(k) ? 1 : 0;
  return n;
}

int GroupSlots::Taken() const {
  int n = ownLoaded;
  for (size_t k = 0; k < imageSlot.size(); ++k) n += ImageLoads(k) ? 1 : 0;
  return n;
}

int GroupSlots::Wanted() const {
  int images = 0;
  for (int slot : imageSlot) images += slot != kNoImage ? 1 : 0;
  return own + images;
}

GroupSlots PlaceGroup(int base, int own, const std::vector<bool>& imageReadable) {
  GroupSlots g;
  g.base = base;
  g.own = own;
  g.ownLoaded = std::clamp(Scene::kTextureSlots - base, 0, own);
  // The images follow all of the file's own textures, those past the table
  // included; past the end each image is numbered as it would be in a
  // table without one, so that a report says how far past it lies.
  int next = base + own;
  for (bool readable : imageReadable) {
    if (!readable) {
      g.imageSlot.push_back(GroupSlots::kNoImage);
      continue;
    }
    g.imageSlot.push_back(next++);
  }
  return g;
}

std::vector<GroupSlots> PlaceGroups(const std::vector<int>& own,
                                    const std::vector<std::vector<bool>>& imageReadable) {
  std::vector<GroupSlots> out;
  int base = 0;
  for (size_t k = 0; k < own.size() && k < imageReadable.size(); ++k) {
    out.push_back(PlaceGroup(base, own[k], imageReadable[k]));
    base += out.back().Taken();
  }
  return out;
}
