// The scene files of one venue while they are built, with the texture
// numbering their faces use, and the writing of the venue's folder.
//
// A scene file's faces number textures from the file's texture base: first
// the file's own texture section, then the Targa files of its group in list
// order, one number per listing (a name listed twice takes two numbers). When
// every file loads, the base is the sum of the texture counts of the files
// before it, which is what the kinds that store absolute slots need.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/image_drawing.h"
#include "tools/common/venue_transaction.h"
#include "venues/venue_profile.h"
#include "writer/scene_writer.h"

class SceneFileBuild {
 public:
  SceneFileBuild(const VenueGroup& group, int slotBase) : group_(group), slotBase_(slotBase) {}

  // Adds a texture to the file's own section (environment mode modulate).
  // Embedded textures come first in the numbering, so they are all added
  // before the first Targa index is asked for.
  int Embed(const RgbaImage& image);
  // Index of the `occurrence`-th listing (from 0) of the image whose file
  // name is `fileName`, compared without regard to letter case. A name the
  // group does not list is a modelling error: it aborts the build.
  int Targa(const std::string& fileName, int occurrence = 0);
  int Slot(int index) const { return slotBase_ + index; }  // absolute slot when all loads
  int SlotBase() const { return slotBase_; }
  int TextureCount() const;
  const VenueGroup& group() const { return group_; }

  SceneFileWriter writer;

 private:
  const VenueGroup& group_;
  int slotBase_;
  bool numberingFixed_ = false;
};

class VenueBuild {
 public:
  using ImageMaker = std::function<RgbaImage(const std::string& lowerCaseFileName)>;

  explicit VenueBuild(const VenueProfile& profile) : profile_(profile) {}

  // Starts the next scene file of the load list; files are started in list
  // order (anything else aborts the build).
  SceneFileBuild& Next(const char* sceneFile);

  // Every scene file started afterwards keeps only objects and lights of
  // these kinds (see SceneFileWriter::keptKinds); the images stay.
  void KeepOnlyKinds(std::vector<ObjectKind> kinds) { keptKinds_ = std::move(kinds); }

  // Adds every scene file and one Targa file per image name of the list
  // under `outDir` to the change, backslashes turned into '/'. Names that
  // differ only in letter case share one file, written under the first
  // spelling listed. False with a message when a file cannot be written;
  // nothing is in place before change.Commit().
  bool Add(const std::string& outDir, const ImageMaker& images, VenueTransaction& change,
           std::string& error) const;
  // Add, and the files put in place: every old file or none is replaced.
  bool Write(const std::string& outDir, const ImageMaker& images, std::string& error) const;

  // The slots each scene file started so far takes (its own textures plus
  // its group's images), in list order: the sample layout.
  std::vector<int> SlotCounts() const;

 private:
  const VenueProfile& profile_;
  std::deque<SceneFileBuild> files_;  // stable references for Next's callers
  int nextBase_ = 0;
  std::vector<ObjectKind> keptKinds_;
};

std::string LowerCase(std::string s);
std::string BaseName(const std::string& listPath);  // after the last '\' or '/'
