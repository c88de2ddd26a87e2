/*
 * Works out how a venue's load list fares in the program by running the program's own scene loader
 * and Targa decoder on the files found and putting the outcome into words. Check walks the groups
 * in load order with a running texture base, because the slots one group takes decide where the
 * next starts. Each file is judged alone, then given its place in the texture table; passes over
 * the finished list then mark absent groups and find faces whose stored slots have shifted. The
 * text methods work from the finished data without reading files. Checking a scene file needs a
 * current OpenGL context.
 */
#include "tools/common/venue_checker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "files/data_path.h"
#include "files/file_window.h"
#include "images/targa.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "scene/drawn_scene.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "tools/common/power_of_two.h"
#include "tools/common/texture_slots.h"
#include "tools/common/tool_args.h"

namespace {

// stat follows symbolic links, so a link to a regular file counts as one; a folder, a device or a
// failed stat gives false.
bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

constexpr uint8_t kTopFirstBit = 0x20;  // image descriptor: rows stored top row first

// What a file that is no Targa is, from its first bytes. Each of these
// signatures has a second byte other than 0 or 1, which a Targa's colour-map
// type never is.
const char* ForeignFormat(const uint8_t* d, std::size_t n) {
  // The length is tested before memcmp runs, so a file shorter than a signature fails the match
  // and no byte past n is read.
  auto starts = [&](const char* magic, std::size_t len) {
    return n >= len && std::memcmp(d, magic, len) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return "PNG";
  if (starts("\xff\xd8\xff", 3)) return "JPEG";
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "GIF";
  if (starts("BM", 2)) return "BMP";
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return "TIFF";
  // RIFF is a container that WAV and AVI share, so the form name at bytes 8 to 11 has to match as
  // well, which takes 12 bytes.
  if (n >= 12 && starts("RIFF", 4) && std::memcmp(d + 8, "WEBP", 4) == 0) return "WebP";
  if (starts("DDS ", 4)) return "DDS";
  if (starts("8BPS", 4)) return "Photoshop (PSD)";
  if (starts("gimp xcf", 8)) return "GIMP (XCF)";
  return nullptr;
}

// Targa image types. Adding 8 to an uncompressed type gives its run-length form: colour-mapped 1
// becomes 9, grey 3 becomes 11, and true colour 2 becomes 10.
constexpr uint8_t kColourMapped = 1, kGrey = 3, kRunLengthTrueColour = 10;

// One verdict per image: refused (with why) or loaded, then what will look
// wrong, then harmless notes. Every refusal is the engine decoder's own.
void CheckImage(const std::string& path, ImageReport& r) {
  // Read in pieces, as the loader reads it: the first piece holds the
  // marks of other formats and the Targa header.
  FileWindow window;
  ByteCursor cursor;
  if (window.Open(path.c_str(), cursor) != kOk) {
    r.refused = true;
    const std::string problem = DataFileProblem(path.c_str());
    r.problems.push_back(problem.empty() ? "cannot be read" : problem);
    return;
  }
  // The size of the whole file, while cursor.end - cursor.pos covers just the piece in the window.
  // The "shorter than a header" text below needs the former.
  const std::size_t size = static_cast<std::size_t>(window.Size());
  const uint8_t* data = cursor.pos;
  const char* foreign = ForeignFormat(data, static_cast<std::size_t>(cursor.end - data));
  uint8_t mapType = 0, imageType = 0, descriptor = 0, idLength = 0;
  // With fewer bytes than a header the local fields stay 0 and the report's size and depth are not
  // set, so the refusal branch tests the file size before it looks at any of them.
  if (static_cast<std::size_t>(cursor.end - data) >= kTargaHeaderSize) {
    idLength = data[0];
    mapType = data[1];
    imageType = data[2];
    // Width and height are 16-bit little-endian: bytes 0x80 0x02 give 0x80 + 0x02 * 256 = 640.
    r.width = static_cast<uint32_t>(data[12] | data[13] << 8);
    r.height = static_cast<uint32_t>(data[14] | data[15] << 8);
    r.depth = data[16];
    descriptor = data[17];
  }
  TargaImage image;
  // The decoder's status alone decides between refused and loaded; the header fields copied out
  // above serve to explain it. They are taken before the cursor is handed over, and the data
  // pointer is not used after this.
  const int status = DecodeTarga(cursor, image);
  const std::string convert =
      " (convert it: convert in.png -type TrueColor -orient TopLeft out.tga, or TrueColorAlpha "
      "for an image with alpha)";
  // Tested before the status, because another format's bytes can happen to pass as a Targa header.
  // The problem is recorded either way, and the early return keeps the Targa checks from
  // commenting on fields that mean nothing here.
  if (foreign) {
    r.format = foreign;
    r.refused = status != kOk;
    r.problems.push_back(std::string("this is a ") + foreign + " file, not a Targa: " +
                         (r.refused
                              ? "refused"
                              : "the loader reads its bytes as a " + std::to_string(r.width) + "x" +
                                    std::to_string(r.height) + " Targa and shows noise") +
                         convert);
    return;
  }
  // The first matching reason wins, so the order goes from broad to narrow: no full header, then
  // an unsupported depth (split into palette, grey and the rest), then a zero side, then too many
  // pixels. The last branch is what remains. An 8-bit palette image has depth 8 and mapType 1 and
  // so gets the colour-mapped text, not the plain depth one.
  if (status != kOk) {
    r.refused = true;
    if (size < kTargaHeaderSize)
      r.problems.push_back("shorter than a Targa header (" + std::to_string(size) + " bytes)");
    else if (r.depth != 24 && r.depth != 32 && mapType == 1)
      r.problems.push_back("colour-mapped (" + std::to_string(r.depth) +
                           "-bit palette indices): refused, the loader takes true colour of 24 "
                           "or 32 bits" +
                           convert);
    else if (r.depth != 24 && r.depth != 32 && (imageType == kGrey || imageType == kGrey + 8))
      r.problems.push_back("depth " + std::to_string(r.depth) +
                           " bits: refused, the loader takes 24 or 32, and this is a grey image" +
                           convert);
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
  // From here on the image loads, so the problems describe how it will look; refused stays unset.
  if (imageType == kColourMapped || imageType == kColourMapped + 8)
    r.problems.push_back(
        "colour-mapped: the loader skips the palette and reads the indices as "
        "true-colour pixels, so it shows wrong colours" +
        convert);
  else if (imageType != 2 && imageType != kRunLengthTrueColour)
    r.problems.push_back("image type " + std::to_string(imageType) +
                         ": the loader reads the bytes as uncompressed true colour" + convert);
  // A single row reads the same from either end, hence the height test. A descriptor of 0x28 has
  // the bit set and passes; 0x08 does not and is reported.
  if ((descriptor & kTopFirstBit) == 0 && r.height > 1)
    r.problems.push_back(
        "rows stored bottom row first (origin bit clear, as ImageMagick writes by default): "
        "the loader takes the first stored row as the top (t = 0), so it shows upside down "
        "(write it top row first: venue_import does, or convert in.png -orient TopLeft out.tga)");
  // From here on these are notes: ReportText prints them, but Failures and AllLoad ignore them.
  if (!PowerOfTwo(r.width) || !PowerOfTwo(r.height))
    r.notes.push_back(std::to_string(r.width) + " x " + std::to_string(r.height) +
                      " is not a power of two on each side: it is rescaled at load to one that "
                      "is (blurred, and slower to load); save it as " +
                      std::to_string(LoaderSize(r.width)) + " x " +
                      std::to_string(LoaderSize(r.height)));
  if (idLength != 0)
    r.notes.push_back("image ID field of " + std::to_string(idLength) + " bytes (skipped)");
  // Types 1 and 9 are left out because their palette already gave a problem above; this is for a
  // true-colour image that merely carries one.
  if (mapType == 1 && imageType != kColourMapped && imageType != kColourMapped + 8)
    r.notes.push_back("colour map present (skipped: the pixels are true colour)");
  if (imageType == kRunLengthTrueColour) r.notes.push_back("run-length encoded (decoded)");
}

// Counts the filled slots rather than trusting objectCount, since an entry may be null. The second
// bound keeps the index inside the table whatever objectCount says.
uint32_t ObjectsIn(const Scene& scene) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots); ++i)
    if (scene.objects[i]) ++n;
  return n;
}

