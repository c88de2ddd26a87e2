// How the groups of a load list fill the texture table, group after group,
// as the loaders fill it: a scene file's own textures take the slots from the
// first one after everything loaded before it, then each image of its group
// that loads takes the next one. The table ends at slot 127: an own texture
// whose slot would be 128 or more is stepped over by the section loader, an
// image there is refused by the Targa loader, and faces that name either
// show no texture.
#pragma once

#include <cstddef>
#include <vector>

struct GroupSlots {
  int base = 0;       // the slot of the group's first texture
  int own = 0;        // textures of the scene file's own section
  int ownLoaded = 0;  // of those, the ones inside the table
  // Per listed image: the slot its faces name (base + own + the images
  // before it that load), or kNoImage when it is not there or not a Targa
  // the loader takes. A slot of 128 or more: past the table, not loaded.
  std::vector<int> imageSlot;

  static constexpr int kNoImage = -1;

  // Listed image k is a Targa the loader takes and its slot lies in the table.
  bool ImageLoads(std::size_t k) const;
  int OwnPastTable() const { return own - ownLoaded; }
  int ImagesPastTable() const;
  // Slots the group fills: where the next group starts is base + Taken().
  int Taken() const;
  // Slots the group would fill in a table without an end.
  int Wanted() const;
};

// The group that starts at `base`, with `own` textures of its own and, per
// listed image, whether it is a Targa the loader takes.
GroupSlots PlaceGroup(int base, int own, const std::vector<bool>& imageReadable);

// The whole list: group k starts where group k - 1 ends.
std::vector<GroupSlots> PlaceGroups(const std::vector<int>& own,
                                    const std::vector<std::vector<bool>>& imageReadable);
