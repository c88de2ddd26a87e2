#include "tools/common/venue_checker.h"

#include <sys/stat.h>

#include <cstdio>
#include <typeinfo>

#include "objects/scene_object.h"
#include "render/gl_api.h"
#include "scene/allocation.h"
#include "scene/byte_cursor.h"
#include "scene/data_path.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "scene/status.h"
#include "scene/targa.h"
#include "tools/common/tool_args.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

constexpr uint8_t kTopFirstBit = 0x20;  // image descriptor: rows stored top row first

void CheckImage(const std::string& path, ImageReport& r) {
  uint8_t* data = nullptr;
  std::size_t size = 0;
  if (ReadWholeFile(path.c_str(), data, size) != kOk) {
    r.refused = true;
    r.problems.push_back("cannot be read");
    return;
  }
  if (size >= kTargaHeaderSize) {
    r.width = static_cast<uint32_t>(data[12] | data[13] << 8);
    r.height = static_cast<uint32_t>(data[14] | data[15] << 8);
    r.depth = data[16];
    if (data[0] != 0)
      r.notes.push_back("image ID field of " + std::to_string(data[0]) + " bytes (skipped)");
    if (data[1] == 1)
      r.notes.push_back("colour map present (skipped; the pixels are read as true colour)");
    if (data[2] == 10) r.notes.push_back("run-length encoded (decoded)");
  }
  ByteCursor cursor(data, size);
  TargaImage image;
  const int status = DecodeTarga(cursor, image);
  const bool topFirst = size >= kTargaHeaderSize && (data[17] & kTopFirstBit) != 0;
  allocation::Release(data);
  if (status != kOk) {
    r.refused = true;
    if (size < kTargaHeaderSize)
      r.problems.push_back("shorter than a Targa header (" + std::to_string(size) + " bytes)");
    else if (r.depth != 24 && r.depth != 32)
      r.problems.push_back(
          "depth " + std::to_string(r.depth) +
          " bits: refused, the loader takes 24 or 32 (save as true colour, RGB or RGBA)");
    else if (r.width == 0 || r.height == 0)
      r.problems.push_back("width or height 0: refused");
    else if (status == kOutOfMemory)
      r.problems.push_back(
          "larger than the loader's 256 MiB of pixels (8192 x 8192 at 32 bits): refused");
    else
      r.problems.push_back("the ID field and colour map run past the end: refused");
    return;
  }
  if (!topFirst && r.height > 1)
    r.problems.push_back(
        "rows stored bottom row first (origin bit clear, as ImageMagick writes by default): "
        "the loader takes the first stored row as the top (t = 0), so it shows upside down "
        "(write it top row first: venue_import does, or convert in.png -orient TopLeft out.tga)");
}

uint32_t ObjectsIn(const Scene& scene) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots); ++i)
    if (scene.objects[i]) ++n;
  return n;
}

// Objects the loader completes from the file's first `length` bytes.
uint32_t CompletedObjects(const char* path, const uint8_t* data, std::size_t length) {
  Scene scene;
  scene.LoadSceneBytes(path, data, length);
  return ObjectsIn(scene);
}

// Where the record after the first k objects starts, found with the loader
// alone: the shortest start of the file from which it completes k objects
// ends there (the count grows with the length; the whole file gives k).
std::size_t RecordStart(const char* path, const uint8_t* data, std::size_t size, uint32_t k) {
  std::size_t lo = 4, hi = size;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (CompletedObjects(path, data, mid) >= k)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

std::string KindOf(const SceneObject& o) {
  for (uint32_t code = 0; code <= 17; ++code) {
    if (!KindName(code) || (code >= 7 && code <= 9)) continue;
    SceneObject* probe = CreateObjectOfKind(code);
    const bool same = probe && typeid(*probe) == typeid(o);
    DeleteObject(probe);
    if (same) return KindName(code);
  }
  return "?";
}

// What went wrong, in the loader's terms, with the byte where it did.
std::string DamageText(const char* path, const uint8_t* data, std::size_t size, uint32_t loaded) {
  if (size < 4) return "damaged: " + std::to_string(size) + " bytes, shorter than the object count";
  const uint32_t count = static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                               static_cast<uint32_t>(data[3]) << 24);
  const std::size_t at = RecordStart(path, data, size, loaded);
  const std::string where = " at byte " + std::to_string(at);
  const std::string kept =
      "; the " + std::to_string(loaded) +
      " objects before it load, the file's textures, lights and cameras do not";
  if (loaded >= count)
    return "damaged: the texture, light or camera section" + where +
           " runs past the end of the file (" + std::to_string(size) + " bytes); the objects load";
  if (loaded >= static_cast<uint32_t>(Scene::kObjectSlots - 1))
    return "not loaded to the end: the object table is full after " + std::to_string(loaded) +
           " objects (of " + std::to_string(count) + ")";
  if (at + 4 > size)
    return "damaged: the file ends" + where + " where object " + std::to_string(loaded) + " of " +
           std::to_string(count) + " should start" + kept;
  const uint32_t code = static_cast<uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                              static_cast<uint32_t>(data[at + 3]) << 24);
  const char* kind = KindName(code);
  if (!kind || (code >= 7 && code <= 9))
    return "damaged: object " + std::to_string(loaded) + where + " has type code " +
           std::to_string(code) + ", which names no object kind" + kept;
  return "damaged: object " + std::to_string(loaded) + " (" + kind + "), whose record starts" +
         where + ", runs past the end of the file (" + std::to_string(size) + " bytes)" + kept;
}