// Objects the loader completes from the file's first `length` bytes.
uint32_t CompletedObjects(const char* path, const uint8_t* data, std::size_t length) {
  // A fresh scene for each call, so one probe leaves nothing behind for the next. The load status
  // is dropped on purpose: a cut-off file is expected to fail, and the objects finished before the
  // cut are the answer.
  Scene scene;
  scene.LoadSceneBytes(path, data, length);
  return ObjectsIn(scene);
}

// Where the record after the first k objects starts, found with the loader
// alone: the shortest start of the file from which it completes k objects
// ends there (the count grows with the length; the whole file gives k).
std::size_t RecordStart(const char* path, const uint8_t* data, std::size_t size, uint32_t k) {
  // Binary search for the smallest length that completes k objects; the answer stays within [lo,
  // hi]. It starts at 4 because the object count fills the first four bytes, so k = 0 narrows down
  // to 4, the first record. k must not exceed what the whole file completes. Each step loads the
  // scene again, about 20 times for a file of 1 MiB.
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
  const KindInfo* kind = KindInfoOf(o.kind());
  return kind ? kind->name : "?";
}

// What went wrong, in the loader's terms, with the byte where it did.
std::string DamageText(const char* path, const uint8_t* data, std::size_t size, uint32_t loaded) {
  // Must come first: the count below reads four bytes, and RecordStart begins its search at byte
  // 4.
  if (size < 4) return "damaged: " + std::to_string(size) + " bytes, shorter than the object count";
  // Little-endian. The top byte is cast to unsigned before the shift, because a value of 0x80 or
  // more shifted by 24 would not fit a signed int.
  const uint32_t count = static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                               static_cast<uint32_t>(data[3]) << 24);
  const std::size_t at = RecordStart(path, data, size, loaded);
  const std::string where = " at byte " + std::to_string(at);
  const std::string kept =
      "; the " + std::to_string(loaded) +
      " objects before it load, the file's textures, lights and cameras do not";
  // Every object the file announces was completed, so the damage lies in a later section, and the
  // search result is the place where the objects end.
  if (loaded >= count)
    return "damaged: the texture, light or camera section" + where +
           " runs past the end of the file (" + std::to_string(size) + " bytes); the objects load";
  // Tested before the bytes at the record start are looked at, because a full table stops the load
  // even when the next record is sound. The limit is one less than the number of slots.
  if (loaded >= static_cast<uint32_t>(Scene::kObjectSlots - 1))
    return "not loaded to the end: the object table is full after " + std::to_string(loaded) +
           " objects (of " + std::to_string(count) + ")";
  // The type code takes four bytes, so this also guards the reads below. With 100 bytes and a
  // record start at 98, 102 > 100 and the file ends here.
  if (at + 4 > size)
    return "damaged: the file ends" + where + " where object " + std::to_string(loaded) + " of " +
           std::to_string(count) + " should start" + kept;
  const uint32_t code = static_cast<uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                              static_cast<uint32_t>(data[at + 3]) << 24);
  // A known code is not enough: one that belongs to a section other than the objects is reported
  // as naming no object kind. The null test comes first, so kind is set wherever it is printed.
  const KindInfo* info = KindOfCode(code);
  const char* kind = info ? info->name : nullptr;
  if (!info || info->section != KindSection::kObjects)
    return "damaged: object " + std::to_string(loaded) + where + " has type code " +
           std::to_string(code) + ", which names no object kind" + kept;
  return "damaged: object " + std::to_string(loaded) + " (" + kind + "), whose record starts" +
         where + ", runs past the end of the file (" + std::to_string(size) + " bytes)" + kept;
}

