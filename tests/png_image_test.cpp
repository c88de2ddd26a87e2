#include "tools/common/png_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/run_tool.h"

TEST(PngImage, RoundTripsAndRefusesDamagedFiles) {
  const std::string dir = MakeTempDir("png");
  RgbImage image(5, 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 17);
  std::string error;
  ASSERT_TRUE(WritePng(dir + "/a.png", image, &error)) << error;
  RgbImage back;
  ASSERT_TRUE(ReadPng(dir + "/a.png", back, &error)) << error;
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, image.pixels) << "rows top first, R G B";

  // Cut inside the image data, not a PNG at all, missing: false with a reason.
  std::filesystem::copy_file(dir + "/a.png", dir + "/cut.png");
  std::filesystem::resize_file(dir + "/cut.png", std::filesystem::file_size(dir + "/a.png") - 20);
  std::FILE* f = std::fopen((dir + "/text.png").c_str(), "wb");
  std::fputs("not an image", f);
  std::fclose(f);
  for (const char* name : {"/cut.png", "/text.png", "/missing.png"}) {
    RgbImage kept(2, 2);
    error.clear();
    EXPECT_FALSE(ReadPng(dir + name, kept, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_EQ(kept.width, 2) << name << ": a failed read leaves the image alone";
  }
  EXPECT_FALSE(WritePng(dir + "/no/such/folder.png", image, &error));
  EXPECT_FALSE(WritePng(dir + "/empty.png", RgbImage(), &error));
  std::filesystem::remove_all(dir);
}
