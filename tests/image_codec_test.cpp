/*
 * Writes small images into a temporary folder and reads them back, pixel for pixel, through the
 * PNG calls and the general decoder. Each refused read starts from an image of a known size, so a
 * reader that touched its output before failing would show. The refusals also have to leave a
 * reason in the error string.
 */
#include "tools/common/image_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "tools/common/targa_writer.h"

TEST(PngImage, RoundTripsAndRefusesDamagedFiles) {
  const TempFolder dirFolder("png");
  const std::string& dir = dirFolder.str();
  RgbaImage image(5, 3);
  // The fourth bytes keep the constructor's value, since a file written without alpha can't carry
  // them, yet the whole buffer is compared below. The cast wraps: byte 16 becomes 272 - 256 = 16.
  for (size_t i = 0; i < image.rgba.size(); ++i)
    if (i % 4 != 3) image.rgba[i] = static_cast<uint8_t>(i * 17);
  std::string error;
  ASSERT_TRUE(ImageCodec::WritePng(dir + "/a.png", image, &error)) << error;
  RgbaImage back;
  ASSERT_TRUE(ImageCodec::ReadPng(dir + "/a.png", back, &error)) << error;
  EXPECT_EQ(back.width, 5u);
  EXPECT_EQ(back.height, 3u);
  EXPECT_EQ(back.rgba, image.rgba) << "rows top first, R G B";
  EXPECT_FALSE(back.alpha);
  // With alpha, the fourth byte of each pixel goes through as well.
  image.alpha = true;
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = static_cast<uint8_t>(i * 5);
  ASSERT_TRUE(ImageCodec::WritePng(dir + "/alpha.png", image, &error)) << error;
  ASSERT_TRUE(ImageCodec::ReadPng(dir + "/alpha.png", back, &error)) << error;
  EXPECT_TRUE(back.alpha);
  EXPECT_EQ(back.rgba, image.rgba) << "R G B A";

  // Cut inside the image data, not a PNG at all, missing: false with a reason.
  std::filesystem::copy_file(dir + "/a.png", dir + "/cut.png");
  // A PNG ends with a 12-byte IEND chunk, preceded by the 4-byte checksum of the image data, so
  // taking 20 bytes also removes the last 4 bytes of that data.
  std::filesystem::resize_file(dir + "/cut.png", std::filesystem::file_size(dir + "/a.png") - 20);
  std::FILE* f = std::fopen((dir + "/text.png").c_str(), "wb");
  std::fputs("not an image", f);
  std::fclose(f);
  for (const char* name : {"/cut.png", "/text.png", "/missing.png"}) {
    RgbaImage kept(2, 2);
    error.clear();
    EXPECT_FALSE(ImageCodec::ReadPng(dir + name, kept, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_EQ(kept.width, 2u) << name << ": a failed read leaves the image alone";
  }
  EXPECT_FALSE(ImageCodec::WritePng(dir + "/no/such/folder.png", image, &error));
  EXPECT_FALSE(ImageCodec::WritePng(dir + "/empty.png", RgbaImage(), &error));
}

// The one decoder reads the model formats' images too; ReadPng, for the PNG
// files the tools and tests keep, takes a PNG alone.
TEST(ImageCodec, ReadPngRefusesAnImageOfAnotherFormatThatDecodeFileReads) {
  const TempFolder dirFolder("codec");
  const std::string& dir = dirFolder.str();
  RgbaImage image(2, 1);
  // Red and blue differ in both pixels, so swapped channels or swapped pixels can't pass; Targa
  // stores blue first.
  const uint8_t left[4] = {200, 10, 20, 255}, right[4] = {30, 40, 250, 255};
  for (int c = 0; c < 4; ++c) {
    image.At(0, 0)[c] = left[c];
    image.At(1, 0)[c] = right[c];
  }
  const std::vector<uint8_t> targa = EncodeTarga(image);
  // The name ends in .png although the bytes are Targa, so the refusal has to come from the
  // content.
  const std::string path = dir + "/targa.png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(targa.data(), 1, targa.size(), f);
  std::fclose(f);

  RgbaImage kept(3, 3);
  std::string error;
  EXPECT_FALSE(ImageCodec::ReadPng(path, kept, &error));
  EXPECT_NE(error.find("is not a PNG file"), std::string::npos) << error;
  EXPECT_EQ(kept.width, 3u);

  RgbaImage decoded;
  ASSERT_TRUE(ImageCodec::DecodeFile(path, decoded, error)) << error;
  ASSERT_EQ(decoded.width, 2u);
  ASSERT_EQ(decoded.height, 1u);
  EXPECT_EQ(decoded.rgba, (std::vector<uint8_t>{200, 10, 20, 255, 30, 40, 250, 255}));
  EXPECT_FALSE(decoded.alpha);
}