// The slots the draw of a kind that uses them as stored names (the scene it
// was loaded into has texture base 0, so the other kinds' slots would be
// relative).
bool AsStoredSlots(SceneObject& o, std::vector<int32_t>& slots) {
  // Returns true just when at least one slot was added. Callers may then use front() and back() on
  // the list without testing for empty.
  if (TextureSlotRuleOf(o.kind()) != TextureSlotRule::kAsStored) return false;
  const DrawnObject drawn = DrawnScene::CollectObject(o, Camera());
  // The set drops repeats and sorts, so the vector ends up ascending. FindShiftedSlots relies on
  // this when it takes the first and last entries as the smallest and largest slot. Negative slots
  // name no table entry and are left out.
  const std::set<int32_t> used(drawn.slots.begin(), drawn.slots.end());
  for (int32_t slot : used)
    if (slot >= 0) slots.push_back(slot);
  return !slots.empty();
}

std::string SlotRange(int first, int last) {
  return first == last ? "slot " + std::to_string(first)
                       : "slots " + std::to_string(first) + "-" + std::to_string(last);
}

// Faces that use their slots as stored show the images the slots hold now.
// They were made for one layout of the table, in which their own file's
// textures (n of them) started at some base B with every slot they name
// inside [B, B + n): B lies between the largest slot - n + 1 and the
// smallest. A base outside that interval is a shift for certain; a sample
// layout whose base lies inside it and differs from today's is one too.
void FindShiftedSlots(VenueReport& report, const std::vector<int>* sample) {
  // Needs the texture base and slots taken of every file, so it runs after the whole list is
  // placed. The sample holds the slots taken per group; if its length differs from the list it is
  // ignored, and just the certain shifts are found.
  const size_t files = report.files.size();
  std::vector<int> sampleBase(files, 0);
  const bool haveSample = sample && sample->size() == files;
  // Running sums: sample counts 3, 2, 4 give bases 0, 3, 5.
  for (size_t i = 1; haveSample && i < files; ++i)
    sampleBase[i] = sampleBase[i - 1] + (*sample)[i - 1];
  int total = 0;
  for (const SceneFileReport& f : report.files) total += f.slotsTaken;
  // Index of the file whose group holds the slot now, or -1 when none does. A group that took no
  // slots has an empty range and matches nothing.
  auto ownerOf = [&](int slot) -> int {
    for (size_t j = 0; j < files; ++j) {
      const SceneFileReport& g = report.files[j];
      if (slot >= g.textureBase && slot < g.textureBase + g.slotsTaken) return static_cast<int>(j);
    }
    return -1;
  };
  for (size_t i = 0; i < files; ++i) {
    SceneFileReport& f = report.files[i];
    const int base = f.textureBase, n = f.slotsTaken;
    for (const AsStoredObject& o : f.asStored) {
      const int lo = o.slots.front(), hi = o.slots.back();
      // With n = 4 and slots 10 to 12 the base must be 9 or 10, so a base of 8 or 11 is certainly
      // shifted. When the slots span more than n, the interval is empty and every base counts as
      // shifted; n = 0 is such a case.
      const bool certain = base < hi - n + 1 || base > lo;
      const bool sampleFits = haveSample && sampleBase[i] >= hi - n + 1 && sampleBase[i] <= lo;
      // Skips an object whose present base could be right, unless the sample base could be right
      // too and is a different one.
      if (!certain && !(sampleFits && sampleBase[i] != base)) continue;
      std::string text = f.listed + ": the " + o.text + " uses " + SlotRange(lo, hi) +
                         " as stored; its file's textures now take " +
                         (n > 0 ? SlotRange(base, base + n - 1) : std::string("no slot"));
      std::vector<std::string> causes;
      // With a sample, each earlier group whose slot count changed is named as a cause, since just
      // those before this file move its base. haveSample is tested in the loop condition, so the
      // sample pointer is not followed when it is null.
      for (size_t j = 0; haveSample && j < i; ++j) {
        const SceneFileReport& g = report.files[j];
        if (g.slotsTaken == (*sample)[j]) continue;
        causes.push_back(g.listed + "'s group now ends at slot " +
                         std::to_string(g.textureBase + g.slotsTaken - 1) + " (" +
                         std::to_string(sampleBase[j] + (*sample)[j] - 1) +
                         " in the sample layout)");
      }
      // Without a sample, or when no earlier group changed, all that can be said is how many slots
      // come before.
      if (causes.empty() && base > 0)
        causes.push_back("the files before it take " + std::to_string(base) + " slots");
      // Joins the causes as "a, b and c"; the list of what the faces show is joined the same way
      // below.
      for (size_t k = 0; k < causes.size(); ++k)
        text += (k == 0 ? " because " : k + 1 == causes.size() ? " and " : ", ") + causes[k];
      std::vector<std::string> shows;
      bool ownMoved = false;
      int beyond = 0;
      // Sorts each slot by who holds it now: nobody, this file itself, or another file, whose name
      // is listed once however many of its slots are used.
      for (int32_t slot : o.slots) {
        const int owner = ownerOf(slot);
        if (owner < 0) {
          ++beyond;
        } else if (owner == static_cast<int>(i)) {
          ownMoved = true;
        } else {
          const std::string name = report.files[owner].listed + "'s images";
          if (std::find(shows.begin(), shows.end(), name) == shows.end()) shows.push_back(name);
        }
      }
      if (ownMoved && haveSample && sampleBase[i] != base) {
        // The faces keep their numbers while the images move. With a sample base of 4 and a base
        // of 6 now, slot 7 was made for image 3 (7 - 4) and shows image 1 (7 - 6): two slots
        // further back.
        const int off = base - sampleBase[i];
        const int by = off < 0 ? -off : off;
        shows.push_back("its own images " + std::to_string(by) + (by == 1 ? " slot " : " slots ") +
                        (off < 0 ? "further on" : "further back") + " than those made for");
      }
      text += ", so its faces show ";
      for (size_t k = 0; k < shows.size(); ++k)
        text += (k == 0 ? "" : k + 1 == shows.size() ? " and " : ", ") + shows[k];
      if (beyond > 0)
        text += std::string(shows.empty() ? "" : ", and ") + std::to_string(beyond) +
                " of its slots lie beyond the " + std::to_string(total) +
                " textures loaded (no texture)";
      f.slotProblems.push_back(text);
    }
  }
}

