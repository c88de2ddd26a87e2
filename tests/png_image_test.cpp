/*
 * Writes a small image to a temporary folder, reads it back and compares size, bytes and alpha
 * flag, then gives reader and writer input they must refuse. The cut file is made from the first
 * one written, so that write has to come first.
 */
#include "tools/common/png_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/run_tool.h"

TEST(PngImage, RoundTripsAndRefusesDamagedFiles) {
  const std::string dir = MakeTempDir("png");
  RgbaImage image(5, 3);
  // Fourth bytes keep the constructor's value; the reader must supply the same one for a file
  // written without alpha, or the whole-buffer comparison fails.
  for (size_t i = 0; i < image.rgba.size(); ++i)
    if (i % 4 != 3) image.rgba[i] = static_cast<uint8_t>(i * 17);
  std::string error;
  ASSERT_TRUE(WritePng(dir + "/a.png", image, &error)) << error;
  RgbaImage back;
  ASSERT_TRUE(ReadPng(dir + "/a.png", back, &error)) << error;
  EXPECT_EQ(back.width, 5u);
  EXPECT_EQ(back.height, 3u);
  EXPECT_EQ(back.rgba, image.rgba) << "rows top first, R G B";
  EXPECT_FALSE(back.alpha);
  // With alpha, the fourth byte of each pixel goes through as well.
  image.alpha = true;
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = static_cast<uint8_t>(i * 5);
  ASSERT_TRUE(WritePng(dir + "/alpha.png", image, &error)) << error;
  ASSERT_TRUE(ReadPng(dir + "/alpha.png", back, &error)) << error;
  EXPECT_TRUE(back.alpha);
  EXPECT_EQ(back.rgba, image.rgba) << "R G B A";

  // Cut inside the image data, not a PNG at all, missing: false with a reason.
  std::filesystem::copy_file(dir + "/a.png", dir + "/cut.png");
  // The closing IEND chunk takes 12 bytes and the checksum before it 4, so dropping 20 also loses
  // the last 4 bytes of image data.
  std::filesystem::resize_file(dir + "/cut.png", std::filesystem::file_size(dir + "/a.png") - 20);
  std::FILE* f = std::fopen((dir + "/text.png").c_str(), "wb");
  std::fputs("not an image", f);
  std::fclose(f);
  for (const char* name : {"/cut.png", "/text.png", "/missing.png"}) {
    RgbaImage kept(2, 2);
    // Emptied so that the previous file's reason cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ReadPng(dir + name, kept, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_EQ(kept.width, 2u) << name << ": a failed read leaves the image alone";
  }
  EXPECT_FALSE(WritePng(dir + "/no/such/folder.png", image, &error));
  EXPECT_FALSE(WritePng(dir + "/empty.png", RgbaImage(), &error));
  std::filesystem::remove_all(dir);
}