// A scene file alone, in a scene of its own, as the program's loader reads it.
void CheckSceneFile(SceneFileReport& r) {
  uint8_t* data = nullptr;
  std::size_t size = 0;
  if (ReadWholeFile(r.resolved.c_str(), data, size) != kOk) {
    r.damaged = true;
    r.status = kFileRejected;
    r.problem = "cannot be read";
    return;
  }
  glPushAttrib(GL_TEXTURE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  {
    Scene scene;
    r.status = scene.LoadSceneBytes(r.listed.c_str(), data, size);
    for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots);
         ++i)
      if (const SceneObject* o = scene.objects[i])
        r.objects.push_back(KindOf(*o) + " \"" + o->name + "\"");
    r.sectionTextures = scene.textureCount;
    r.lights = scene.lightCount;
    r.cameras = scene.cameraCount;
    if (r.status != kOk) {
      r.damaged = true;
      r.problem = DamageText(r.listed.c_str(), data, size, ObjectsIn(scene));
    }
  }
  glPopClientAttrib();
  glPopAttrib();
  allocation::Release(data);
}

// The file a listed name resolves to; "" with what is there instead when it
// is not a regular file ("missing" when nothing is; a FIFO, a link that
// loops or a folder the loader skips just the same, but is named as it is).
std::string Resolved(const char* listed, std::string& absence) {
  const std::string path = ResolveDataPath(listed);
  if (IsFile(path)) return path;
  absence = tool_args::FileProblem(path);
  if (absence == "no such file") absence = "missing";
  return std::string();
}

}  // namespace

bool VenueReport::AllLoad() const {
  for (const SceneFileReport& f : files) {
    if (f.missing || f.damaged) return false;
    for (const ImageReport& i : f.images)
      if (i.missing || i.refused) return false;
  }
  return true;
}

VenueReport VenueChecker::Check(const VenueProfile& profile) {
  VenueReport report;
  int base = 0;
  for (const VenueGroup& group : profile.loadList) {
    SceneFileReport f;
    f.listed = group.sceneFile;
    f.resolved = Resolved(group.sceneFile, f.problem);
    f.textureBase = base;
    if (f.resolved.empty()) {
      f.missing = true;
    } else {
      CheckSceneFile(f);
    }
    int slot = static_cast<int>(f.damaged ? 0 : f.sectionTextures);
    for (const char* listed : group.targaFiles) {
      ImageReport i;
      i.listed = listed;
      i.resolved = Resolved(listed, i.absence);
      i.relativeSlot = slot;
      i.slot = base + slot;
      if (i.resolved.empty()) {
        i.missing = true;
        i.problems.push_back(i.absence + ": every later image of the group moves down one slot");
      } else {
        std::string asListed = listed;
        for (char& c : asListed)
          if (c == '\\') c = '/';
        if (asListed != i.resolved) i.notes.push_back("found under another letter case");
        CheckImage(i.resolved, i);
        if (i.refused) i.problems.push_back("every later image of the group moves down one slot");
      }
      if (!i.missing && !i.refused) ++slot;
      f.images.push_back(i);
    }
    base += slot;
    report.files.push_back(f);
  }
  return report;
}

std::string VenueChecker::ListText(const VenueProfile& profile) {
  std::string out = std::string(profile.name) + " load list (" +
                    std::to_string(profile.loadList.size()) + " scene files, images loaded " +
                    (profile.targaClamp ? "clamped to the edge" : "repeating") + "):\n";
  for (const VenueGroup& group : profile.loadList) {
    out += "  " + std::string(group.sceneFile) + "\n";
    int k = 0;
    for (const char* image : group.targaFiles) {
      char line[320];
      std::snprintf(line, sizeof line, "    texture +%-2d %s\n", k++, image);
      out += line;
    }
  }
  out +=
      "  (texture +k: the number the file's faces use for the image when the file has no\n"
      "  texture section of its own; with n textures of its own, +k is n + k)\n";
  return out;
}

std::string VenueChecker::ReportText(const VenueReport& report) {
  std::string out;
  for (const SceneFileReport& f : report.files) {
    out += f.listed + " -> " + (f.missing ? f.problem : f.resolved);
    if (!f.missing)
      out += ": " + std::string(f.damaged ? "does not load whole" : "loads") + ", " +
             std::to_string(f.objects.size()) + " objects, " + std::to_string(f.sectionTextures) +
             " textures of its own, " + std::to_string(f.lights) + " lights, " +
             std::to_string(f.cameras) + " cameras; texture base " + std::to_string(f.textureBase);
    out += "\n";
    if (f.damaged) out += "    problem: " + f.problem + "\n";
    for (const std::string& o : f.objects) out += "    object " + o + "\n";
    for (const ImageReport& i : f.images) {
      char line[512];
      std::snprintf(line, sizeof line, "  texture +%-2d slot %-3d %s -> %s", i.relativeSlot, i.slot,
                    i.listed.c_str(), i.missing ? i.absence.c_str() : i.resolved.c_str());
      out += line;
      if (!i.missing)
        out += ": " + std::to_string(i.width) + "x" + std::to_string(i.height) + " " +
               std::to_string(i.depth) + "-bit" + (i.refused ? ", refused" : "");
      out += "\n";
      for (const std::string& p : i.problems) out += "      problem: " + p + "\n";
      for (const std::string& n : i.notes) out += "      note: " + n + "\n";
    }
  }
  return out;
}

std::vector<std::string> VenueChecker::Failures(const VenueReport& report) {
  std::vector<std::string> out;
  for (const SceneFileReport& f : report.files) {
    if (f.missing || f.damaged) out.push_back(f.listed + ": " + f.problem);
    for (const ImageReport& i : f.images)
      if (i.missing || i.refused) out.push_back(i.listed + ": " + i.problems.front());
  }
  return out;
}