// A scene file alone, in a scene of its own, as the program's loader reads it.
void CheckSceneFile(SceneFileReport& r) {
  FileWindow window;
  ByteCursor cursor;
  if (window.Open(r.resolved.c_str(), cursor) != kOk) {
    r.damaged = true;
    r.status = kFileRejected;
    const std::string problem = DataFileProblem(r.resolved.c_str());
    r.problem = problem.empty() ? "cannot be read" : problem;
    return;
  }
  // Saves the caller's texture and pixel-store state around the load. The scene lives in the inner
  // block so that its destructor runs before the state is restored, and no return may be added
  // between the pushes and the pops.
  glPushAttrib(GL_TEXTURE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  {
    Scene scene;
    r.status = scene.LoadSceneFrom(r.listed.c_str(), cursor);
    // Runs whatever the status was: a damaged file still lists the objects that were completed
    // before the damage.
    for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots);
         ++i)
      if (SceneObject* o = scene.objects[i]) {
        // The name comes from the file, so it is escaped here once; ReportText and
        // FindShiftedSlots use the text as it stands.
        r.objects.push_back(KindOf(*o) + " \"" + tool_args::Escaped(o->name) + "\"");
        AsStoredObject stored;
        if (AsStoredSlots(*o, stored.slots)) {
          stored.text = r.objects.back();
          r.asStored.push_back(stored);
        }
      }
    r.sectionTextures = scene.textureCount;
    // A section of more textures than the table holds fills a fresh table
    // too: its count is in the file, where the last object's record ends.
    uint8_t* data = nullptr;
    std::size_t size = 0;
    // The file is read whole only if the table came out exactly full, as a smaller count is
    // already right. After the last object comes the texture section, whose first four bytes are
    // its count.
    if (r.status == kOk && scene.textureCount == static_cast<uint32_t>(Scene::kTextureSlots) &&
        ReadWholeFile(r.resolved.c_str(), data, size) == kOk) {
      const std::size_t at = RecordStart(r.listed.c_str(), data, size, ObjectsIn(scene));
      if (at + 4 <= size)
        r.sectionTextures =
            static_cast<uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                  static_cast<uint32_t>(data[at + 3]) << 24);
      // ReadWholeFile hands over a buffer that is released here, on the success path. The pointer
      // is cleared because the damage branch below uses the same variable.
      allocation::Release(data);
      data = nullptr;
    }
    r.lights = scene.lightCount;
    r.cameras = scene.cameraCount;
    if (r.status != kOk) {
      // Where the damage is, from the file itself: its records reach its
      // end (or the table filled up), so reading it whole costs what they
      // hold.
      r.damaged = true;
      if (ReadWholeFile(r.resolved.c_str(), data, size) == kOk) {
        r.problem = DamageText(r.listed.c_str(), data, size, ObjectsIn(scene));
        allocation::Release(data);
      } else {
        r.problem = "cannot be read whole";
      }
    }
  }
  glPopClientAttrib();
  glPopAttrib();
}

