/*
 * Checks the scene's texture table through the two ways to fill it: a Targa image, which takes one
 * slot, and the texture section of a scene file, which takes one slot per texture while slots
 * last. The tests build the bytes in memory, load them through the fixture's helpers, then ask GL
 * for the pixels, formats and parameters of the texture in a slot. Slots are handed out in order
 * and textureCount is the next free one, so the slot numbers expected depend on the order of loads
 * within a test. The helpers all work on g_scene, which the tests expect to start with an empty
 * table.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/targa_bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Sets just the size and depth; the other fields keep the defaults of TargaHeader, and a test that
// needs one of them changed sets it afterwards.
TargaHeader Header(uint16_t w, uint16_t h, uint8_t depth) {
  TargaHeader t;
  t.width = w;
  t.height = h;
  t.depth = depth;
  return t;
}

class TextureTable : public GLTest {
 protected:
  // Looks g_scene up on each call instead of keeping a reference, so a test can point g_scene at
  // another scene and still use the helpers below.
  Scene& scene() { return *g_scene; }

  // The shared default path is harmless, because a Targa load takes a new slot even when its path
  // is already in the table.
  int LoadTarga(const Bytes& file, int clamp = 0, int* slot = nullptr, const char* path = "a.tga") {
    return scene().LoadTargaBytes(path, file.data(), file.size(), clamp, slot);
  }

  // Level 0 of the texture in `slot`, read back in the given format.
  Bytes Level0(int slot, GLenum format) {
    // The slot must hold a texture, since an empty one answers 0xFFFFFFFF, which is no texture
    // name. The texture stays bound afterwards.
    glBindTexture(GL_TEXTURE_2D, scene().GetTexture(slot));
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Every format except GL_RGBA is counted as three bytes a pixel, so GL_RGB and GL_RGBA are the
    // formats to pass.
    Bytes out(size_t(w) * h * (format == GL_RGBA ? 4 : 3));
    // GL pads rows to four bytes by default: in an RGB image one pixel wide the second row would
    // start at byte 4 instead of 3, and the comparison with tightly packed bytes would fail.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
    return out;
  }

  GLint Param(int slot, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, scene().GetTexture(slot));
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
  }

  // The internal format level 0 was uploaded with: GL_RGB or GL_RGBA by name
  // (the component counts 3 and 4 mean the same to GL 1.1; WebGL takes only
  // the names).
  GLint Components(int slot) {
    glBindTexture(GL_TEXTURE_2D, scene().GetTexture(slot));
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
    return v;
  }

  // Reads the section through a cursor of its own and reports in consumed how far that cursor
  // moved, whatever the status. A scene file's next section starts where the cursor stops, so
  // tests compare this with the section's size.
  int LoadSection(const Bytes& bytes, const char* path, int clamp, size_t* consumed = nullptr) {
    ByteCursor cursor(bytes.data(), bytes.size());
    const int status = scene().LoadTextureSection(path, cursor, clamp);
    if (consumed) *consumed = static_cast<size_t>(cursor.pos - bytes.data());
    return status;
  }
};

TEST_F(TextureTable, EmptySlotsAnswerAllBitsSet) {
  EXPECT_EQ(scene().GetTexture(0), 0xFFFFFFFFu);
  ASSERT_EQ(LoadTarga(TargaFile(Header(1, 1, 24), {1, 2, 3})), kOk);
  EXPECT_NE(scene().GetTexture(0), 0xFFFFFFFFu);
  // glIsTexture is true only for a name that has been bound as a texture, so this tells a created
  // texture from a number merely stored in the slot.
  EXPECT_TRUE(glIsTexture(scene().GetTexture(0)));
  EXPECT_EQ(scene().GetTexture(1), 0xFFFFFFFFu);
  // Negative slots must be caught before they are used as an index; INT32_MIN also catches a check
  // that negates the slot first.
  EXPECT_EQ(scene().GetTexture(-1), 0xFFFFFFFFu);
  EXPECT_EQ(scene().GetTexture(INT32_MIN), 0xFFFFFFFFu);
}

TEST_F(TextureTable, TargaUploadsRedGreenBlueFromStoredBlueGreenRed) {
  // A value no load hands out, so the 0 below proves that the slot was written.
  int slot = -5;
  ASSERT_EQ(LoadTarga(TargaFile(Header(2, 1, 24), {1, 2, 3, 4, 5, 6}), 0, &slot, "first.tga"), kOk);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(Components(0), GL_RGB);
  EXPECT_EQ(Level0(0, GL_RGB), (Bytes{3, 2, 1, 6, 5, 4}));

  // With four bytes a pixel only blue and red change places and alpha stays last: 1, 2, 3, 4 comes
  // back as 3, 2, 1, 4.
  ASSERT_EQ(LoadTarga(TargaFile(Header(2, 1, 32), {1, 2, 3, 4, 5, 6, 7, 8}), 0, &slot), kOk);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(Components(1), GL_RGBA);
  EXPECT_EQ(Level0(1, GL_RGBA), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
  EXPECT_EQ(scene().textureCount, 2u);
  EXPECT_STREQ(scene().textures[0].fileName, "first.tga");
}

TEST_F(TextureTable, TargaWithUnacceptedHeaderLeavesTableAlone) {
  // Two depths other than 24 and 32, then a zero width and a zero height. The 16 body bytes are
  // more than a 1 x 1 image needs, so it is the header that gets the file refused and not a lack
  // of pixels.
  for (const TargaHeader& h :
       {Header(1, 1, 16), Header(1, 1, 8), Header(0, 1, 24), Header(1, 0, 32)}) {
    EXPECT_EQ(LoadTarga(TargaFile(h, Bytes(16, 7))), kFileRejected) << int(h.depth);
    EXPECT_EQ(scene().textureCount, 0u);
    EXPECT_EQ(scene().textures[0].glName, 0xFFFFFFFFu);
    EXPECT_STREQ(scene().textures[0].fileName, "");
  }
}

// A header whose ID field runs past the end of the file leaves no pixels:
// the image loads black into its own slot, so the next image of the group
// still lands in the slot after it.
TEST_F(TextureTable, TargaWithIdFieldPastTheEndKeepsItsSlotBlack) {
  TargaHeader lying = Header(2, 1, 24);
  lying.idLength = 255;
  ASSERT_EQ(LoadTarga(TargaFile(lying, {}, 20), 0, nullptr, "lying.tga"), kOk);
  int slot = -1;
  ASSERT_EQ(LoadTarga(TargaFile(Header(1, 1, 24), {1, 2, 3}), 0, &slot, "next.tga"), kOk);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(scene().textureCount, 2u);
  EXPECT_STREQ(scene().textures[0].fileName, "lying.tga");
  // Two pixels of three bytes each make the six zeros.
  EXPECT_EQ(Level0(0, GL_RGB), (Bytes{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Level0(1, GL_RGB), (Bytes{3, 2, 1}));
}

// Wider than 8192 pixels is a texture like any other when the driver takes it.
TEST_F(TextureTable, TargaWiderThan8192Uploads) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest < 16384) GTEST_SKIP() << "the driver's largest texture is " << largest;
  Bytes body(16384 * 3, 0);
  body[16383 * 3] = 200;  // the last pixel's blue
  ASSERT_EQ(LoadTarga(TargaFile(Header(16384, 1, 24), body)), kOk);
  const Bytes level0 = Level0(0, GL_RGB);
  ASSERT_EQ(level0.size(), 16384u * 3);
  // Blue is stored first but comes back third, so byte 49149 of the body returns as byte 49151,
  // the very last of level 0. Finding it there shows that the row was not cut short.
  EXPECT_EQ(level0[16383 * 3 + 2], 200);
}

TEST_F(TextureTable, FullTableRefusesTargaWithoutOpeningIt) {
  // Raising the count is enough to make the table full; the slots themselves stay empty.
  scene().textureCount = Scene::kTextureSlots;
  allocation::Disarm();
  // A missing file would answer kFileRejected had it been opened.
  EXPECT_EQ(scene().LoadTargaTexture("no/such/file.tga", 0, nullptr), kOutOfMemory);
  // Read before the next load, so the count covers the refused file alone: the full table is
  // noticed before anything is allocated.
  EXPECT_EQ(allocation::CallsSinceArm(), 0);
  EXPECT_EQ(LoadTarga(TargaFile(Header(1, 1, 24), {1, 2, 3})), kOutOfMemory);
  EXPECT_EQ(scene().textureCount, 128u);
}

TEST_F(TextureTable, FiltersAndWrapOfEachLoader) {
  const Bytes targa = TargaFile(Header(1, 1, 24), {1, 2, 3});
  const Bytes section = TextureSectionBytes({SectionTextureBytes{}});
  struct {
    bool fromSection;
    int clamp;
    GLint minFilter, wrap;
  } cases[] = {
      {false, 1, GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
      {false, 0, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
      {true, 1, GL_NEAREST_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
      {true, 0, GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT},
  };
  int slot = 0;
  for (const auto& c : cases) {
    // Each case takes exactly one slot, so slot follows the case number. The path has to be new
    // each time, because a section whose path is already in the table is skipped and would fill no
    // slot.
    const std::string path = "file" + std::to_string(slot);
    ASSERT_EQ(c.fromSection ? LoadSection(section, path.c_str(), c.clamp)
                            : LoadTarga(targa, c.clamp, nullptr, path.c_str()),
              kOk);
    EXPECT_EQ(Param(slot, GL_TEXTURE_MIN_FILTER), c.minFilter) << slot;
    EXPECT_EQ(Param(slot, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << slot;
    EXPECT_EQ(Param(slot, GL_TEXTURE_WRAP_S), c.wrap) << slot;
    EXPECT_EQ(Param(slot, GL_TEXTURE_WRAP_T), c.wrap) << slot;
    ++slot;
  }
  // The loads leave the unpack alignment at 1, as tightly packed rows need: with 4, GL would look
  // for the second row of a one-pixel-wide RGB image at byte 4 instead of 3.
  GLint unpack = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  EXPECT_EQ(unpack, 1);
}

TEST_F(TextureTable, SamePathTakesASlotEachTimeAndLongPathsAreCut) {
  const Bytes targa = TargaFile(Header(1, 1, 24), {1, 2, 3});
  const std::string longPath(300, 'x');
  for (int i = 0; i < 3; ++i) ASSERT_EQ(LoadTarga(targa, 1, nullptr, longPath.c_str()), kOk);
  EXPECT_EQ(scene().textureCount, 3u);
  // The name keeps 259 characters, which with the closing zero makes 260 bytes.
  EXPECT_EQ(std::string(scene().textures[2].fileName), longPath.substr(0, 259));
  int base = -1;
  // Looking up the full 300-character path still finds the cut name, and the first of the three
  // equal entries is the one that counts.
  scene().FindTextureBase(longPath.c_str(), &base);
  EXPECT_EQ(base, 0);
  // A path not in the table answers with textureCount, here 3, the slot its first texture would
  // take.
  scene().FindTextureBase("other", &base);
  EXPECT_EQ(base, 3);
  EXPECT_EQ(scene().FindTextureBase("other", nullptr), kOk);
}

// Adds a real file on disk for the tests of LoadTargaTexture, which takes a path and not bytes.
// The file's name mixes upper and lower case so that a lookup in another case can be tried.
class TargaFiles : public TextureTable {
 protected:
  void SetUp() override {
    // The base class goes first, since the tests need its scene as well as the file.
    TextureTable::SetUp();
    root = folder_.str();
    ASSERT_FALSE(root.empty());
    fs::create_directories(root + "/Graphics");
    const Bytes file = TargaFile(Header(2, 1, 24), {1, 2, 3, 4, 5, 6});
    std::ofstream(root + "/Graphics/FoxOval.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), file.size());
  }
  // Made with the fixture and removed with it, so the file written in SetUp lasts for the whole
  // test.
  const TempFolder folder_{"targa_files"};
  std::string root;
};

TEST_F(TargaFiles, FindsTheFileWhateverTheLetterCaseAndSeparator) {
  // Only the part below root differs from the name on disk: lower case and backslashes against
  // Graphics/FoxOval.tga. On a case-sensitive file system, opening the path as given would fail.
  const std::string listed = root + "\\graphics\\foxoval.tga";
  ASSERT_EQ(scene().LoadTargaTexture(listed.c_str(), 0, nullptr), kOk);
  EXPECT_EQ(Level0(0, GL_RGB), (Bytes{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(std::string(scene().textures[0].fileName), listed);  // the name as given
  EXPECT_EQ(scene().LoadTargaTexture((root + "\\graphics\\none.tga").c_str(), 0, nullptr),
            kFileRejected);
  // The failed load took no slot.
  EXPECT_EQ(scene().textureCount, 1u);
}

TEST_F(TextureTable, SectionUploadsPixelsAsStored) {
  // Each entry gives width, height, alpha flag, the value that selects the environment mode, and
  // the pixels. Unlike a Targa's, these bytes are already red, green, blue, so they must come back
  // in the order given.
  const Bytes section = TextureSectionBytes({
      {2, 1, 0, 0, {1, 2, 3, 4, 5, 6}},
      {1, 2, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {1, 1, 7, 0, {9, 8, 7}},  // any alpha flag but 1 means three bytes
  });
  size_t consumed = 0;
  ASSERT_EQ(LoadSection(section, "Hockey\\Ice.ml", 0, &consumed), kOk);
  EXPECT_EQ(consumed, section.size());
  EXPECT_EQ(scene().textureCount, 3u);
  EXPECT_EQ(Components(0), GL_RGB);
  EXPECT_EQ(Level0(0, GL_RGB), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Components(1), GL_RGBA);
  EXPECT_EQ(Level0(1, GL_RGBA), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Level0(2, GL_RGB), (Bytes{9, 8, 7}));
  // Only the first slot of a section carries the path. A lookup by path therefore lands on the
  // section's base, and the other slots are found by counting on from it.
  EXPECT_STREQ(scene().textures[0].fileName, "Hockey\\Ice.ml");
  EXPECT_STREQ(scene().textures[1].fileName, "");
  EXPECT_STREQ(scene().textures[2].fileName, "");
}

TEST_F(TextureTable, EmptySectionConsumesItsCountAndLeavesAnUncountedName) {
  Bytes bytes = TextureSectionBytes({});
  bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC, 0xDD});  // the light section
  size_t consumed = 0;
  ASSERT_EQ(LoadSection(bytes, "Empty.ml", 0, &consumed), kOk);
  // Just the four bytes of the count are read; the bytes that follow belong to the next section
  // and must be left for it.
  EXPECT_EQ(consumed, 4u);
  EXPECT_EQ(scene().textureCount, 0u);
  // The name is written to the next free slot although textureCount does not grow, so it lasts
  // only until a texture takes that slot.
  EXPECT_STREQ(scene().textures[0].fileName, "Empty.ml");
  int base = -1;
  scene().FindTextureBase("Empty.ml", &base);
  // The answer is 0 whether the lookup sees the uncounted name or not, since an unknown path
  // answers with textureCount, which is 0 here.
  EXPECT_EQ(base, 0);
  // The next texture loaded takes the slot and its name.
  ASSERT_EQ(LoadTarga(TargaFile(Header(1, 1, 24), {1, 2, 3}), 0, nullptr, "next.tga"), kOk);
  EXPECT_STREQ(scene().textures[0].fileName, "next.tga");
  // The same file again is not found, so its (empty) section is read again.
  ASSERT_EQ(LoadSection(bytes, "Empty.ml", 0, &consumed), kOk);
  EXPECT_STREQ(scene().textures[1].fileName, "Empty.ml");
  EXPECT_EQ(scene().textureCount, 1u);
}

// The debugger channel is written to standard error only when
// VANTOR_DEBUG_OUTPUT is 1; the variable is set for the scope of one test.
class DebugOutputVariable {
 public:
  // A null value removes the variable, which is not the same as setting it to an empty string.
  explicit DebugOutputVariable(const char* value) {
    const char* old = getenv(kName);
    // Copied, because the text getenv points to may change or go away once the variable is set
    // again.
    if (old) saved_ = old;
    hadValue_ = old != nullptr;
    if (value)
      setenv(kName, value, 1);
    else
      unsetenv(kName);
  }
  // Runs also when a failed ASSERT leaves the test early, so the setting does not leak into the
  // tests that follow.
  ~DebugOutputVariable() {
    if (hadValue_)
      setenv(kName, saved_.c_str(), 1);
    else
      unsetenv(kName);
  }

 private:
  static constexpr const char* kName = "VANTOR_DEBUG_OUTPUT";
  std::string saved_;
  // Tells a variable that was unset from one that was set but empty; saved_ is empty in both
  // cases.
  bool hadValue_ = false;
};

TEST_F(TextureTable, SectionWritesOneDebuggerLinePerTexture) {
  ASSERT_EQ(LoadTarga(TargaFile(Header(1, 1, 24), {1, 2, 3})), kOk);  // base 1: k is not the slot
  // Empty pixel lists are enough here, because the lines expected below hold sizes and names but
  // no pixel values.
  const Bytes section =
      TextureSectionBytes({{4, 2, 0, 0, {}}, {1, 1, 1, 1, {}}, {256, 128, 0, 1, {}}});
  const DebugOutputVariable asked("1");
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(LoadSection(section, "Lines.ml", 0), kOk);
  const std::string text = ::testing::internal::GetCapturedStderr();
  std::string expected;
  const int sizes[3][2] = {{4, 2}, {1, 1}, {256, 128}};
  // Loop counts from 0 within the section, while the texture's name is looked up in slot 1 + k
  // because the Targa holds slot 0.
  for (int k = 0; k < 3; ++k)
    expected += "Texture " + std::to_string(scene().GetTexture(1 + k)) + " Loop " +
                std::to_string(k) + " Width " + std::to_string(sizes[k][0]) + " Height " +
                std::to_string(sizes[k][1]) + ".\n";
  EXPECT_EQ(text, expected);
}

TEST_F(TextureTable, SectionWritesNoDebuggerLineUnlessAsked) {
  const Bytes section = TextureSectionBytes({{4, 2, 0, 0, {}}});
  // Only the exact text 1 turns the lines on; "10" catches a check that looks at the first
  // character alone.
  const char* notAsked[] = {nullptr, "", "0", "yes", "10"};
  for (const char* value : notAsked) {
    SCOPED_TRACE(value ? value : "(unset)");
    const DebugOutputVariable variable(value);
    ::testing::internal::CaptureStderr();
    // Each round needs a path of its own: a section skipped as already loaded would write no line
    // either and prove nothing. The five textures counted at the end confirm that every section
    // was loaded.
    ASSERT_EQ(LoadSection(section, value ? value : "unset.ml", 0), kOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_EQ(scene().textureCount, 5u);
}

TEST_F(TextureTable, SameSceneFileTwiceSkipsItsSection) {
  Bytes bytes = TextureSectionBytes({{2, 2, 0, 0, {}}, {1, 1, 1, 0, {}}});
  const size_t sectionSize = bytes.size();
  // Bytes beyond the section, so that consumed can show the skip stopping exactly at its end.
  bytes.insert(bytes.end(), {0, 0, 0, 0});
  ASSERT_EQ(LoadSection(bytes, "Boards.ml", 1), kOk);
  // A texture loaded in between raises the count to 3, so the base of 0 found below can only come
  // from the recorded name and not from the next free slot.
  ASSERT_EQ(LoadTarga(TargaFile(Header(1, 1, 24), {1, 2, 3})), kOk);
  const uint32_t first = scene().GetTexture(0);
  size_t consumed = 0;
  // Lines are switched on so that the silence means something: the skipped section created no
  // texture.
  const DebugOutputVariable asked("1");
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(LoadSection(bytes, "Boards.ml", 1, &consumed), kOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(consumed, sectionSize);
  EXPECT_EQ(scene().textureCount, 3u);
  // The same GL name as before: the texture in the slot was not made a second time.
  EXPECT_EQ(scene().GetTexture(0), first);
  int base = -1;
  scene().FindTextureBase("Boards.ml", &base);
  EXPECT_EQ(base, 0);

  // Skipping still checks the bytes: a section that ends early is rejected.
  bytes.resize(sectionSize - 1);
  EXPECT_EQ(LoadSection(bytes, "Boards.ml", 1), kFileRejected);
  EXPECT_EQ(scene().textureCount, 3u);
}

TEST_F(TextureTable, SectionStepsOverTexturesBeyondTheTable) {
  // Leaves two free slots, 126 and 127, for a section of four textures.
  scene().textureCount = 126;
  Bytes bytes =
      TextureSectionBytes({{1, 1, 0, 0, {}}, {1, 1, 0, 0, {}}, {2, 2, 1, 0, {}}, {3, 1, 0, 0, {}}});
  const size_t sectionSize = bytes.size();
  bytes.insert(bytes.end(), {0, 0, 0, 0});
  size_t consumed = 0;
  ASSERT_EQ(LoadSection(bytes, "Big.ml", 0, &consumed), kOk);
  // The two textures without a slot are still read past, at three and at four bytes a pixel;
  // otherwise the next section would be read from the middle of their pixels.
  EXPECT_EQ(consumed, sectionSize);
  EXPECT_EQ(scene().textureCount, 128u);
  EXPECT_TRUE(glIsTexture(scene().GetTexture(127)));
  EXPECT_STREQ(scene().textures[126].fileName, "Big.ml");
  // A full table: nothing is created and the path is recorded nowhere.
  ASSERT_EQ(LoadSection(bytes, "More.ml", 0, &consumed), kOk);
  EXPECT_EQ(consumed, sectionSize);
  // An empty section normally leaves its path in the next free slot, but a full table has no slot
  // 128 to write it to.
  ASSERT_EQ(LoadSection(TextureSectionBytes({}), "None.ml", 0), kOk);
  EXPECT_EQ(scene().textureCount, 128u);
}

TEST_F(TextureTable, SectionEndingInsideATextureKeepsTheOnesBefore) {
  const Bytes full = TextureSectionBytes({{2, 2, 0, 0, {}}, {2, 2, 1, 0, {}}, {4, 4, 0, 0, {}}});
  Bytes huge = TextureSectionBytes({{1, 1, 0, 0, {}}});
  // The count is stored with its low byte first, so changing byte 0 turns one texture into two.
  huge[0] = 2;                                                            // two textures,
  for (uint32_t v : {0xFFFFFFFFu, 0xFFFFFFFFu, 1u, 0u}) PutU32(huge, v);  // the second 2^66 bytes
  // The cuts follow the layout: 4 bytes of count, then for each texture a 16-byte header and its
  // pixels. The first texture has 2 x 2 x 3 = 12 pixel bytes, so 4 + 16 + 12 + 8 ends halfway
  // through the second header. In HugeSize the product of width, height and 4 would wrap to just 4
  // in 32 bits, so the size has to be worked out or bounded without wrapping.
  const struct {
    const char* name;
    Bytes bytes;
    uint32_t kept;
  } cases[] = {
      {"CountCut", Bytes(full.begin(), full.begin() + 2), 0},
      {"FirstHeaderCut", Bytes(full.begin(), full.begin() + 10), 0},
      {"SecondHeaderCut", Bytes(full.begin(), full.begin() + 4 + 16 + 12 + 8), 1},
      {"ThirdPixelsCut", Bytes(full.begin(), full.end() - 1), 2},
      {"HugeSize", huge, 1},
  };
  for (const auto& c : cases) {
    Scene fresh;
    Scene* saved = g_scene;
    // LoadSection works on g_scene, so it is pointed at the new scene for this round. The checks
    // below are EXPECT and not ASSERT: an early return would leave g_scene pointing at a scene
    // that is already gone.
    g_scene = &fresh;
    EXPECT_EQ(LoadSection(c.bytes, "Cut.ml", 0), kFileRejected) << c.name;
    EXPECT_EQ(fresh.textureCount, c.kept) << c.name;
    // The slot the broken texture would have taken stays empty, so nothing half loaded can be
    // bound.
    EXPECT_EQ(fresh.GetTexture(c.kept), 0xFFFFFFFFu) << c.name;
    EXPECT_EQ(fresh.textures[c.kept].glName, 0xFFFFFFFFu) << c.name;
    if (c.kept > 0) {
      EXPECT_TRUE(glIsTexture(fresh.GetTexture(c.kept - 1))) << c.name;
      EXPECT_STREQ(fresh.textures[0].fileName, "Cut.ml") << c.name;
    }
    g_scene = saved;
  }
}

TEST_F(TextureTable, LastSectionTextureSetsTheEnvironmentMode) {
  // The mode belongs to the GL texture unit and not to a texture, so each texture of a section
  // overwrites what the one before it set. A value of 1 gives GL_MODULATE, while 0 and 7 both give
  // GL_REPLACE.
  const struct {
    uint32_t first, last;
    GLint mode;
  } cases[] = {{1, 0, GL_REPLACE}, {0, 1, GL_MODULATE}, {1, 7, GL_REPLACE}};
  int file = 0;
  for (const auto& c : cases) {
    // A new path each round, or the section would be skipped and the mode left over from the round
    // before would be read.
    const std::string path = "env" + std::to_string(file++);
    ASSERT_EQ(LoadSection(TextureSectionBytes({{1, 1, 0, c.first, {}}, {1, 1, 0, c.last, {}}}),
                          path.c_str(), 0),
              kOk);
    // A Targa load afterwards leaves the mode alone.
    ASSERT_EQ(LoadTarga(TargaFile(Header(1, 1, 24), {1, 2, 3})), kOk);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, c.mode) << path;
  }
}

}  // namespace

// Both loaders build the whole mipmap chain: a 4 x 2 image of one colour has
// levels 2 x 1 and 1 x 1 of that colour.
TEST_F(TextureTable, BothLoadersUploadEveryMipmapLevel) {
  Bytes bgr, rgb;
  // Eight pixels fill the 4 x 2 image. They are all alike, so averaging them gives the same colour
  // at each smaller level, and the three components differ, so a swap of red and blue would show.
  for (int i = 0; i < 8; ++i) {
    bgr.insert(bgr.end(), {30, 20, 200});  // blue, green, red as a Targa stores them
    rgb.insert(rgb.end(), {200, 20, 30});
  }
  ASSERT_EQ(LoadTarga(TargaFile(Header(4, 2, 24), bgr)), kOk);
  SectionTextureBytes t;
  t.width = 4;
  t.height = 2;
  t.pixels = rgb;
  ASSERT_EQ(LoadSection(TextureSectionBytes({t}), "section.ml", 0), kOk);
  for (int slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    glBindTexture(GL_TEXTURE_2D, scene().GetTexture(slot));
    // Each level halves both sides but never goes below 1, so the height stays at 1 while the
    // width goes on from 2 to 1.
    const GLint sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    for (int level = 0; level < 3; ++level) {
      GLint w = 0, h = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
      EXPECT_EQ(w, sizes[level][0]) << "level " << level;
      EXPECT_EQ(h, sizes[level][1]) << "level " << level;
    }
    uint8_t last[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Level 2 is a single pixel, which fits the three bytes of last. Slot 0 holds the Targa and
    // slot 1 the section's texture, and both must give the same red, green and blue.
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGB, GL_UNSIGNED_BYTE, last);
    EXPECT_EQ(last[0], 200);
    EXPECT_EQ(last[1], 20);
    EXPECT_EQ(last[2], 30);
  }
}