// The file a listed name resolves to; "" with what is there instead when it
// is not a regular file ("missing" when nothing is; a FIFO, a link that
// loops or a folder the loader skips just the same, but is named as it is).
std::string Resolved(const char* listed, std::string& absence) {
  // absence is written just on failure. Its exact word "missing" matters, as Check compares
  // against it to decide whether to search the folder; the comparison here likewise depends on
  // FileProblem's wording.
  const std::string path = ResolveDataPath(listed);
  if (IsFile(path)) return path;
  absence = tool_args::FileProblem(path);
  if (absence == "no such file") absence = "missing";
  return std::string();
}

// Changes ASCII letters alone, so the result does not depend on the locale and the bytes of UTF-8
// names stay as they are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string BaseName(const std::string& listed) {
  // Accepts both separators: "maps\a.tga" and "maps/a.tga" both give "a.tga". A name without
  // either comes back whole.
  const size_t cut = listed.find_last_of("\\/");
  return cut == std::string::npos ? listed : listed.substr(cut + 1);
}

// Every regular file under the venue folder (the current one) by its name
// in lower case, for "found at": a file put into the wrong folder.
class FolderIndex {
 public:
  FolderIndex() {
    namespace fs = std::filesystem;
    std::error_code ec;
    constexpr int kMaxEntries = 100000;  // a venue holds a few hundred files
    int seen = 0;
    // Uses the error_code forms, so an unreadable folder ends the walk instead of throwing, and
    // the index keeps what was found up to then. Links to folders are not followed, the iterator's
    // default.
    for (fs::recursive_directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
      if (++seen > kMaxEntries) break;
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      // Normalising turns "./maps/a.tga" into "maps/a.tga", the form shown in the hint.
      std::string path = it->path().lexically_normal().generic_string();
      byName_[Lower(it->path().filename().string())].push_back(path);
    }
    // The order of a directory walk is unspecified. Sorting makes Find return the same path each
    // time when several files share a name.
    for (auto& [name, paths] : byName_) std::sort(paths.begin(), paths.end());
  }
  // A file named like `listed` (letter case ignored) anywhere in the folder.
  std::string Find(const std::string& listed) const {
    const auto found = byName_.find(Lower(BaseName(listed)));
    // front() needs no test for empty: an entry comes into being together with its first path.
    return found == byName_.end() ? std::string() : found->second.front();
  }

 private:
  std::map<std::string, std::vector<std::string>> byName_;
};

// Why an image whose slot lies past the table's end does not load.
std::string PastTheTable(int slot) {
  return "slot " + std::to_string(slot) + " lies past the texture table's last slot (" +
         std::to_string(Scene::kTextureSlots - 1) +
         "): refused, and faces that name it show no texture; the textures before it fill the "
         "table";
}

std::string MovedHint(const std::string& foundAt, const char* listed) {
  return "missing (found at " + tool_args::Escaped(foundAt) + "; the program looks for " +
         tool_args::Escaped(ResolveDataPath(listed)) + ")";
}

}  // namespace

bool SceneFileReport::Absent() const {
  return absent;
}

std::string SceneFileReport::OwnPastTableText() const {
  if (ownPastTable <= 0) return std::string();
  // The textures past the table are the last ones of the section. With 10 of its own, 4 past the
  // table and base 100, first is 6, and the text names textures 6-9 and slots 106-109.
  const int own = static_cast<int>(sectionTextures), first = own - ownPastTable;
  return "its own textures " + std::to_string(first) + "-" + std::to_string(own - 1) + " (" +
         std::to_string(ownPastTable) + " of " + std::to_string(own) + ") would take slots " +
         std::to_string(textureBase + first) + "-" + std::to_string(textureBase + own - 1) +
         ", past the texture table's last slot (" + std::to_string(Scene::kTextureSlots - 1) +
         "): they are not created, and faces that name them show no texture; the files before "
         "it take " +
         tool_args::Counted(textureBase, "slot") + ", which leaves " +
         std::to_string(Scene::kTextureSlots - textureBase) +
         " for this file's own textures and its group's images together";
}

// A group is absent when nothing of its own is there: its scene file, and
// each image no other group lists.
static void MarkAbsentGroups(VenueReport& report) {
  for (SceneFileReport& f : report.files) {
    // A file that turned up in another folder counts as there: it was misplaced, not left out, and
    // should be reported.
    f.absent = f.missing && f.foundAt.empty();
    for (const ImageReport& i : f.images) {
      if (!f.absent) break;
      bool shared = false;
      // An image that another group also lists says nothing about this group, since it may be
      // there for the other's sake. Names are compared without letter case, and the address test
      // keeps the group from matching itself.
      for (const SceneFileReport& g : report.files)
        for (const ImageReport& j : g.images)
          shared = shared || (&g != &f && Lower(j.listed) == Lower(i.listed));
      if (!shared && (!i.missing || !i.foundAt.empty())) f.absent = false;
    }
  }
}

bool VenueReport::NothingThere() const {
  for (const SceneFileReport& f : files)
    if (!f.Absent()) return false;
  return true;
}

// Absent groups are passed over, so a venue with some groups left out can still pass. Images that
// load but look wrong do not count here; Failures lists those.
bool VenueReport::AllLoad() const {
  if (NothingThere()) return false;
  for (const SceneFileReport& f : files) {
    if (f.Absent()) continue;
    if (f.missing || f.damaged || f.ownPastTable > 0 || !f.slotProblems.empty()) return false;
    for (const ImageReport& i : f.images)
      if (i.missing || i.refused) return false;
  }
  return true;
}

VenueReport VenueChecker::Check(const VenueProfile& profile, const std::vector<int>* sampleSlots) {
  VenueReport report;
  // Walks the folder once for the whole check; all the "found at" searches below share it.
  const FolderIndex folder;
  int base = 0;
  for (const VenueGroup& group : profile.loadList) {
    SceneFileReport f;
    f.listed = group.sceneFile;
    f.resolved = Resolved(group.sceneFile, f.problem);
    f.textureBase = base;
    if (f.resolved.empty()) {
      f.missing = true;
      // Nothing there: perhaps the file is elsewhere in the venue.
      if (f.problem == "missing") {
        // Searched for just when nothing is at the path. If a folder or device is there, the
        // problem text goes on naming that.
        f.foundAt = folder.Find(f.listed);
        if (!f.foundAt.empty()) f.problem = MovedHint(f.foundAt, group.sceneFile);
      }
    } else {
      CheckSceneFile(f);
    }
    std::vector<bool> readable;
    for (const char* listed : group.targaFiles) {
      ImageReport i;
      i.listed = listed;
      i.resolved = Resolved(listed, i.absence);
      if (i.resolved.empty()) {
        i.missing = true;
        if (i.absence == "missing") i.foundAt = folder.Find(listed);
        i.problems.push_back((i.foundAt.empty() ? i.absence : MovedHint(i.foundAt, listed)) +
                             ": every later image of the group moves down one slot");
      } else {
        if (WithSlashes(listed) != i.resolved) i.notes.push_back("found under another letter case");
        CheckImage(i.resolved, i);
        if (i.refused) i.problems.push_back("every later image of the group moves down one slot");
      }
      // Kept in step with f.images, one entry per listed image, because PlaceGroup and the loop
      // below go by the same index.
      readable.push_back(!i.missing && !i.refused);
      f.images.push_back(i);
    }
    // A damaged file brings in none of its own textures, so its section counts as 0 and the
    // group's images start right at the base.
    const GroupSlots slots =
        PlaceGroup(base, f.damaged ? 0 : static_cast<int>(f.sectionTextures), readable);
    f.ownPastTable = slots.OwnPastTable();
    int next = slots.own;  // numbering within the file, for an image that does not load
    for (size_t k = 0; k < f.images.size(); ++k) {
      ImageReport& i = f.images[k];
      // An image that gets no slot is shown with the number it would have had. With 2 own textures
      // and images A, B, C where B is missing, A is +2, B is shown as +3, and C, moved down, is +3
      // as well.
      i.slot = slots.imageSlot[k] == GroupSlots::kNoImage ? base + next : slots.imageSlot[k];
      i.relativeSlot = i.slot - base;
      if (slots.imageSlot[k] != GroupSlots::kNoImage) next = i.relativeSlot + 1;
      if (readable[k] && !slots.ImageLoads(k)) {
        i.refused = true;
        // Put at the front because Failures reports an image's first problem as its verdict, and
        // not loading outweighs looking wrong.
        i.problems.insert(i.problems.begin(), PastTheTable(i.slot));
      }
    }
    f.slotsTaken = slots.Taken();
    // Moves on by the slots really taken, not by those the group asked for, so a missing image
    // shifts each later group.
    base += slots.Taken();
    report.files.push_back(f);
  }
  // Both passes need the finished list: whether an image is shared depends on all groups, and a
  // slot may belong to a file further down.
  MarkAbsentGroups(report);
  FindShiftedSlots(report, sampleSlots);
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
  std::vector<std::string> absent;
  for (const SceneFileReport& f : report.files)
    if (f.Absent()) absent.push_back(f.listed);
  if (report.NothingThere()) return "no file of the load list is there\n";
  if (!absent.empty()) {
    out += std::to_string(absent.size()) + " of " + std::to_string(report.files.size()) +
           " groups absent (scene file and every image; the program skips them):";
    for (const std::string& name : absent) out += " " + name;
    out += "\n";
  }
  for (const SceneFileReport& f : report.files) {
    if (f.Absent()) continue;
    // A missing file's problem is printed bare, as the names in a moved hint were escaped when it
    // was made; a resolved path is escaped here.
    out += f.listed + " -> " + (f.missing ? f.problem : tool_args::Escaped(f.resolved));
    if (!f.missing)
      out += ": " + std::string(f.damaged ? "does not load whole" : "loads") + ", " +
             tool_args::Counted(f.objects.size(), "object") + ", " +
             tool_args::Counted(f.sectionTextures, "texture") + " of its own, " +
             tool_args::Counted(f.lights, "light") + ", " +
             tool_args::Counted(f.cameras, "camera") + "; texture base " +
             std::to_string(f.textureBase);
    out += "\n";
    if (f.damaged) out += "    problem: " + f.problem + "\n";
    if (f.ownPastTable > 0) out += "    problem: " + f.OwnPastTableText() + "\n";
    for (const std::string& p : f.slotProblems) out += "    problem: " + p + "\n";
    for (const std::string& o : f.objects) out += "    object " + o + "\n";
    for (const ImageReport& i : f.images) {
      char line[512];
      std::snprintf(line, sizeof line, "  texture +%-2d slot %-3d %s -> %s", i.relativeSlot, i.slot,
                    i.listed.c_str(),
                    i.missing ? i.absence.c_str() : tool_args::Escaped(i.resolved).c_str());
      out += line;
      // For a file of another format the size and depth were read from bytes that are no Targa
      // header, so the format's name is printed in their place.
      if (!i.missing && !i.format.empty())
        out += ": " + i.format + " file" + (i.refused ? ", refused" : "");
      else if (!i.missing)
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
  // When nothing is there every group is absent and the loop below skips them all, so this stays
  // the one line returned.
  if (report.NothingThere()) out.push_back("no file of the load list is there");
  for (const SceneFileReport& f : report.files) {
    if (f.Absent()) continue;
    if (f.missing || f.damaged) out.push_back(f.listed + ": " + f.problem);
    if (f.ownPastTable > 0) out.push_back(f.listed + ": " + f.OwnPastTableText());
    for (const std::string& p : f.slotProblems) out.push_back(p);
    // An image that loads can still show wrong (upside down, in wrong
    // colours): its first problem is its verdict.
    for (const ImageReport& i : f.images)
      if (!i.problems.empty()) out.push_back(i.listed + ": " + i.problems.front());
  }
  return out;
}
